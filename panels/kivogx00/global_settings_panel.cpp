// The window of a VSK logger's global settings: its type and version, its state and clock against the PC's, the store
// mode, time base and time resolution, and the configuration rows of its notepad.
#include <fmt/format.h>

#include "common/suite/command_message.h"
#include "panels/core/clock_difference.h"
#include "panels/core/notepad_rows.h"
#include "panels/core/setup_block.h"
#include "panels/kivogx00/ids.h"
#include "panels/skeleton/panel_window.h"
#include "win/controls.h"
#include "win/message_box.h"
#include "win/module.h"

namespace qarv::panels {
namespace {

constexpr int kClockTable = 1;
constexpr int kSetupTable = 2;
constexpr int kNotepadTable = 4;
constexpr int kConfigurationRecord = 2;
constexpr double kRowsTop = 97;
constexpr double kRowStep = 13;
constexpr std::size_t kVersion = 3;
constexpr std::size_t kTypeName = 7;
constexpr std::size_t kTypeNameSize = 20;

std::string TimeBaseLabel(int seconds) {
    const Duration length = InLargestUnit(seconds);
    const int unit = length.unit == TimeUnit::Seconds ? IDS_SEC : length.unit == TimeUnit::Minutes ? IDS_MIN : IDS_HR;
    return fmt::format("{} {}", length.count, win::LoadText(unit));
}

std::string DifferenceText(std::int32_t seconds) {
    if (seconds == 0) return win::LoadText(IDS_SAME_AS_PC);
    const ClockDifference difference = DifferenceOf(seconds);
    return fmt::format("= (PC {} {} {})", seconds > 0 ? '+' : '-', std::abs(difference.count),
                       win::LoadText(IDS_DIFFERENCE_UNIT_FIRST + 4 - static_cast<int>(difference.unit)));
}

class GlobalSettingsPanel final : public PanelWindow {
public:
    GlobalSettingsPanel() {
        OnControl(IDC_STORE_MODE, CBN_SELCHANGE, [this] {
            if (const auto index = ChosenIndex(IDC_STORE_MODE)) setup_->SetRotating(*index == 1);
        });
        OnControl(IDC_TIME_BASE, CBN_SELCHANGE, [this] { ChooseTimeBase(); });
        OnControl(IDC_TIME_RESOLUTION, CBN_SELCHANGE, [this] {
            if (const auto index = ChosenIndex(IDC_TIME_RESOLUTION)) setup_->SetOneSecondResolution(*index == 1);
        });
        for (int row = 0; row < kNotepadRows; ++row) {
            OnControl(IDC_ROW_VALUE_FIRST + row, EN_SETFOCUS, [this] { WarnWhileRecording(); });
            OnFieldChanged(IDC_ROW_VALUE_FIRST + row, [this, row](const std::string& typed) { EnterRow(row, typed); });
        }
    }

private:
    bool Build() override {
        identity_ = OwnTable();
        LoggerTable* setup = Image().FindTableRecord(kSetupTable);
        notepad_ = Image().FindTableRecord(kNotepadTable);
        if (identity_ == nullptr) return false;
        // Without the channel settings the window still shows the logger and its notepad.
        if (setup == nullptr || !SetupBlock::Of(*setup)) setup = &StandIn(kSetupTable, SetupBlock::kSmallestSize);
        setup_ = SetupBlock::Of(*setup);
        features_ = FeatureMask(identity_);

        AddChoiceList(IDC_STORE_MODE, {134, 34, 46, 64}, {win::LoadText(IDS_UNTIL_FULL), win::LoadText(IDS_ROTATING)},
                      setup_->IsRotating() ? 1 : 0);
        BuildTimeBases();
        const std::string sec = win::LoadText(IDS_SEC);
        AddChoiceList(IDC_TIME_RESOLUTION, {134, 60, 46, 53}, {"10 " + sec, "1 " + sec},
                      setup_->HasOneSecondResolution() ? 1 : 0);
        const int spanned = BuildRows();
        if (setup_->IsRecording()) {
            for (const int id : {IDC_STORE_MODE, IDC_TIME_BASE, IDC_TIME_RESOLUTION}) Item(id).Enable(false);
        }
        AddGroup({5, 2, 181, 23}, win::LoadText(IDS_LOGGER_TYPE_INFO));
        AddGroup({5, 26, 78, 50}, win::LoadText(IDS_GLOBAL_STATUS));
        AddGroup({5, 77, 181, 23 + kRowStep * spanned}, win::LoadText(IDS_CONFIGURATION));
        AddGroup({87, 26, 99, 50}, win::LoadText(IDS_GLOBAL_SETTINGS));
        AddTexts();
        if (HasStandIn()) Withhold({IDC_STORE_MODE, IDC_TIME_BASE, IDC_TIME_RESOLUTION});
        SetClientSize(192, 119 + kRowStep * spanned);
        return true;
    }

    std::string StrategyName() const override { return win::LoadText(IDS_GLOBAL_STRATEGY_NAME); }
    std::string TableName() const override { return win::LoadText(IDS_GLOBAL_TABLE_NAME); }
    void Paste(const LoggerImage& /*clipboard*/, int /*sourceTable*/) override {}

