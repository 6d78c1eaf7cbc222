#include "comms/app/dialout_dialogs.h"

#include <fmt/format.h>

#include "comms/link/commands.h"
#include "comms/res/dialout_ids.h"
#include "win/list_view.h"
#include "win/message_box.h"
#include "win/message_loop.h"
#include "win/module.h"
#include "win/screen.h"

namespace qarv::comms {

namespace {

constexpr int kSpinRange = 10000;  // The arrows' own position stays in the middle, so that they never stop.
constexpr std::size_t kLongestTyped = 29;
constexpr DWORD kPumpSlice = 10;
constexpr int kLastHour = 23;
constexpr int kLastMinute = 59;

DialOutListWords ListWords() {
    DialOutListWords words;
    const auto load = [](auto& texts, int first) {
        for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = win::LoadText(first + static_cast<int>(i));
    };
    load(words.hourly, IDS_DIAL_HOURLY_FIRST);
    load(words.weekdays, IDS_DIAL_WEEKDAY_FIRST);
    load(words.thresholds, IDS_DIAL_THRESHOLD_FIRST);
    std::array<std::string*, 4> endings{&words.first, &words.second, &words.third, &words.other};
    for (std::size_t i = 0; i < endings.size(); ++i)
        *endings[i] = win::LoadText(IDS_DIAL_DAY_ENDING_FIRST + static_cast<int>(i));
    words.disabled = win::LoadText(IDS_DIAL_DISABLED);
    words.seconds = win::LoadText(IDS_DIAL_SECONDS);
    words.noRepeats = win::LoadText(IDS_DIAL_NO_REPEATS);
    words.unlimited = win::LoadText(IDS_DIAL_UNLIMITED);
    return words;
}

std::vector<std::string> ChoiceEntries(const DialOutWords& words) {
    return {words.disabled, words.enabled, words.window};
}

std::string TwoDigits(std::uint8_t value) {
    return fmt::format("{:02}", value);
}

// The arrows beside a read-only field: the handler gets +1 for the up arrow and -1 for the down one.
void OnArrows(win::Dialog& dialog, int id, std::function<void(int)> handler) {
    dialog.OnNotify<NMUPDOWN>(id, UDN_DELTAPOS, [handler = std::move(handler)](NMUPDOWN& change) {
        handler(change.iDelta > 0 ? 1 : -1);
        return TRUE;
    });
}

void PrepareArrows(const win::Dialog& dialog, std::initializer_list<int> ids) {
    for (const int id : ids) {
        const auto arrows = dialog.Item<win::UpDown>(id);
        arrows.SetRange(-kSpinRange, kSpinRange);
        arrows.SetPosition(0);
    }
}

void Apply(const win::Dialog& dialog, int id, const ControlState& state) {
    const auto button = dialog.Item<win::Button>(id);
    button.Enable(state.enabled);
    button.SetChecked(state.checked);
}

void Apply(const win::Dialog& dialog, int id, const ListState& state) {
    const auto list = dialog.Item<win::ComboBox>(id);
    list.SetEntries(state.entries);
    list.Select(state.selection);
    list.Enable(state.enabled);
}

}  // namespace

// The editor.

DialOutDialog::DialOutDialog(ToolContext& context)
    : ToolDialog(IDD_DIALOUT, context.link.State(), context.dialogInFront), context_(context) {
    OnClick(IDC_DIAL_UPDATE, [this] { Update(); });
    // Closed from its frame, or by Wirehand's end, it waits for a write as "Cancel" does.
    On(WM_CLOSE, [this] { OnCancel(); });
    OnClick(IDC_DIAL_WAKE_ENABLE, [this] {
        EnableWakeUp(Item<win::Button>(IDC_DIAL_WAKE_ENABLE).IsChecked());
        AllowUpdate();
    });
    OnClick(IDC_DIAL_ADVANCED, [this] {
        AdvancedDialOutDialog(settings_).RunModal(*this);
        AllowUpdate();
    });
    OnClick(IDC_DIAL_ALARM_ADVANCED, [this] {
        if (selected_ < 0) return;
        AdvancedAlarmDialog(settings_, selected_).RunModal(*this);
        AllowUpdate();
        RefreshRow(selected_);
    });
    OnClick(IDC_DIAL_UPDATE_LIST, [this] { EndEdit(true); });
    OnClick(IDC_DIAL_CANCEL_LIST, [this] {
        const int channel = selected_;
        selected_ = -1;
        ClearChannelAlarm();
        if (channel >= 0) RefreshRow(channel);
    });
    for (const int id : {IDC_DIAL_NUMBER1, IDC_DIAL_NUMBER2, IDC_DIAL_NUMBER3, IDC_DIAL_SMS, IDC_DIAL_MODULO,
                         IDC_DIAL_OWN, IDC_DIAL_HIGH, IDC_DIAL_LOW}) {
        OnEdit(id, [this] {
            if (controlsEnabled_) AllowUpdate();
        });
    }
    OnControl(IDC_DIAL_HIGH_CHOICE, CBN_SELCHANGE, [this] { EnableChannelAlarm(); });
    OnControl(IDC_DIAL_LOW_CHOICE, CBN_SELCHANGE, [this] { EnableChannelAlarm(); });
    OnArrows(*this, IDC_DIAL_WAKE_HOUR_SPIN, [this](int up) { Step(IDC_DIAL_WAKE_HOUR, up); });
    OnArrows(*this, IDC_DIAL_WAKE_MINUTE_SPIN, [this](int up) { Step(IDC_DIAL_WAKE_MINUTE, up); });
    OnArrows(*this, IDC_DIAL_WINDOW_START_SPIN, [this](int up) { Step(IDC_DIAL_WINDOW_START, up); });
    OnArrows(*this, IDC_DIAL_WINDOW_END_SPIN, [this](int up) { Step(IDC_DIAL_WINDOW_END, up); });
    OnNotify<NMLISTVIEW>(IDC_DIAL_ALARM_LIST, LVN_ITEMCHANGED, [this](NMLISTVIEW& change) {
        if ((change.uChanged & LVIF_STATE) == 0) return;
        const bool was = (change.uOldState & LVIS_SELECTED) != 0;
        const bool is = (change.uNewState & LVIS_SELECTED) != 0;
        if (was && !is && selected_ >= 0) EndEdit(true);
        if (is && !was) Select(change.iItem);
    });
}

DialOutWords DialOutDialog::Words() const {
    return {win::LoadText(IDS_DIAL_DISABLED),  win::LoadText(IDS_DIAL_ENABLED), win::LoadText(IDS_DIAL_WINDOW),
            win::LoadText(IDS_DIAL_DATA_CALL), win::LoadText(IDS_DIAL_SMS),     win::LoadText(IDS_DIAL_PLUS),
            win::LoadText(IDS_DIAL_DATA),      win::LoadText(IDS_DIAL_MODULO),  win::LoadText(IDS_DIAL_ALARM_SETTINGS)};
}

void DialOutDialog::OnCreate() {
    CreateAnimation(IDC_DIAL_ANIMATION);
    EnablePage(false);
    const auto list = Item<win::ListView>(IDC_DIAL_ALARM_LIST);
    list.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    list.AddColumn(win::LoadText(IDS_DIAL_COLUMN_NAME), win::Scaled(110));
    list.AddColumn(win::LoadText(IDS_DIAL_COLUMN_HIGH), win::Scaled(110), LVCFMT_CENTER);
    list.AddColumn(win::LoadText(IDS_DIAL_COLUMN_LOW), win::Scaled(110), LVCFMT_CENTER);
    list.AddColumn(win::LoadText(IDS_DIAL_COLUMN_OPTIONS), win::Scaled(116), LVCFMT_CENTER);
    // As long as each slot of the logger takes.
    for (const int id : {IDC_DIAL_NUMBER1, IDC_DIAL_NUMBER2, IDC_DIAL_OWN}) {
        Item<win::Edit>(id).SetLimit(static_cast<int>(kLongNumber));
    }
    for (const int id : {IDC_DIAL_NUMBER3, IDC_DIAL_MODULO, IDC_DIAL_SMS}) {
        Item<win::Edit>(id).SetLimit(static_cast<int>(kShortNumber));
    }
    PrepareArrows(*this, {IDC_DIAL_WAKE_HOUR_SPIN, IDC_DIAL_WAKE_MINUTE_SPIN, IDC_DIAL_WINDOW_START_SPIN,
                          IDC_DIAL_WINDOW_END_SPIN});
    ClearChannelAlarm();
    Runner().Start(*this, [this](ToolHost& host) { ReadDialOut(context_.link, host, context_.features, settings_); });
}

void DialOutDialog::OnCancel() {
    // A write that has begun runs to its end, so that the logger is not left with half of it.
    while (writing_ && Runner().Busy()) {
        if (!win::RunWaitingMessages()) return End(IDCANCEL);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kPumpSlice, QS_ALLINPUT);
    }
    End(IDCANCEL);
}

