#include "common/suite/help.h"

#include "win/message_box.h"
#include "win/module.h"
#include "win/res/win_ids.h"

namespace qarv::suite {
namespace {

// The page of the user guide, in docs/guide, on the subject of one help context of one program.
struct Topic {
    Program program;
    std::uint32_t context;
    const char* page;
};

// Contexts that no row names open the program's contents row; a program without one opens the guide's index.
constexpr Topic kTopics[] = {
    {Program::Bar, kHelpContents, "bar"},
    {Program::Bar, 0x20066, "bar"},  // The bar itself and its Help command
    {Program::Bar, 0x20086, "bar"},  // The about window
    {Program::Bar, 0x20087, "bar"},  // An item of the bar's menu

    {Program::CommsHandler, kHelpContents, "download"},
    {Program::CommsHandler, 0x20067, "download"},      // About QARV Communications Handler
    {Program::CommsHandler, 0x2006B, "download"},      // The progress window of a job
    {Program::CommsHandler, 0x2006C, "site-details"},  // Enter Site Details

    {Program::Local, kHelpContents, "download"},

    {Program::Graph, kHelpContents, "graph"},
    {Program::Graph, 0x2006D, "graph-lines"},  // Line Style
    {Program::Graph, 0x2006E, "graph-lines"},  // Units
    {Program::Graph, 0x2006F, "graph-lines"},  // Summary
    {Program::Graph, 0x20070, "graph-lines"},  // Locked
    {Program::Graph, 0x20071, "graph-lines"},  // Info
    {Program::Graph, 0x20072, "graph-lines"},  // Line Type
    {Program::Graph, 0x20073, "graph-lines"},  // Annotation Settings
    {Program::Graph, 0x20076, "graph"},        // Export Options
    {Program::Graph, 0x20077, "graph-lines"},  // Std Dev

    {Program::Values, kHelpContents, "values"},
    {Program::Values, 0x20067, "values"},  // An item of the File menu
    {Program::Values, 0x20068, "values"},  // An item of the Help menu
    {Program::Values, 0x20069, "values"},  // Options
    {Program::Values, 0x2006A, "values"},  // Print options
    {Program::Values, 0x2006B, "values"},  // Export

    {Program::SumEditor, kHelpContents, "sums"},
    {Program::SumEditor, 0x20066, "sums"},  // The editor
    {Program::SumEditor, 0x20086, "sums"},  // Its about box

    {Program::Chooser, kHelpContents, "choosing-files"},
    {Program::Chooser, 0x20066, "choosing-files"},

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
    const std::string folder = win::ModuleFolder() + "help";
    const std::string page = fmt::format("{}.html", PageFor(program, context));
    const std::string path = fmt::format(R"({}\{})", folder, page);
    if (win::OpenDocument(owner, path)) return;
    // The system's own words name its launcher's failure, not what the user can do: the guide is plain web pages,
    // so the box says where they lie.
    const bool missing = GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
    win::ShowWarning(owner, win::FormatText(missing ? IDS_HELP_PAGE_MISSING : IDS_HELP_NOT_OPENED, page, folder),
                     "QARV Lite");
}

}  // namespace qarv::suite
