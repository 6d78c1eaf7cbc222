// The window of one channel of a VSK logger: its logging rate or debounce, its threshold level, the use of its memory,
// the rows of its notepad record and its alarm switches.
#include <fmt/format.h>

#include "common/base/text.h"
#include "common/suite/command_message.h"
#include "panels/core/notepad_rows.h"
#include "panels/core/setup_block.h"
#include "panels/core/value_text.h"
#include "panels/kivogx02/ids.h"
#include "panels/skeleton/panel_window.h"
#include "win/controls.h"
#include "win/message_box.h"
#include "win/module.h"

namespace qarv::panels {
namespace {

constexpr int kIdentityTable = 0;
constexpr int kSetupTable = 2;
constexpr int kNotepadTable = 4;
constexpr int kDebounceType = 1;
constexpr double kSettingsHeight = 40;
constexpr double kRowStep = 13;
constexpr int kThresholdDigits = 4;

std::string LengthText(const Duration& length) {
    const int unit = length.unit == TimeUnit::Hours     ? IDS_HOURS
                     : length.unit == TimeUnit::Minutes ? IDS_MINUTES_UNIT
                                                        : IDS_SECONDS_UNIT;
    return fmt::format("{} {}", length.count, win::LoadText(unit));
}

// "Flow high :" becomes "Flow high Enabled"; an empty caption is the default's. An ampersand in the logger's words
// shows as one, and marks no access key.
std::string AlarmCaption(std::string caption, int defaultId) {
    caption = std::string(Trim(caption));
    for (std::size_t at = caption.find('&'); at != std::string::npos; at = caption.find('&', at + 2))
        caption.insert(at, 1, '&');
    if (caption.empty()) caption = win::LoadText(defaultId);
    if (const auto colon = caption.rfind(':'); colon != std::string::npos) caption.resize(colon);
    if (!caption.ends_with(' ')) caption += ' ';
    return caption + win::LoadText(IDS_ENABLED);
}

class ChannelSettingsPanel final : public PanelWindow {
public:
    ChannelSettingsPanel() {
        OnControl(IDC_RATE, CBN_SELCHANGE, [this] { ChooseRate(); });
        OnControl(IDC_THRESHOLD, CBN_SELCHANGE, [this] {
            if (const auto index = ChosenIndex(IDC_THRESHOLD)) setup_->SetThreshold(Channel(), *index);
        });
        OnToggle(IDC_HIGH_ALARM, [this] {
            setup_->ToggleHighAlarm(Channel());
            return setup_->HighAlarmOn(Channel());
        });
        OnToggle(IDC_LOW_ALARM, [this] {
            setup_->ToggleLowAlarm(Channel());
            return setup_->LowAlarmOn(Channel());
        });
        for (int row = 0; row < kNotepadRows; ++row) {
            OnControl(IDC_CHANNEL_ROW_VALUE_FIRST + row, EN_SETFOCUS, [this] { WarnWhileRecording(); });
            OnFieldChanged(IDC_CHANNEL_ROW_VALUE_FIRST + row,
                           [this, row](const std::string& typed) { EnterRow(row, typed); });
        }
        On(suite::CommandMessage(), [this](const win::Message& message) -> win::Reply {
            if (message.wParam != static_cast<WPARAM>(PanelCommand::TimeBaseChanged)) return win::kUnhandled;
            if (setup_ && setup_->IsEnabled(Channel())) FillRates();
            return 0;
        });
    }

private:
    int OwnTableNumber() const override { return kSetupTable; }

    bool Build() override {
        LoggerTable* setup = OwnTable();
        notepad_ = Image().FindTableRecord(kNotepadTable);
        if (setup == nullptr) return false;
        setup_ = SetupBlock::Of(*setup);
        if (!setup_) return false;
        features_ = FeatureMask(Image().FindTableRecord(kIdentityTable));
        const int channel = Channel();
        const bool enabled = setup_->IsEnabled(channel);
        const double top = enabled ? kSettingsHeight : 0;
        if (enabled) BuildSettings();

        int placed = 0;
        if (notepad_ != nullptr) {
            for (const NotepadRow& row :
                 NotepadRows(notepad_->data, ChannelRecordNumber(channel), HiddenLabels::MarkedOnly)) {
                const double y = top + kRowStep * placed + 10;
                // The logger's own words: an ampersand in them is no access key.
                AddStatic(IDC_CHANNEL_ROW_LABEL_FIRST + row.row, {6, y + 1, 58, 8}, row.label, SS_RIGHT | SS_NOPREFIX);
                const win::Edit value(AddEdit(IDC_CHANNEL_ROW_VALUE_FIRST + row.row, {66, y, 115, 10}, row.value));
                value.SetLimit(static_cast<int>(row.width));
                if (row.readOnly) value.Enable(false);
                ++placed;
            }
        }
        const auto [high, low] = AlarmCaptions();
        AddCheckBox(IDC_HIGH_ALARM, {66, top + kRowStep * placed + 10, 115, 12}, high, setup_->HighAlarmOn(channel));
        ++placed;
        AddCheckBox(IDC_LOW_ALARM, {66, top + kRowStep * placed + 10, 115, 12}, low, setup_->LowAlarmOn(channel));
        ++placed;
        AddGroup({5, top + 2, 181, kRowStep * placed + 11}, win::LoadText(IDS_CHANNEL_CONFIGURATION));
        if (setup_->IsRecording()) {
            for (const int id : {IDC_RATE, IDC_THRESHOLD})
                if (const win::WindowRef list = Item(id)) list.Enable(false);
        }
        SetClientSize(192, top + kRowStep * placed + 32);
        return true;
    }