void DialOutDialog::OnCode(std::uint32_t code, std::int64_t detail) {
    using namespace dialout_code;
    const auto status = Item(IDC_DIAL_STATUS);
    const auto fail = [&](int text) {
        status.SetText(win::LoadText(text));
        ShowFailure();
    };
    const auto failWrite = [&](int text) {
        fail(text);
        writing_ = false;
        EnablePage(true);
        EnableItems({IDC_DIAL_UPDATE}, true);
    };
    switch (code) {
        case kStarted: status.SetText(win::LoadText(IDS_DIAL_GETTING_NUMBERS)); break;
        case kNotepadProgress:
            status.SetText(fmt::format("{} {}", win::LoadText(IDS_DIAL_NOTEPAD_BLOCK), detail));
            RedrawWindow(*this, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            break;
        case kNotepadFailed: fail(IDS_DIAL_NOTEPAD_FAILED); break;
        case kNumbersRead: status.SetText(win::LoadText(IDS_DIAL_GETTING_TIME)); break;
        case kFlagsRead:
            status.SetText(win::LoadText(IDS_DIAL_GETTING_GSM));
            ShowWakeTime();
            break;
        case kFailed: fail(IDS_DIAL_GSM_FAILED); break;
        case kGsmNumbersRead: ShowGsmNumbers(); break;
        case kRead:
            status.SetText("");
            FillAlarmList();
            ShowAlarmWindow();
            ShowSuccess();
            EnablePage(true);
            break;
        case kCannotDialOut: fail(IDS_DIAL_NOT_SUPPORTED); break;
        case kWriting:
            status.SetText(win::LoadText(IDS_DIAL_UPDATING));
            ShowWorking();
            break;
        case kNumbersNotWritten: failWrite(IDS_DIAL_NUMBERS_NOT_WRITTEN); break;
        case kFlagsNotWritten: failWrite(IDS_DIAL_FLAGS_NOT_WRITTEN); break;
        case kTimeNotWritten: failWrite(IDS_DIAL_TIME_NOT_WRITTEN); break;
        case kGsmNumbersNotWritten: failWrite(IDS_DIAL_GSM_NOT_WRITTEN); break;
        case kAlarms: status.SetText(win::LoadText(IDS_DIAL_GETTING_ALARMS)); break;
        case kNumbersNotRead: fail(IDS_DIAL_NUMBERS_NOT_READ); break;
        case kNumbersShown:
            status.SetText(win::LoadText(IDS_DIAL_GETTING_FLAGS));
            ShowNumbers();
            break;
        case kWritten: End(IDOK); break;
        default: break;
    }
}

void DialOutDialog::ShowNumbers() {
    Item(IDC_DIAL_NUMBER1).SetText(settings_.number1);
    Item(IDC_DIAL_NUMBER2).SetText(settings_.number2);
    Item(IDC_DIAL_NUMBER3).SetText(settings_.number3);
}

void DialOutDialog::ShowGsmNumbers() {
    Item(IDC_DIAL_MODULO).SetText(settings_.modulo);
    Item(IDC_DIAL_OWN).SetText(settings_.own);
    Item(IDC_DIAL_SMS).SetText(settings_.smsData);
}

void DialOutDialog::ShowWakeTime() {
    Item<win::Button>(IDC_DIAL_WAKE_ENABLE).SetChecked((settings_.dialOutFlags & 0x02) != 0);
    Item(IDC_DIAL_WAKE_HOUR).SetText(TwoDigits(settings_.wakeHour));
    Item(IDC_DIAL_WAKE_MINUTE).SetText(TwoDigits(settings_.wakeMinute));
}

void DialOutDialog::ShowAlarmWindow() {
    Item(IDC_DIAL_WINDOW_START).SetText(TwoDigits(settings_.alarmWindowStart));
    Item(IDC_DIAL_WINDOW_END).SetText(TwoDigits(settings_.alarmWindowEnd));
    EnableItems({IDC_DIAL_WINDOW_START_LABEL, IDC_DIAL_WINDOW_START, IDC_DIAL_WINDOW_START_SPIN,
                 IDC_DIAL_WINDOW_END_LABEL, IDC_DIAL_WINDOW_END, IDC_DIAL_WINDOW_END_SPIN},
                true);
}

void DialOutDialog::EnableWakeUp(bool enabled) {
    EnableItems({IDC_DIAL_WAKE_HOUR_LABEL, IDC_DIAL_WAKE_HOUR, IDC_DIAL_WAKE_HOUR_SPIN, IDC_DIAL_WAKE_MINUTE_LABEL,
                 IDC_DIAL_WAKE_MINUTE, IDC_DIAL_WAKE_MINUTE_SPIN, IDC_DIAL_ADVANCED},
                enabled);
}

void DialOutDialog::EnablePage(bool enabled) {
    EnableItems({IDC_DIAL_WAKE_ENABLE, IDC_DIAL_NUMBER1_LABEL, IDC_DIAL_NUMBER1, IDC_DIAL_NUMBER2_LABEL,
                 IDC_DIAL_NUMBER2, IDC_DIAL_NUMBER3_LABEL, IDC_DIAL_NUMBER3},
                enabled);
    EnableItems(
        {IDC_DIAL_MODULO_LABEL, IDC_DIAL_MODULO, IDC_DIAL_SMS_LABEL, IDC_DIAL_SMS, IDC_DIAL_OWN_LABEL, IDC_DIAL_OWN},
        enabled && settings_.gsm);
    EnableWakeUp(enabled && (settings_.dialOutFlags & 0x02) != 0);
    if (enabled) controlsEnabled_ = true;
}

void DialOutDialog::FillAlarmList() {
    const auto list = Item<win::ListView>(IDC_DIAL_ALARM_LIST);
    list.Clear();
    const DialOutWords words = Words();
    for (const int channel : settings_.AlarmChannels()) {
        const AlarmRow row = AlarmRowOf(context_.link.Log(), settings_, Notepad(), channel, words);
        list.AddRow({row.begin(), row.end()});
    }
}

void DialOutDialog::RefreshRow(int channel) {
    const std::vector<int> listed = settings_.AlarmChannels();
    const auto found = std::ranges::find(listed, channel);
    if (found == listed.end()) return;
    const auto row = static_cast<int>(found - listed.begin());
    const AlarmRow texts = AlarmRowOf(context_.link.Log(), settings_, Notepad(), channel, Words());
    const auto list = Item<win::ListView>(IDC_DIAL_ALARM_LIST);
    for (int column = 0; column < static_cast<int>(texts.size()); ++column) list.SetCell(row, column, texts[column]);
}

void DialOutDialog::Select(int row) {
    selected_ = -1;
    const std::vector<int> listed = settings_.AlarmChannels();
    // Nothing changes under a running conversation.
    if (Runner().Busy() || row < 0 || static_cast<std::size_t>(row) >= listed.size()) return;
    selected_ = listed[static_cast<std::size_t>(row)];
    const DialOutWords words = Words();
    const ChannelAlarmView view = ShowChannelAlarm(context_.link.Log(), settings_, Notepad(), selected_, words);
    Item(IDC_DIAL_CHANNEL_GROUP).SetText(view.title);
    Item(IDC_DIAL_HIGH).SetText(view.high);
    Item(IDC_DIAL_LOW).SetText(view.low);
    Item(IDC_DIAL_HIGH_UNITS).SetText(view.highUnits);
    Item(IDC_DIAL_LOW_UNITS).SetText(view.lowUnits);
    thresholdsEditable_ = view.thresholdsEditable;
    const auto high = Item<win::ComboBox>(IDC_DIAL_HIGH_CHOICE);
    high.SetEntries(ChoiceEntries(words));
    high.Select(static_cast<int>(view.highChoice));
    const auto low = Item<win::ComboBox>(IDC_DIAL_LOW_CHOICE);
    low.SetEntries(ChoiceEntries(words));
    low.Select(static_cast<int>(view.lowChoice));
    EnableChannelAlarm();
}

void DialOutDialog::EnableChannelAlarm() {
    if (selected_ < 0) return;
    EnableItems({IDC_DIAL_CHANNEL_GROUP, IDC_DIAL_HIGH_CHOICE, IDC_DIAL_LOW_CHOICE, IDC_DIAL_HIGH_LABEL,
                 IDC_DIAL_LOW_LABEL, IDC_DIAL_UPDATE_LIST, IDC_DIAL_CANCEL_LIST},
                true);
    EnableItems({IDC_DIAL_ALARM_ADVANCED}, settings_.gsm);
    const auto on = [&](int combo) {
        const std::optional<int> choice = Item<win::ComboBox>(combo).Selection();
        return thresholdsEditable_ && choice && *choice != static_cast<int>(AlarmChoice::Disabled);
    };
    EnableItems({IDC_DIAL_HIGH, IDC_DIAL_HIGH_UNITS}, on(IDC_DIAL_HIGH_CHOICE));
    EnableItems({IDC_DIAL_LOW, IDC_DIAL_LOW_UNITS}, on(IDC_DIAL_LOW_CHOICE));
}

void DialOutDialog::ClearChannelAlarm() {
    for (const int id : {IDC_DIAL_HIGH, IDC_DIAL_LOW, IDC_DIAL_HIGH_UNITS, IDC_DIAL_LOW_UNITS}) Item(id).SetText("");
    Item<win::ComboBox>(IDC_DIAL_HIGH_CHOICE).Select(std::nullopt);
    Item<win::ComboBox>(IDC_DIAL_LOW_CHOICE).Select(std::nullopt);
    Item(IDC_DIAL_CHANNEL_GROUP).SetText(win::LoadText(IDS_DIAL_SELECTED_GROUP));
    EnableItems({IDC_DIAL_HIGH, IDC_DIAL_LOW, IDC_DIAL_HIGH_UNITS, IDC_DIAL_LOW_UNITS, IDC_DIAL_HIGH_CHOICE,
                 IDC_DIAL_LOW_CHOICE, IDC_DIAL_HIGH_LABEL, IDC_DIAL_LOW_LABEL, IDC_DIAL_ALARM_ADVANCED,
                 IDC_DIAL_UPDATE_LIST, IDC_DIAL_CANCEL_LIST, IDC_DIAL_CHANNEL_GROUP},
                false);
}

void DialOutDialog::EndEdit(bool allowUpdate) {
    if (selected_ < 0) return;
    const auto choice = [&](int combo) -> std::optional<AlarmChoice> {
        const std::optional<int> index = Item<win::ComboBox>(combo).Selection();
        if (!index || *index < 0 || *index > 2) return std::nullopt;
        return static_cast<AlarmChoice>(*index);
    };
    StoreChannelAlarm(context_.link.Log(), settings_, Notepad(), selected_,
                      {.high = Item(IDC_DIAL_HIGH).Text(),
                       .low = Item(IDC_DIAL_LOW).Text(),
                       .highChoice = choice(IDC_DIAL_HIGH_CHOICE),
                       .lowChoice = choice(IDC_DIAL_LOW_CHOICE)});
    if (allowUpdate) AllowUpdate();
    const int channel = selected_;
    selected_ = -1;
    RefreshRow(channel);
    ClearChannelAlarm();
}

void DialOutDialog::AllowUpdate() {
    if (!writing_) EnableItems({IDC_DIAL_UPDATE}, true);
}

void DialOutDialog::Step(int field, int up) {
    const int delta = up > 0 ? 0 : 1;  // As the logger's own arrows count: 0 or less adds one.
    std::uint8_t* value = nullptr;
    int largest = kLastHour;
    switch (field) {
        case IDC_DIAL_WAKE_HOUR: value = &settings_.wakeHour; break;
        case IDC_DIAL_WAKE_MINUTE:
            value = &settings_.wakeMinute;
            largest = kLastMinute;
            break;
        case IDC_DIAL_WINDOW_START: value = &settings_.alarmWindowStart; break;
        case IDC_DIAL_WINDOW_END: value = &settings_.alarmWindowEnd; break;
        default: return;
    }
    if (!Item(field).IsEnabled()) return;
    *value = StepWrapping(*value, delta, static_cast<std::uint8_t>(largest));
    Item(field).SetText(TwoDigits(*value));
    AllowUpdate();
}

bool DialOutDialog::ReadPage() {
    const auto typed = [&](int id) { return Item(id).Text().substr(0, kLongestTyped); };
    settings_.number1 = typed(IDC_DIAL_NUMBER1);
    settings_.number2 = typed(IDC_DIAL_NUMBER2);
    settings_.number3 = typed(IDC_DIAL_NUMBER3);
    settings_.smsData = typed(IDC_DIAL_SMS);
    settings_.modulo = typed(IDC_DIAL_MODULO);
    settings_.own = typed(IDC_DIAL_OWN);
    const bool wakeUp = Item<win::Button>(IDC_DIAL_WAKE_ENABLE).IsChecked();
    settings_.dialOutFlags =
        static_cast<std::uint8_t>(wakeUp ? settings_.dialOutFlags | 0x02 : settings_.dialOutFlags & ~0x02);
    if (!wakeUp) return true;
    const auto time = ReadWakeTime(Item(IDC_DIAL_WAKE_HOUR).Text(), Item(IDC_DIAL_WAKE_MINUTE).Text(),
                                   settings_.wakeHour, settings_.wakeMinute);
    if (!time) {
        win::ShowMessage(*this, win::LoadText(IDS_DIAL_BAD_TIME), win::LoadText(IDS_DIAL_BAD_TIME_CAPTION),
                         MB_OK | MB_ICONSTOP);
        return false;
    }
    std::tie(settings_.wakeHour, settings_.wakeMinute) = *time;
    return true;
}

void DialOutDialog::Update() {
    if (writing_ || Runner().Busy()) return;
    EndEdit(false);
    if (!ReadPage()) return;
    EnablePage(false);
    writing_ = true;
    controlsEnabled_ = false;
    EnableItems({IDC_DIAL_UPDATE}, false);
    Runner().Start(*this, [this](ToolHost& host) { WriteDialOut(context_.link, host, settings_); });
}

// "Advanced Dial-Out Settings".

AdvancedDialOutDialog::AdvancedDialOutDialog(DialOutSettings& settings)
    : Dialog(IDD_DIALOUT_ADVANCED), settings_(settings) {
    using enum DialOutChange;
    const std::pair<int, DialOutChange> buttons[] = {
        {IDC_ADV_DATA_CALL, DataCallWakeUp},
        {IDC_ADV_SMS, SmsWakeUp},
        {IDC_ADV_SEND_LATEST, SendLatest},
        {IDC_ADV_SEND_INDEX, SendIndex},
        {IDC_ADV_SEND_ERRORS, SendErrors},
        {IDC_ADV_SYNC_CLOCK, SyncClock},
        {IDC_ADV_CHECK_DAILY, CheckDaily},
        {IDC_ADV_CHECK_HOURLY, CheckHourly},
        {IDC_ADV_CHECK_ONLY_SENDING, CheckOnlySending},
        {IDC_ADV_CHECK_SYNC_MIDNIGHT, CheckSyncMidnight},
        {IDC_ADV_CHECK_SYNC_DIALOUT, CheckSyncDialOut},
        {IDC_ADV_SEND_HOURLY, SendHourly},
        {IDC_ADV_SEND_DAILY, SendDaily},
        {IDC_ADV_SEND_WEEKLY, SendWeekly},
        {IDC_ADV_SEND_MONTHLY, SendMonthly},
        {IDC_ADV_SEND_SYNC_MIDNIGHT, SendSyncMidnight},
        {IDC_ADV_SEND_SYNC_DIALOUT, SendSyncDialOut},
        {IDC_ADV_SINGLE, SingleSequence},
        {IDC_ADV_REPEAT_2H, RepeatTwoHours},
        {IDC_ADV_AT_MODEM, AtModem},
        {IDC_ADV_PAD_MODEM, PadModem},
        {IDC_ADV_PULSE, PulseDialling},
        {IDC_ADV_NO_DIAL_TONE, NoDialTone},
        {IDC_ADV_GUARD_TONE, GuardTone},
        {IDC_ADV_ANSWER_TONE, AnswerTone},
        {IDC_ADV_GUARD_1800, Guard1800},
        {IDC_ADV_GUARD_500, Guard500},
        {IDC_ADV_UK_TIMING, UkTiming},
        {IDC_ADV_US_TIMING, UsTiming},
    };
    for (const auto& [id, change] : buttons) {
        OnClick(id, [this, id = id, change = change] { Change(change, Item<win::Button>(id).IsChecked() ? 1 : 0); });
    }
    const std::pair<int, DialOutChange> lists[] = {{IDC_ADV_WAIT, MessageWait},
                                                   {IDC_ADV_THRESHOLD, Threshold},
                                                   {IDC_ADV_CHECK_LIST, CheckList},
                                                   {IDC_ADV_SEND_LIST, SendList},
                                                   {IDC_ADV_RINGS, Rings}};
    for (const auto& [id, change] : lists) {
        OnControl(id, CBN_SELCHANGE, [this, id = id, change = change] {
            if (const std::optional<int> chosen = Item<win::ComboBox>(id).Selection()) Change(change, *chosen);
        });
    }
    OnArrows(*this, IDC_ADV_ANSWER_START_SPIN, [this](int up) { Change(AnswerStart, up > 0 ? 0 : 1); });
    OnArrows(*this, IDC_ADV_ANSWER_END_SPIN, [this](int up) { Change(AnswerEnd, up > 0 ? 0 : 1); });
}

void AdvancedDialOutDialog::OnCreate() {
    PrepareArrows(*this, {IDC_ADV_ANSWER_START_SPIN, IDC_ADV_ANSWER_END_SPIN});
    Show();
    if (settings_.version >= 371 && settings_.gsm) {
        const std::pair<int, const std::string*> texts[] = {{IDC_ADV_APN, &settings_.apnName},
                                                            {IDC_ADV_APN_USER, &settings_.apnUser},
                                                            {IDC_ADV_APN_PASSWORD, &settings_.apnPassword}};
        for (const auto& [id, text] : texts) Item(id).SetText(*text);
    }
    Item<win::Edit>(IDC_ADV_APN).SetLimit(static_cast<int>(kApnText));
    Item<win::Edit>(IDC_ADV_APN_USER).SetLimit(static_cast<int>(kApnText));
    Item<win::Edit>(IDC_ADV_APN_PASSWORD).SetLimit(static_cast<int>(kApnPassword));
}

void AdvancedDialOutDialog::OnOk() {
    if (settings_.version >= 371 && settings_.gsm) {
        settings_.apnName = Item(IDC_ADV_APN).Text().substr(0, kApnText);
        settings_.apnUser = Item(IDC_ADV_APN_USER).Text().substr(0, kApnText);
        settings_.apnPassword = Item(IDC_ADV_APN_PASSWORD).Text().substr(0, kApnPassword);
    }
    Close(IDOK);
}

void AdvancedDialOutDialog::Change(DialOutChange change, int value) {
    ChangeAdvancedDialOut(settings_, change, value);
    Show();
}

void AdvancedDialOutDialog::Show() {
    const AdvancedDialOutView v = ShowAdvancedDialOut(settings_, ListWords());
    const std::pair<int, const ControlState*> buttons[] = {
        {IDC_ADV_CHECK_HOURLY, &v.checkHourly},
        {IDC_ADV_CHECK_DAILY, &v.checkDaily},
        {IDC_ADV_CHECK_ONLY_SENDING, &v.checkOnlySending},
        {IDC_ADV_CHECK_SYNC_MIDNIGHT, &v.checkSyncMidnight},
        {IDC_ADV_CHECK_SYNC_DIALOUT, &v.checkSyncDialOut},
        {IDC_ADV_SEND_HOURLY, &v.sendHourly},
        {IDC_ADV_SEND_DAILY, &v.sendDaily},
        {IDC_ADV_SEND_WEEKLY, &v.sendWeekly},
        {IDC_ADV_SEND_MONTHLY, &v.sendMonthly},
        {IDC_ADV_SEND_SYNC_MIDNIGHT, &v.sendSyncMidnight},
        {IDC_ADV_SEND_SYNC_DIALOUT, &v.sendSyncDialOut},
        {IDC_ADV_SINGLE, &v.singleSequence},
        {IDC_ADV_REPEAT_2H, &v.repeatTwoHours},
        {IDC_ADV_DATA_CALL, &v.dataCallWakeUp},
        {IDC_ADV_SMS, &v.smsWakeUp},
        {IDC_ADV_SEND_LATEST, &v.sendLatest},
        {IDC_ADV_SEND_INDEX, &v.sendIndex},
        {IDC_ADV_SYNC_CLOCK, &v.syncClock},
        {IDC_ADV_SEND_ERRORS, &v.sendErrors},
        {IDC_ADV_AT_MODEM, &v.atModem},
        {IDC_ADV_PAD_MODEM, &v.padModem},
        {IDC_ADV_NO_DIAL_TONE, &v.noDialTone},
        {IDC_ADV_PULSE, &v.pulseDialling},
        {IDC_ADV_UK_TIMING, &v.ukTiming},
        {IDC_ADV_US_TIMING, &v.usTiming},
        {IDC_ADV_ANSWER_TONE, &v.answerTone},
        {IDC_ADV_GUARD_TONE, &v.guardTone},
        {IDC_ADV_GUARD_1800, &v.guard1800},
        {IDC_ADV_GUARD_500, &v.guard500},
    };
    for (const auto& [id, state] : buttons) Apply(*this, id, *state);
    Apply(*this, IDC_ADV_CHECK_LIST, v.checkList);
    Apply(*this, IDC_ADV_SEND_LIST, v.sendList);
    Apply(*this, IDC_ADV_WAIT, v.messageWait);
    Apply(*this, IDC_ADV_THRESHOLD, v.threshold);
    Apply(*this, IDC_ADV_RINGS, v.rings);
    EnableItems({IDC_ADV_APN_GROUP, IDC_ADV_APN_LABEL, IDC_ADV_APN, IDC_ADV_APN_USER_LABEL, IDC_ADV_APN_USER,
                 IDC_ADV_APN_PASSWORD_LABEL, IDC_ADV_APN_PASSWORD},
                v.apn.enabled);
    EnableItems({IDC_ADV_RETRY_GROUP}, v.retryGroup.enabled);
    EnableItems({IDC_ADV_MODE_GROUP}, v.modeGroup.enabled);
    EnableItems({IDC_ADV_WAIT_LABEL}, v.messageWaitLabel.enabled);
    EnableItems({IDC_ADV_THRESHOLD_LABEL}, v.thresholdLabel.enabled);
    EnableItems({IDC_ADV_MODEM_GROUP}, v.modemGroup.enabled);
    EnableItems({IDC_ADV_ANSWER_GROUP, IDC_ADV_RINGS_LABEL}, v.answerGroup.enabled);
    EnableItems({IDC_ADV_ANSWER_START_LABEL, IDC_ADV_ANSWER_START, IDC_ADV_ANSWER_START_SPIN, IDC_ADV_ANSWER_END_LABEL,
                 IDC_ADV_ANSWER_END, IDC_ADV_ANSWER_END_SPIN},
                v.answerWindow.enabled);
    Item(IDC_ADV_ANSWER_START).SetText(v.answerStart);
    Item(IDC_ADV_ANSWER_END).SetText(v.answerEnd);
}

// "Advanced Channel Alarm Settings".

AdvancedAlarmDialog::AdvancedAlarmDialog(DialOutSettings& settings, int channel)
    : Dialog(IDD_ALARM_ADVANCED), settings_(settings), channel_(channel) {
    using enum AlarmChange;
    const std::pair<int, AlarmChange> buttons[] = {{IDC_ALARM_DATA_CALL, DataCall}, {IDC_ALARM_SMS, Sms},
                                                   {IDC_ALARM_JUST, JustAlarm},     {IDC_ALARM_THIS, ThisChannel},
                                                   {IDC_ALARM_ALL, AllChannels},    {IDC_ALARM_REPEAT, Repeat},
                                                   {IDC_ALARM_MODULO, Modulo}};
    for (const auto& [id, change] : buttons) {
        OnClick(id, [this, id = id, change = change] { Change(change, Item<win::Button>(id).IsChecked() ? 1 : 0); });
    }
    const std::pair<int, AlarmChange> lists[] = {{IDC_ALARM_COUNT, Count}, {IDC_ALARM_INTERVAL, Interval}};
    for (const auto& [id, change] : lists) {
        OnControl(id, CBN_SELCHANGE, [this, id = id, change = change] {
            if (const std::optional<int> chosen = Item<win::ComboBox>(id).Selection()) Change(change, *chosen);
        });
    }
}

void AdvancedAlarmDialog::Change(AlarmChange change, int value) {
    ChangeAdvancedAlarm(settings_, channel_, change, value);
    Show();
}

void AdvancedAlarmDialog::Show() {
    const AdvancedAlarmView v = ShowAdvancedAlarm(settings_, channel_, ListWords());
    const std::pair<int, const ControlState*> buttons[] = {
        {IDC_ALARM_DATA_CALL, &v.dataCall}, {IDC_ALARM_SMS, &v.sms},          {IDC_ALARM_MODULO, &v.modulo},
        {IDC_ALARM_JUST, &v.justAlarm},     {IDC_ALARM_THIS, &v.thisChannel}, {IDC_ALARM_ALL, &v.allChannels},
        {IDC_ALARM_REPEAT, &v.repeat},
    };
    for (const auto& [id, state] : buttons) Apply(*this, id, *state);
    EnableItems({IDC_ALARM_COUNT_LABEL}, v.countLabel.enabled);
    EnableItems({IDC_ALARM_INTERVAL_LABEL}, v.intervalLabel.enabled);
    Apply(*this, IDC_ALARM_COUNT, v.count);
    Apply(*this, IDC_ALARM_INTERVAL, v.interval);
}

}  // namespace qarv::comms