    void BuildTimeBases() {
        offeredBases_ = setup_->OfferedTimeBases(features_);
        std::vector<std::string> labels;
        std::optional<int> selected;
        const auto current = setup_->TimeBase();
        for (std::size_t i = 0; i < offeredBases_.size(); ++i) {
            const int seconds = kTimeBaseSeconds.at(static_cast<std::size_t>(offeredBases_[i]));
            labels.push_back(TimeBaseLabel(seconds));
            if (current == seconds) selected = static_cast<int>(i);
        }
        AddChoiceList(IDC_TIME_BASE, {134, 47, 46, 72}, labels, selected);
    }

    // Returns the rows that the window makes room for, up to the last one shown.
    int BuildRows() {
        if (notepad_ == nullptr) return 0;
        const std::vector<NotepadRow> rows =
            NotepadRows(notepad_->data, kConfigurationRecord, HiddenLabels::AlsoControls);
        for (const NotepadRow& row : rows) {
            const double y = kRowsTop + kRowStep * row.row;
            // The logger's own words: an ampersand in them is no access key.
            AddStatic(IDC_ROW_LABEL_FIRST + row.row, {6, y, 58, 8}, row.label, SS_RIGHT | SS_NOPREFIX);
            const win::Edit value(AddEdit(IDC_ROW_VALUE_FIRST + row.row, {66, y, 115, 10}, row.value));
            value.SetLimit(static_cast<int>(row.width));
            if (row.readOnly) value.Enable(false);
        }
        return RowsSpanned(rows);
    }

    void AddTexts() {
        AddLabel(64, 12, win::LoadText(IDS_LOGGER_VERSION), LabelAlign::Right);
        AddLabel(31, 36, win::LoadText(IDS_STATE), LabelAlign::Right);
        AddLabel(31, 46, win::LoadText(IDS_DATE), LabelAlign::Right);
        AddLabel(31, 56, win::LoadText(IDS_TIME), LabelAlign::Right);
        AddFieldLabel(132, 36, IDC_STORE_MODE, win::LoadText(IDS_STORE_MODE), LabelAlign::Right);
        AddFieldLabel(132, 49, IDC_TIME_BASE, win::LoadText(IDS_TIME_BASE), LabelAlign::Right);
        AddFieldLabel(132, 62, IDC_TIME_RESOLUTION, win::LoadText(IDS_TIME_RESOLUTION), LabelAlign::Right);
        const TableView identity(*identity_);
        const std::string version{static_cast<char>(identity.U8(kVersion)), '.',
                                  static_cast<char>(identity.U8(kVersion + 1)),
                                  static_cast<char>(identity.U8(kVersion + 2))};
        // The memory and the state are in the channel settings.
        std::string type =
            fmt::format("{} {} {}", identity.Text(kTypeName, kTypeNameSize), win::LoadText(IDS_VER), version);
        if (!HasStandIn()) type += fmt::format(" ({}K)", setup_->MemoryKilobytes(features_));
        AddLabel(67, 12, type);
        if (!HasStandIn())
            AddLabel(34, 36, win::LoadText(setup_->IsRecording() ? IDS_ACTIVE_STATE : IDS_STANDBY_STATE));
        const LoggerTable* clock = Image().FindTableRecord(kClockTable);
        const auto check = clock != nullptr ? ReadClockCheck(clock->data) : std::nullopt;
        if (!check || check->logger.month == 0) {
            AddLabel(34, 46, win::LoadText(IDS_INVALID));
            AddLabel(34, 56, win::LoadText(IDS_INVALID));
        } else {
            const ClockReading& logger = check->logger;
            const std::string month =
                logger.month <= 12 ? win::LoadText(IDS_GLOBAL_MONTH_FIRST + logger.month - 1) : std::string();
            AddLabel(34, 46, fmt::format("{} {} {:04}", logger.day, month, logger.year));
            AddLabel(34, 56, fmt::format("{:02}:{:02}:{:02}", logger.hour, logger.minute, logger.second));
            AddLabel(43, 65, DifferenceText(SecondsBetween(logger, check->pc)), LabelAlign::Centre);
        }
        if (notepad_ != nullptr) {
            if (const auto heading = GetNotepadField(notepad_->data, 1, 1)) AddSmallLabel(9, 87, heading->text);
        }
    }

    void ChooseTimeBase() {
        const auto index = ChosenIndex(IDC_TIME_BASE);
        if (!index || static_cast<std::size_t>(*index) >= offeredBases_.size()) return;
        setup_->ChooseTimeBase(offeredBases_[static_cast<std::size_t>(*index)]);
        PostMessageA(HWND_BROADCAST, suite::CommandMessage(), static_cast<WPARAM>(PanelCommand::TimeBaseChanged), 0);
    }

    void WarnWhileRecording() {
        if (!setup_->IsRecording() || warned_) return;
        warned_ = true;
        win::ShowError(handle_, win::LoadText(IDS_RECORDING_WARNING), win::LoadText(IDS_WARNING_CAPTION));
    }

    void EnterRow(int row, const std::string& typed) {
        if (notepad_ == nullptr) return;
        if (EnterNotepadValue(notepad_->data, kConfigurationRecord, 2 * row + 2, typed)) notepad_->MarkChanged();
    }

    LoggerTable* identity_ = nullptr;
    LoggerTable* notepad_ = nullptr;
    std::optional<SetupBlock> setup_;
    std::uint32_t features_ = 0;
    std::vector<int> offeredBases_;
    bool warned_ = false;
};

}  // namespace

const PanelLibrary& ThisPanelLibrary() {
    static const PanelLibrary library{IDM_KIVOGX00, IDI_KIVOGX00,
                                      [] { return std::make_unique<GlobalSettingsPanel>(); }};
    return library;
}

}  // namespace qarv::panels
