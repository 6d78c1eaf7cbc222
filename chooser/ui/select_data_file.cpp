#include "chooser/ui/select_data_file.h"

#include "chooser/ui/select_dialog.h"
#include "common/base/path.h"
#include "common/suite/chooser_client.h"
#include "common/suite/settings.h"
#include "datafiles/api/exports.h"
#include "win/disk.h"
#include "win/module.h"

namespace qarv::chooser {

// The one function that comes from QVDATA32.dll, which exports it under its decorated name.
#ifdef _WIN64
decltype(datafiles::exports::TimeFrom) ImportedTimeFrom __asm__("_TimeFrom@20");
#else
decltype(datafiles::exports::TimeFrom) ImportedTimeFrom __asm__("__TimeFrom@20");
#endif

namespace {

constexpr char kDefaultDir[] = "DefaultDir";
constexpr char kDefaultTab[] = "DefaultTab";
constexpr std::size_t kLongestDefaultDir = 199;

DateTime LibraryTimeFrom(const DateTime& time, std::int32_t seconds) {
    using datafiles::exports::DateWord;
    DateTime result;
    ImportedTimeFrom(DateWord(time.year, time.month), DateWord(time.day, time.hour), DateWord(time.minute, time.second),
                     seconds, &result);
    return result;
}

std::string DefaultFolder(const suite::Settings& settings) {
    const auto folder = settings.Text(kDefaultDir);
    return folder && folder->size() <= kLongestDefaultDir ? *folder : "C:\\";
}

Tab FirstTab(int tab, const suite::Settings& settings) {
    const std::int64_t number = tab == suite::kChooserLastTab ? settings.Number(kDefaultTab).value_or(0) : tab;
    return number >= 0 && number <= static_cast<int>(Tab::Details) ? static_cast<Tab>(number) : Tab::Sites;
}

}  // namespace

std::string SelectDataFileDialog(int tab, const std::string& folder, const std::string& file, HWND parent, int mode) {
    const auto settings = suite::Settings::Plus("QVCommon32");
    const SelectOptions options{.tab = FirstTab(tab, settings),
                                .folder = folder,
                                .defaultFolder = DefaultFolder(settings),
                                .file = file,
                                .severalFiles = mode == suite::kChooserSeveralFiles};
    win::Disk disk;
    DetailsCache cache({disk, win::LoadText, LibraryTimeFrom}, options.defaultFolder);
    SelectDialog dialog(options, disk, cache);
    const bool accepted = dialog.RunModal(parent) == IDOK;

    if (tab == suite::kChooserLastTab) settings.SetNumber(kDefaultTab, static_cast<std::uint32_t>(dialog.ShownTab()));
    settings.SetText(kDefaultDir, dialog.CurrentFolder().empty() ? "\\" : JoinPath(dialog.CurrentFolder(), ""));
    cache.Save();
    return accepted ? dialog.Result() : "";
}

}  // namespace qarv::chooser
