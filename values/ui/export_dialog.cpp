#include "values/ui/export_dialog.h"

#include "common/base/text.h"
#include "common/suite/help.h"
#include "values/core/export_text.h"
#include "values/core/periods.h"
#include "win/clipboard.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/file_dialogs.h"
#include "win/gdi.h"
#include "win/message_box.h"

namespace qarv::values {
namespace {

constexpr std::uint32_t kExportHelp = 131179;
constexpr std::int64_t kExportRows = 240;

class ExportDialog : public win::Dialog {
public:
    ExportDialog(ValuesApp& app, const ValueTable& table) : Dialog(IDD_EXPORT), app_(app), table_(table) {
        OnHelp([this] { suite::ShowHelp(*this, suite::Program::Values, kExportHelp); });
        OnClick(IDC_OK, [this] { Export(); });
        OnClick(IDC_CANCEL, [this] { Close(IDCANCEL); });
    }

protected:
    // Without columns the dialog opens with its fields empty.
    void OnInit() override {
        hasColumns_ = !table_.ShownColumns().empty();
        if (!hasColumns_) {
            // Before the dialog shows, so the main window owns the warning.
            win::ShowMessage(GetWindow(*this, GW_OWNER), app_.texts(IDS_NO_EXPORT_COLUMNS), app_.Caption(),
                             MB_ICONWARNING);
            return;
        }
        const win::ComboBox units = Item<win::ComboBox>(IDC_EXPORT_UNIT);
        for (int unit = 0; unit < static_cast<int>(kPeriodUnitSeconds.size()); ++unit) {
            units.Add(app_.texts(IDS_UNIT_1 + unit));
        }
        Item<win::Button>(IDC_TO_CLIPBOARD).SetChecked(true);
        const Period period = DefaultPeriod(table_.view.rate, kExportRows);
        Item(IDC_EXPORT_PERIOD).SetText(std::to_string(period.number));
        units.Select(static_cast<int>(period.unit));
    }

private:
    void Warn(int text, UINT icon = MB_ICONWARNING) const {
        win::ShowMessage(*this, app_.texts(text), app_.Caption(), icon);
    }

    void Export() {
        if (!hasColumns_) {
            // There is nothing to export: only a period that is no number is named.
            if (ParseInteger(Item(IDC_EXPORT_PERIOD).Text()).value_or(0) <= 0) Warn(IDS_EXPORT_PERIOD_INVALID);
            return;
        }
        const ExportOptions options{
            .periodSeconds = PeriodSeconds(),
            .daysFrom1900 = Item<win::Button>(IDC_DAYS_FROM_1900).IsChecked(),
            .hx4 = Item<win::Button>(IDC_HX4).IsChecked(),
        };
        if (options.periodSeconds <= 0) {
            Warn(IDS_EXPORT_PERIOD_INVALID);
            return;
        }
        if (Item<win::Button>(IDC_TO_FILE).IsChecked()) {
            ExportToFile(options);
        } else {
            ExportToClipboard(options);
        }
    }

    [[nodiscard]] std::int64_t PeriodSeconds() const {
        const auto number = ParseInteger(Item(IDC_EXPORT_PERIOD).Text());
        const auto unit = Item<win::ComboBox>(IDC_EXPORT_UNIT).Selection();
        if (!number || *number <= 0 || !unit) return 0;
        const std::int64_t length = kPeriodUnitSeconds[static_cast<std::size_t>(*unit)];
        if (*number > std::numeric_limits<std::int64_t>::max() / length) return 0;
        return *number * length;
    }

    [[nodiscard]] std::optional<ExportText> Build(const ExportOptions& options) const {
        const win::WaitCursor waiting;
        auto result = BuildExportText(table_, options, app_.texts, ReadSeparators(app_.winIni));
        if (result.problem == ExportProblem::PeriodInvalid) Warn(IDS_EXPORT_PERIOD_INVALID);
        return std::move(result.text);
    }

    void ExportToFile(const ExportOptions& options) {
        const auto path = win::AskFileToSave(*this, {.title = app_.texts(IDS_EXPORT_TITLE),
                                                     .filter = "CSV|*.csv",
                                                     .folder = app_.DataFolder(),
                                                     .defaultExtension = "csv"});
        if (!path) return;
        const auto text = Build(options);
        if (!text) return;
        if (!WriteWholeFile(app_.disk, *path, AsBytes(text->text))) {
            win::ShowMessage(*this, Sprintf("%s\n%s", app_.texts(IDS_CREATE_FAILED), *path), app_.Caption(),
                             MB_ICONWARNING);
        }
        Close(IDOK);
    }

    void ExportToClipboard(const ExportOptions& options) {
        const auto text = Build(options);
        if (!text) return;
        if (text->reservedSize >= kClipboardLimit) {
            Warn(IDS_TOO_LARGE_FOR_CLIPBOARD, MB_ICONINFORMATION);
            return;
        }
        Bytes bytes(AsBytes(text->text).begin(), AsBytes(text->text).end());
        bytes.push_back(0);
        win::CopyToClipboardIfFree(*this, {{win::ClipboardFormat(kCsvClipboardFormat), std::move(bytes)}});
        Close(IDOK);
    }

    ValuesApp& app_;
    const ValueTable& table_;
    bool hasColumns_ = false;
};

}  // namespace

void RunExportDialog(HWND owner, ValuesApp& app, const ValueTable& table) {
    ExportDialog(app, table).RunModal(owner);
}

}  // namespace qarv::values