    std::string StrategyName() const override { return win::LoadText(IDS_CHANNEL_STRATEGY_NAME); }
    std::string TableName() const override { return win::LoadText(IDS_CHANNEL_TABLE_NAME); }
    void Paste(const LoggerImage& /*clipboard*/, int /*sourceTable*/) override {}

    [[nodiscard]] int Channel() const { return CreateNumber() & 7; }

    void BuildSettings() {
        const int channel = Channel();
        AddGroup({87, 1, 99, 39}, win::LoadText(IDS_CHANNEL_SETTINGS));
        AddGroup({5, 1, 78, 39}, win::LoadText(IDS_MEMORY));
        AddChoiceList(IDC_RATE, {120, 10, 60, 82}, {}, std::nullopt);
        FillRates();
        AddFieldLabel(118, 11, IDC_RATE,
                      win::LoadText(setup_->TypeCode(channel) == kDebounceType ? IDS_DEBOUNCE : IDS_RATE),
                      LabelAlign::Right);
        if (setup_->HasThresholdList(channel, features_)) {
            AddChoiceList(IDC_THRESHOLD, {120, 23, 60, 55}, {}, std::nullopt);
            FillThresholds();
            AddFieldLabel(118, 24, IDC_THRESHOLD, win::LoadText(IDS_THRESHOLD), LabelAlign::Right);
        }
        const ChannelMemory memory = setup_->Memory(channel, features_);
        const std::pair<int, long> figures[] = {
            {IDS_BYTES_AVAILABLE, memory.available}, {IDS_BYTES_USED, memory.used}, {IDS_BYTES_LEFT, memory.left}};
        double y = 11;
        for (const auto& [label, figure] : figures) {
            AddLabel(55, y, win::LoadText(label), LabelAlign::Right);
            AddLabel(57, y, std::to_string(figure));
            y += 9;
        }
    }

    void FillRates() {
        const int channel = Channel();
        rates_ = setup_->OfferedRates(channel);
        std::vector<std::string> labels;
        std::optional<int> selected;
        for (std::size_t i = 0; i < rates_.size(); ++i) {
            labels.push_back(rates_[i] == 0 ? win::LoadText(IDS_NONE) : LengthText(setup_->RateLength(rates_[i])));
            if (rates_[i] == setup_->Rate(channel)) selected = static_cast<int>(i);
        }
        FillChoiceList(IDC_RATE, labels, selected);
    }

    void FillThresholds() {
        if (!Item(IDC_THRESHOLD)) return;
        const int channel = Channel();
        std::vector<std::string> labels{win::LoadText(IDS_DISABLED)};
        if (notepad_ != nullptr) {
            const std::string units = ThresholdUnits(notepad_->data, channel);
            for (const auto& level : ThresholdLevels(*setup_, channel, notepad_->data)) {
                labels.push_back(level ? FormatLoggerValue(*level, 'e', kThresholdDigits) + " " + units : "");
            }
        }
        const int threshold = setup_->Threshold(channel);
        FillChoiceList(IDC_THRESHOLD, labels,
                       threshold < static_cast<int>(labels.size()) ? std::optional(threshold) : std::nullopt);
    }

    std::pair<std::string, std::string> AlarmCaptions() const {
        std::string high;
        std::string low;
        if (notepad_ != nullptr && setup_->TypeCode(Channel()) == kDebounceType) {
            const int record = ChannelRecordNumber(Channel());
            if (const auto field = GetNotepadField(notepad_->data, record, 3)) {
                high = field->text;
                if (const auto lowField = GetNotepadField(notepad_->data, record, 5)) low = lowField->text;
            }
        }
        return {AlarmCaption(high, IDS_HIGH_ALARM_CAPTION), AlarmCaption(low, IDS_LOW_ALARM_CAPTION)};
    }

    void ChooseRate() {
        const auto index = ChosenIndex(IDC_RATE);
        if (!index || static_cast<std::size_t>(*index) >= rates_.size()) return;
        setup_->SetRate(Channel(), rates_[static_cast<std::size_t>(*index)]);
        FillThresholds();
    }

    void WarnWhileRecording() {
        if (!setup_->IsRecording() || warned_) return;
        warned_ = true;
        win::ShowError(handle_, win::LoadText(IDS_CHANNEL_RECORDING_WARNING),
                       win::LoadText(IDS_CHANNEL_WARNING_CAPTION));
    }

    void EnterRow(int row, const std::string& typed) {
        if (notepad_ == nullptr) return;
        if (EnterNotepadValue(notepad_->data, ChannelRecordNumber(Channel()), 2 * row + 2, typed))
            notepad_->MarkChanged();
        FillThresholds();
    }

    LoggerTable* notepad_ = nullptr;
    std::optional<SetupBlock> setup_;
    std::uint32_t features_ = 0;
    std::vector<int> rates_;
    bool warned_ = false;
};

}  // namespace

const PanelLibrary& ThisPanelLibrary() {
    static const PanelLibrary library{IDM_KIVOGX02, IDI_KIVOGX02,
                                      [] { return std::make_unique<ChannelSettingsPanel>(); }};
    return library;
}

}  // namespace qarv::panels
