// The window of a packet logger's alarm control outputs: for each of four outputs, the alarms that drive it, or the
// warm-up time and the data tables that it warms up.
#include "panels/core/alarm_outputs.h"
#include "panels/kivods43/ids.h"
#include "panels/skeleton/panel_window.h"
#include "win/controls.h"
#include "win/module.h"

namespace qarv::panels {
namespace {

constexpr double kColumnStep = 53;
constexpr double kRowStep = 9;
constexpr double kFirstRow = 51;
// Room on the left for the longest row label, "Master Data Table", in the panels' font.
constexpr double kLeft = 12;

int BoxId(int row, int output, AlarmColumn column) {
    return 8 * row + 2 * output + (column == AlarmColumn::LowOrExternal ? 1 : 2);
}

class AlarmOutputsPanel final : public PanelWindow {
public:
    AlarmOutputsPanel() {
        for (int row = 0; row < AlarmOutputs::kLargestRows; ++row) {
            for (int output = 0; output < kControlOutputs; ++output) {
                for (const AlarmColumn column : {AlarmColumn::LowOrExternal, AlarmColumn::HighOrInternal}) {
                    OnControl(BoxId(row, output, column), BN_CLICKED,
                              [this, row, output, column] { BoxClicked(row, output, column); });
                }
            }
        }
        for (int output = 0; output < kControlOutputs; ++output) {
            OnControl(IDC_OUTPUT_MODE_FIRST + output, CBN_SELCHANGE, [this, output] { ModeChosen(output); });
            OnFieldLeft(IDC_WARM_UP_FIRST + output, [this, output](const std::string& typed) {
                table_->EnterWarmUp(output, typed);
                ShowInField(IDC_WARM_UP_FIRST + output, WarmUpText(table_->WarmUp(output)));
            });
        }
    }

private:
    bool Build() override {
        LoggerTable* table = OwnTable();
        if (table == nullptr) return false;
        table_ = AlarmOutputs::Of(*table);
        if (!table_) return false;
        rows_ = table_->Rows();
        const int rowCount = static_cast<int>(rows_.size());
        for (int row = 0; row < rowCount; ++row) {
            const double y = kFirstRow + kRowStep * row;
            for (int output = 0; output < kControlOutputs; ++output) {
                const double x = kColumnStep * output;
                for (const AlarmColumn column : {AlarmColumn::LowOrExternal, AlarmColumn::HighOrInternal}) {
                    AddCheckBox(BoxId(row, output, column),
                                {(column == AlarmColumn::LowOrExternal ? 74 : 97) + kLeft + x, y, 8, 10}, "",
                                table_->IsMarked(rows_[static_cast<std::size_t>(row)], output, column),
                                BS_AUTOCHECKBOX);
                }
            }
        }
        const std::vector<std::string> modes{win::LoadText(IDS_MODE_ALARM), win::LoadText(IDS_MODE_WARM_UP)};
        for (int output = 0; output < kControlOutputs; ++output) {
            const double x = 66 + kLeft + kColumnStep * output;
            AddDropDown(IDC_OUTPUT_MODE_FIRST + output, {x, 19, 48, 69}, modes, table_->IsWarmUp(output) ? 1 : 0);
            AddEdit(IDC_WARM_UP_FIRST + output, {x, 37, 20, 10}, WarmUpText(table_->WarmUp(output)));
        }
        AddGroup({2, 0, 274 + kLeft, kRowStep * rowCount + 54}, win::LoadText(IDS_OUTPUTS_GROUP));
        for (int output = 0; output < kControlOutputs; ++output) ShowMode(output);
        SetClientSize(287 + kLeft, kRowStep * rowCount + 69);
        return true;
    }

    std::string StrategyName() const override { return win::LoadText(IDS_ALARM_OUTPUTS_STRATEGY); }
    std::string TableName() const override { return win::LoadText(IDS_ALARM_OUTPUTS_NAME); }

