#include "common/suite/programs.h"

#include "win/module.h"

namespace qarv::suite {
namespace {

const char* FileName(Program program) {
    switch (program) {
        case Program::Bar: return "QARVLite.exe";
        case Program::CommsHandler: return "Wirehand.exe";
        case Program::Local: return "local.exe";
        case Program::ConfigEditor: return "Tunebench.exe";
        case Program::Graph: return "Graph.exe";
        case Program::Values: return "Values.exe";
        case Program::SumEditor: return "QARVLiteSumFileEditor.exe";
        case Program::Chooser: return "qvcommon32.exe";
        case Program::Transfer: return "QARVlite2QARVplus.exe";
    }
    return "";
}

}  // namespace

std::string PathOf(Program program) {
    return win::ModuleFolder() + FileName(program);
}

std::optional<win::Process> Start(Program program, const std::string& arguments, const win::StartOptions& options) {
    return win::StartProgram(PathOf(program), arguments, options);
}

}  // namespace qarv::suite
