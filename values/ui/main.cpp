// Values: the table of one data file, row by row or summarised by period, with export and printing.
#include "common/base/text.h"
#include "common/suite/chooser_client.h"
#include "values/core/command_line.h"
#include "values/ui/values_window.h"
#include "win/com.h"
#include "win/guard.h"
#include "win/message_box.h"
#include "win/message_filter.h"
#include "win/message_loop.h"

namespace qarv::values {
namespace {

constexpr Tenths kShortestInterval{10};

// The line types are sought by their bare name, where the system looks for files.
std::optional<std::string> FindLineTypesFile() {
    std::array<char, MAX_PATH> path{};
    const DWORD length = SearchPathA(nullptr, kLineTypesFile, nullptr, MAX_PATH, path.data(), nullptr);
    if (length == 0 || length >= MAX_PATH) return std::nullopt;
    return std::string(path.data(), length);
}

DisplayUnits StartingUnits(ValuesApp& app, const DataFileHeader& header) {
    const auto path = FindLineTypesFile();
    const auto lineType = path ? FindLineType(app.disk, *path, header) : std::nullopt;
    return LookUpLineType(header, path.has_value(), lineType, app.Conversions());
}

// Empty when the user chose nothing; none when the chooser failed.
std::optional<std::string> AskForFile() {
    const auto chosen = suite::SelectDataFiles({});
    if (!chosen) return std::nullopt;
    return chosen->empty() ? std::string() : chosen->front();
}

int Run(std::string_view arguments, int show) {
    ValuesApp app;
    const std::string caption = app.Caption();
    if (!app.library.IsBound()) win::ShowError(nullptr, app.texts(IDS_LIBRARY_MISSING), caption);

    const CommandLine commandLine = ParseCommandLine(arguments);
    if (commandLine.invalidOption != 0) {
        win::ShowError(nullptr, Sprintf("%s \"%c\"", app.texts(IDS_INVALID_PARAMETER), commandLine.invalidOption),
                       caption);
        return 0;
    }
    const win::OleApartment apartment;
    app.name = commandLine.name;
    if (app.name.empty()) {
        const win::MessageFilter filter;
        const auto chosen = AskForFile();
        if (!chosen) {
            win::ShowError(nullptr, "File Open Error", "Failed to open DAT file.");
            return 0;
        }
        app.name = *chosen;
    }
    if (app.name.empty()) return 0;

    auto data = OpenShownData(app);
    if (!data) return 0;
    ValueTable table(std::move(data->first), std::move(data->second), app.texts);
    if (table.Header().interval < kShortestInterval) {
        win::ShowError(nullptr, app.texts(IDS_INTERVAL_TOO_SHORT), caption);
        return 0;
    }
    table.view.dayStart =
        std::clamp<int>(static_cast<int>(LeadingInteger(app.graphIni.Text("Values", "DayStart")).value_or(0)), 0, 23);
    table.view.units = StartingUnits(app, table.Header());
    table.StartAt(commandLine.start);

    ValuesWindow window(app, table);
    if (!window.Create(show)) return 0;
    return win::RunMessageLoop();
}

}  // namespace
}  // namespace qarv::values

// The parameters have the names that the system's declaration gives them.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int nShowCmd) {
    return qarv::win::Guarded(0, [&] { return qarv::values::Run(lpCmdLine, nShowCmd); });
}
