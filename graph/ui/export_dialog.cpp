#include "graph/ui/export_dialog.h"

#include "graph/core/export_text.h"
#include "graph/res/resource.h"
#include "graph/ui/dialog_parts.h"
#include "win/clipboard.h"
#include "win/file_dialogs.h"
#include "win/gdi.h"

namespace qarv::graph {
namespace {

enum class Destination { Clipboard, File };

class CExport : public win::Dialog {
public:
    CExport(ExportOptions& options, Destination& destination) : Dialog(IDD_EXPORT) {
        BindRadios({IDC_TO_CLIPBOARD, IDC_TO_FILE}, destination);
        BindRadios({IDC_FORMAT_EXCEL, IDC_FORMAT_LOTUS, IDC_FORMAT_DATE_TIME}, options.format);
        Bind(IDC_DECIMALS, options.decimals);
        Bind(IDC_INCLUDE_TIME, options.includeTime);
        Bind(IDC_BLANK_LINES, options.blankLinesForNoData);
        Bind(IDC_FROM_1900, options.countDaysFrom1900);
        Bind(IDC_HX4, options.hx4Compatible);
        OnSpin(*this, IDC_DECIMALS_SPIN, [this](int step) {
            StepNumber(Item(IDC_DECIMALS), step, {0, kMostExportDecimals});
        });
        OnControl(IDC_DECIMALS, EN_CHANGE, [this] { ShowExample(); });
        SetHelpContext(*this, 0x20076);
    }

private:
    void ShowExample() const {
        const std::int64_t decimals = ParseInteger(Item(IDC_DECIMALS).Text()).value_or(0);
        const auto zeros = static_cast<std::size_t>(std::clamp<std::int64_t>(decimals, 0, kMostExportDecimals));
        Item(IDC_DECIMALS_EXAMPLE).SetText("100." + std::string(zeros, '0'));
    }
};

void ExportToChosenFile(HWND owner, const CGraphApp& app, const CDataLine& line, const TimeRange& range,
                        const ExportOptions& options) {
    const auto path = win::AskFileToSave(owner, {.title = app.Text(IDS_EXPORT_TO_FILE),
                                                 .filter = app.Text(IDS_CSV_FILTER),
                                                 .folder = app.CurrentDataFolder(),
                                                 .defaultExtension = "CSV"});
    if (!path) return;
    const win::WaitCursor waiting;
    if (!ExportToFile(app.Env(), line, range, options, *path))
        app.ShowMessage(app.Text(IDS_ERROR_CREATING) + "\n" + *path);
}

void ExportToClipboard(HWND owner, const Host& host, const CDataLine& line, const TimeRange& range,
                       const ExportOptions& options) {
    const win::WaitCursor waiting;
    std::vector<win::ClipboardItem> items{
        {options.format == TimeFormat::Excel ? win::ClipboardFormat(kCsvClipboardFormat) : CF_TEXT}};
    Bytes& text = items.front().bytes;
    WriteExportText(host, line, range, options, [&](std::string_view piece) { Append(text, AsBytes(piece)); });
    text.push_back(0);
    win::CopyToClipboardIfFree(owner, items);
}

}  // namespace

void ExportLine(HWND owner, const CGraphApp& app, const CDataLine& line, const TimeRange& range) {
    ExportOptions options{.separators = ReadSeparators(app.WinIni())};
    Destination destination = Destination::Clipboard;
    if (CExport(options, destination).RunModal(owner) != IDOK) return;
    if (destination == Destination::File) {
        ExportToChosenFile(owner, app, line, range, options);
    } else {
        ExportToClipboard(owner, app, line, range, options);
    }
}

}  // namespace qarv::graph
