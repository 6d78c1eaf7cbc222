#include "common/suite/help.h"

#include "win/message_box.h"
#include "win/module.h"

namespace qarv::suite {
namespace {

// Pages are named as in docs/guide.
struct Topic {
    Program program;
    std::uint32_t context;
    const char* page;
};

constexpr Topic kTopics[] = {
    {Program::Bar, kHelpContents, "bar"},
    {Program::CommsHandler, kHelpContents, "download"},
    {Program::CommsHandler, kDialogHelp + 221, "site-details"},
    {Program::Local, kHelpContents, "download"},
    {Program::Graph, kHelpContents, "graph"},
    {Program::Values, kHelpContents, "values"},
    {Program::SumEditor, kHelpContents, "sums"},
    {Program::Chooser, kHelpContents, "choosing-files"},
    {Program::Transfer, kHelpContents, "transfer"},
};

const char* PageFor(Program program, std::uint32_t context) {
    for (const Topic& topic : kTopics) {
        if (topic.program == program && topic.context == context) return topic.page;
    }
    return context == kHelpContents ? "index" : PageFor(program, kHelpContents);
}

}  // namespace

void ShowHelp(HWND owner, Program program, std::uint32_t context) {
    const std::string path = fmt::format(R"({}help\{}.html)", win::ModuleFolder(), PageFor(program, context));
    if (win::OpenDocument(owner, path)) return;
    const DWORD error = GetLastError();
    win::ShowWarning(owner, path + "\n\n" + win::SystemErrorText(error), "QARV Lite");
}

}  // namespace qarv::suite