    void Paste(const LoggerImage& clipboard, int sourceTable) override {
        const LoggerTable* source = clipboard.FindTableRecord(sourceTable);
        if (source == nullptr) return;
        LoggerTable copy = *source;
        if (const auto view = AlarmOutputs::Of(copy)) table_->PasteFrom(*view);
    }

    // A warm-up output has a time and serves the data tables of rows 1 to 4; an alarm output has both columns.
    void ShowMode(int output) {
        const bool warmUp = table_->IsWarmUp(output);
        const win::WindowRef time = Item(IDC_WARM_UP_FIRST + output);
        time.Show(warmUp);
        time.Enable(warmUp);
        for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
            const bool warmed = row >= AlarmOutputs::kFirstWarmedRow && row <= AlarmOutputs::kLastWarmedRow;
            const AlarmRow& alarmRow = rows_[static_cast<std::size_t>(row)];
            const win::Button low = Item<win::Button>(BoxId(row, output, AlarmColumn::LowOrExternal));
            const win::Button high = Item<win::Button>(BoxId(row, output, AlarmColumn::HighOrInternal));
            low.SetChecked(table_->IsMarked(alarmRow, output, AlarmColumn::LowOrExternal));
            low.Show(!warmUp || warmed);
            low.Enable(!warmUp || warmed);
            high.Show(!warmUp);
            high.Enable(!warmUp);
        }
        ShowLabels();
        Invalidate();
    }

    void ShowLabels() {
        ClearLabels();
        AddLabel(63 + kLeft, 22, win::LoadText(IDS_MODE), LabelAlign::Right);
        for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
            AddLabel(63 + kLeft, kFirstRow + kRowStep * row,
                     row == 0 ? win::LoadText(IDS_OUTPUTS_MASTER)
                              : RowLabel(Image(), rows_[static_cast<std::size_t>(row)].tableNumber),
                     LabelAlign::Right);
        }
        for (int output = 0; output < kControlOutputs; ++output) {
            const double x = kLeft + kColumnStep * output;
            // Each output's heading leads to its mode.
            AddFieldLabel(67 + x, 9, IDC_OUTPUT_MODE_FIRST + output, win::LoadText(IDS_OUTPUT_FIRST + output));
            if (table_->IsWarmUp(output)) {
                AddLabel(89 + x, 38, win::LoadText(IDS_WARM_UP_SECONDS));
            } else {
                AddLabel(70 + x, 38, win::LoadText(IDS_LOW_OR_EXTERNAL));
                AddLabel(93 + x, 38, win::LoadText(IDS_HIGH_OR_INTERNAL));
            }
        }
    }

    void BoxClicked(int row, int output, AlarmColumn column) {
        const AlarmRow& alarmRow = rows_.at(static_cast<std::size_t>(row));
        table_->SetMarked(alarmRow, row, output, column, Item<win::Button>(BoxId(row, output, column)).IsChecked());
        // A data table is warmed up by one output at most.
        for (int other = 0; other < kControlOutputs; ++other) {
            Item<win::Button>(BoxId(row, other, AlarmColumn::LowOrExternal))
                .SetChecked(table_->IsMarked(alarmRow, other, AlarmColumn::LowOrExternal));
        }
    }

    void ModeChosen(int output) {
        const auto index = Item<win::ComboBox>(IDC_OUTPUT_MODE_FIRST + output).Selection();
        if (!index) return;
        if (*index == 1) {
            table_->ChooseWarmUp(output, rows_);
        } else {
            table_->ChooseAlarm(output);
        }
        ShowInField(IDC_WARM_UP_FIRST + output, WarmUpText(table_->WarmUp(output)));
        ShowMode(output);
    }

    std::optional<AlarmOutputs> table_;
    std::vector<AlarmRow> rows_;
};

}  // namespace

const PanelLibrary& ThisPanelLibrary() {
    static const PanelLibrary library{IDM_KIVODS43, IDI_KIVODS43, [] { return std::make_unique<AlarmOutputsPanel>(); }};
    return library;
}

}  // namespace qarv::panels
