#include "comms/app/tool_dialogs.h"

#include <fmt/format.h>

#include <charconv>

#include "common/base/path.h"
#include "comms/app/stored_settings.h"
#include "comms/files/channel_notepad.h"
#include "comms/files/interval_lists.h"
#include "comms/link/commands.h"
#include "comms/res/tools_ids.h"
#include "comms/tools/reset.h"
#include "comms/tools/start_stop.h"
#include "win/disk.h"
#include "win/file_dialogs.h"
#include "win/list_view.h"
#include "win/message_box.h"
#include "win/module.h"
#include "win/screen.h"
#include "win/unicode.h"

namespace qarv::comms {

namespace {

// The reset posts its outcome to its dialog, which is all that the dialog takes of it.
void RunResetForDialog(Link& link, ToolHost& host) {
    std::ignore = RunReset(link, host);
}

// The interval list's feature bits: no seconds (6), no hours (7).
constexpr std::uint32_t kIntervalFlagBits = 0xC0;

PeriodWords LoadPeriodWords() {
    return {win::LoadText(IDS_PERIOD_SECOND),  win::LoadText(IDS_PERIOD_SECONDS), win::LoadText(IDS_PERIOD_MINUTE),
            win::LoadText(IDS_PERIOD_MINUTES), win::LoadText(IDS_PERIOD_HOUR),    win::LoadText(IDS_PERIOD_HOURS)};
}

// A whole decimal number, or none.
std::optional<std::uint32_t> ReadNumber(const std::string& text) {
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return number;
}

}  // namespace

void ForgetToolSession(CommsState& state) {
    state.loggerId = 0;
    state.traffic = {};
}

// Start/stop.

StartStopDialog::StartStopDialog(ToolContext& context)
    : ToolDialog(IDD_START_STOP, context.link.State(), context.dialogInFront), context_(context) {
    OnClick(IDC_START_STOP_BUTTON, [this] { End(IDOK); });
}

void StartStopDialog::OnCreate() {
    CreateAnimation(IDC_START_STOP_ANIMATION);
    Item(IDC_START_STOP_STATUS).SetText(win::LoadText(IDS_GETTING_STATUS));
    const Protocol protocol = context_.link.State().protocol;
    if (protocol == Protocol::Packet) {
        Runner().Start(*this, [this](ToolHost& host) { RunBinaryStartStop(context_.link, host); });
    } else if (IsVsk(protocol)) {
        Runner().Start(*this, [this](ToolHost& host) { RunAsciiStartStop(context_.link, host); });
    }
}

void StartStopDialog::OnCode(std::uint32_t code, std::int64_t /*detail*/) {
    using namespace start_stop;
    switch (code) {
        case kGettingStatus: Item(IDC_START_STOP_STATUS).SetText(win::LoadText(IDS_GETTING_STATUS)); break;
        case kStatusFailed: ShowEnd(IDS_STATUS_FAILED, false); break;
        case kStopped: ShowEnd(IDS_STOPPED, true); break;
        case kStopFailed: ShowEnd(IDS_STOP_FAILED, false); break;
        case kStarted: ShowEnd(IDS_STARTED, true); break;
        case kStartFailed:
        case kPrepareFailed: ShowEnd(IDS_START_FAILED, false); break;
        case kDeclined: End(IDCANCEL); break;
        default: break;
    }
}

void StartStopDialog::ShowEnd(int text, bool succeeded) {
    Item(IDC_START_STOP_STATUS).SetText(win::LoadText(text));
    succeeded ? ShowSuccess() : ShowFailure();
    Item(IDC_START_STOP_BUTTON).SetText(win::LoadText(IDS_CLOSE_BUTTON));
}

// Logger information.

LoggerInfoDialog::LoggerInfoDialog(ToolContext& context)
    : ToolDialog(IDD_LOGGER_INFO, context.link.State(), context.dialogInFront), context_(context) {
    OnClick(IDOK, [this] { End(IDOK); });
    OnClick(IDC_INFO_START_STOP,
            [this] { StartWork([this](ToolHost& host) { StartStopFromInfo(context_.link, info_, host); }); });
    OnClick(IDC_INFO_SYNC,
            [this] { StartWork([this](ToolHost& host) { SyncLoggerClock(context_.link, info_, host); }); });
    OnClick(IDC_INFO_UPDATE, [this] { Update(); });
}

void LoggerInfoDialog::OnCreate() {
    CreateAnimation(IDC_INFO_ANIMATION);
    Item<win::ComboBox>(IDC_INFO_RESOLUTION)
        .SetEntries({win::LoadText(IDS_TEN_SECONDS), win::LoadText(IDS_ONE_SECOND)});
    Item<win::ComboBox>(IDC_INFO_STORE_MODE)
        .SetEntries({win::LoadText(IDS_STORE_UNTIL_FULL), win::LoadText(IDS_ROTATING_STORE)});
    Item<win::Edit>(IDC_INFO_ADDRESS).SetLimit(3);
    Runner().Start(*this, [this](ToolHost& host) { ReadLoggerInfo(context_.link, info_, host, context_.features); });
}

std::uint8_t LoggerInfoDialog::IntervalFlags() const {
    return static_cast<std::uint8_t>(context_.link.State().features & kIntervalFlagBits);
}

void LoggerInfoDialog::OnCode(std::uint32_t code, std::int64_t detail) {
    using namespace info_code;
    switch (code) {
        case kStatusRead: ShowStatus(); break;
        case kMemoryRead: ShowMemory(); break;
        case kVersionRead: ShowType(); break;
        case kAllRead:
            ShowStatus();
            ShowMemory();
            ShowType();
            Item(IDC_INFO_LOGGER_TIME).SetText(ClockText(info_.loggerClock));
            Item(IDC_INFO_PC_TIME).SetText(ClockText(info_.pcClock));
            Item(IDC_INFO_STATUS).SetText("");
            ShowSuccess();
            EnableButtons();
            break;
        case kStopFailed:
        case kStartFailed:
        case kClockFailed:
        case kUpdateFailed: {
            constexpr int kTexts[] = {IDS_INFO_STOP_FAILED, IDS_INFO_START_FAILED, IDS_INFO_CLOCK_FAILED,
                                      IDS_INFO_UPDATE_FAILED};
            Item(IDC_INFO_STATUS).SetText(win::LoadText(kTexts[code - kStopFailed]));
            ShowFailure();
            EnableButtons();
            break;
        }
        case kReadFailed: ShowReadFailure(detail); break;
        default: break;
    }
}

void LoggerInfoDialog::ShowStatus() {
    Item<win::ComboBox>(IDC_INFO_RESOLUTION).Select(info_.timeResolution == 1 ? 1 : 0);
    Item<win::ComboBox>(IDC_INFO_STORE_MODE).Select(info_.storeMode);
    const auto interval = Item<win::ComboBox>(IDC_INFO_INTERVAL);
    interval.SetEntries(RateTexts(IntervalFlags(), LoadPeriodWords()));
    if (const std::optional<int> index = RateIndex(info_.interval.seconds, IntervalFlags())) interval.Select(*index);
    Item(IDC_INFO_ADDRESS).SetText(fmt::format("{}", context_.link.State().loggerAddress));
    EnableItems({IDC_INFO_INTERVAL, IDC_INFO_ADDRESS, IDC_INFO_RESOLUTION, IDC_INFO_STORE_MODE}, true);
}

void LoggerInfoDialog::ShowMemory() {
    Item(IDC_INFO_MEMORY).SetText(fmt::format("{}K", info_.memorySizeK));
}

void LoggerInfoDialog::ShowType() {
    const CommsState& state = context_.link.State();
    const int mark = info_.standby ? IDS_STANDBY_MARK : IDS_ACTIVE_MARK;
    Item(IDC_INFO_TYPE).SetText(LoggerTypeText(state.deviceName, state.idText) + win::LoadText(mark));
    Item(IDC_INFO_START_STOP).SetText(win::LoadText(info_.standby ? IDS_START_LOGGER : IDS_STOP_LOGGER));
}

void LoggerInfoDialog::EnableButtons() {
    EnableItems({IDC_INFO_START_STOP}, true);
    // The clock and the settings are changed only while the logger does not log.
    EnableItems({IDC_INFO_SYNC, IDC_INFO_UPDATE}, info_.standby);
}

void LoggerInfoDialog::ShowReadFailure(std::int64_t detail) {
    int text = IDS_UNKNOWN_ERROR;
    if (detail >= 1 && detail <= 4) {
        constexpr int kTexts[] = {IDS_READ_STATUS_FAILED, IDS_READ_VERSION_FAILED, IDS_READ_MEMORY_FAILED,
                                  IDS_READ_CLOCK_FAILED};
        text = kTexts[detail - 1];
    } else if (detail == info_code::kReadFailed) {
        text = IDS_NO_VSK_LOGGER;
    }
    win::ShowMessage(*this, win::LoadText(text), win::LoadText(IDS_READING_STATE), MB_OK | MB_ICONERROR);
    End(IDABORT);
}

void LoggerInfoDialog::StartWork(ToolRunner::Work work) {
    Item(IDC_INFO_STATUS).SetText(win::LoadText(IDS_UPDATING_LOGGER));
    EnableItems({IDC_INFO_START_STOP, IDC_INFO_SYNC, IDC_INFO_UPDATE}, false);
    ShowWorking();
    Runner().Start(*this, std::move(work));
}

void LoggerInfoDialog::Update() {
    // An entry that is no whole number is refused, rather than sent to the logger as whatever number it starts with.
    const std::optional<std::uint32_t> address = ReadNumber(Item(IDC_INFO_ADDRESS).Text());
    if (!address || *address > kHighestAddress) {
        win::ShowMessage(*this, win::LoadText(IDS_ADDRESS_REFUSED), win::LoadText(IDS_ADDRESS_REFUSED_CAPTION),
                         MB_OK | MB_ICONEXCLAMATION);
        Item(IDC_INFO_ADDRESS).SetText(fmt::format("{}", info_.newAddress));
        return;
    }
    info_.newAddress = *address;
    if (const std::optional<int> chosen = Item<win::ComboBox>(IDC_INFO_INTERVAL).Selection()) {
        const std::vector<Period> periods = RatePeriods(IntervalFlags());
        if (*chosen >= 0 && static_cast<std::size_t>(*chosen) < periods.size()) info_.interval = periods[*chosen];
    }
    info_.timeResolution = Item<win::ComboBox>(IDC_INFO_RESOLUTION).Selection() == 1 ? 1 : 10;
    info_.storeMode = static_cast<std::uint8_t>(Item<win::ComboBox>(IDC_INFO_STORE_MODE).Selection().value_or(0));
    StartWork([this](ToolHost& host) { WriteLoggerInfo(context_.link, info_, host); });
}

// Reset.

ResetDialog::ResetDialog(ToolContext& context)
    : ToolDialog(IDD_RESET, context.link.State(), context.dialogInFront), context_(context) {
    OnClick(IDC_RESET_BUTTON, [this] { End(IDOK); });
}

void ResetDialog::OnCreate() {
    CreateAnimation(IDC_RESET_ANIMATION);
    Item(IDC_RESET_STATUS).SetText(win::LoadText(IDS_RESET_STARTING));
    Runner().Start(*this, [this](ToolHost& host) { RunResetForDialog(context_.link, host); });
}

void ResetDialog::OnCode(std::uint32_t code, std::int64_t detail) {
    using namespace reset_code;
    if (code != kEnded) {
        constexpr int kSteps[] = {IDS_RESET_GETTING_ID, IDS_RESET_CHECKING_VERSION, IDS_RESET_RESETTING,
                                  IDS_RESET_CLOCK};
        const bool known = code >= kGettingId && code <= kSettingClock;
        Item(IDC_RESET_STATUS).SetText(win::LoadText(known ? kSteps[code - kGettingId] : IDS_RESET_PLEASE_WAIT));
        return;
    }
    int text = IDS_RESET_FAILED;
    switch (static_cast<ResetResult>(detail)) {
        case ResetResult::Done: text = IDS_RESET_DONE; break;
        case ResetResult::NoId: text = IDS_RESET_NO_ID; break;
        case ResetResult::NoVersion: text = IDS_RESET_NO_VERSION; break;
        case ResetResult::VersionTooLow: text = IDS_RESET_TOO_LOW; break;
        case ResetResult::Aborted: text = IDS_RESET_ABORTED; break;
        case ResetResult::Failed: break;
    }
    Item(IDC_RESET_STATUS).SetText(win::LoadText(text));
    static_cast<ResetResult>(detail) == ResetResult::Done ? ShowSuccess() : ShowFailure();
    Item(IDC_RESET_BUTTON).SetText(win::LoadText(IDS_RESET_CLOSE));
}

// The event log.

EventLogDialog::EventLogDialog(ToolContext& context)
    : ToolDialog(IDD_EVENT_LOG, context.link.State(), context.dialogInFront), context_(context) {
    OnClick(IDOK, [this] { End(IDOK); });
    OnClick(IDC_EVENT_CLEAR, [this] {
        Item(IDC_EVENT_STATUS).SetText(win::LoadText(IDS_EVENT_DOWNLOADING));
        EnableItems({IDC_EVENT_CLEAR}, false);
        ShowWorking();
        Runner().Start(*this, [this](ToolHost& host) { ClearLoggerEventLog(context_.link, host); });
    });
    // The list asks for a row's text as it draws the row, in the form that it was made in.
    OnNotify<NMLVDISPINFOA>(IDC_EVENT_LIST, LVN_GETDISPINFOA, [this](NMLVDISPINFOA& info) {
        if ((info.item.mask & LVIF_TEXT) == 0 || info.item.cchTextMax <= 0) return;
        shown_ = lines_.Line(static_cast<std::size_t>(info.item.iItem));
        lstrcpynA(info.item.pszText, shown_.c_str(), info.item.cchTextMax);
    });
    OnNotify<NMLVDISPINFOW>(IDC_EVENT_LIST, LVN_GETDISPINFOW, [this](NMLVDISPINFOW& info) {
        if ((info.item.mask & LVIF_TEXT) == 0 || info.item.cchTextMax <= 0) return;
        shownWide_ = win::Widen(lines_.Line(static_cast<std::size_t>(info.item.iItem)));
        lstrcpynW(info.item.pszText, shownWide_.c_str(), info.item.cchTextMax);
    });
}

void EventLogDialog::OnCreate() {
    CreateAnimation(IDC_EVENT_ANIMATION);
    const auto list = Item<win::ListView>(IDC_EVENT_LIST);
    list.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    constexpr int kLineWidth = 1000;
    list.AddColumn("", win::Scaled(kLineWidth));
    Read();
}

void EventLogDialog::Read() {
    Runner().Start(*this, [this](ToolHost& host) {
        ReadLoggerEventLog(
            context_.link, host, [](int id) { return win::LoadText(id); }, lines_);
    });
}

void EventLogDialog::ShowLines() {
    const auto list = Item<win::ListView>(IDC_EVENT_LIST);
    list.Send(LVM_SETITEMCOUNT, lines_.Count(), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    if (lines_.Count() > 0) list.ScrollTo(static_cast<int>(lines_.Count() - 1));
    InvalidateRect(list, nullptr, TRUE);
}

void EventLogDialog::OnCode(std::uint32_t code, std::int64_t /*detail*/) {
    using namespace event_log_code;
    const auto list = Item(IDC_EVENT_LIST);
    switch (code) {
        case kReading: Item(IDC_EVENT_STATUS).SetText(win::LoadText(IDS_EVENT_DOWNLOADING)); break;
        case kReadFailed:
        case kClearFailed:
            Item(IDC_EVENT_STATUS)
                .SetText(win::LoadText(code == kReadFailed ? IDS_EVENT_READ_FAILED : IDS_EVENT_CLEAR_FAILED));
            list.Enable(false);
            EnableItems({IDC_EVENT_CLEAR}, true);
            ShowFailure();
            break;
        case kRead:
            ShowLines();
            Item(IDC_EVENT_STATUS).SetText(win::LoadText(IDS_EVENT_READ_DONE));
            list.Enable(true);
            EnableItems({IDC_EVENT_CLEAR}, true);
            ShowSuccess();
            break;
        case kCleared:
            Item(IDC_EVENT_STATUS).SetText(win::LoadText(IDS_EVENT_CLEARED));
            Read();
            break;
        default: break;
    }
}

// The notepad editor.

NotepadDialog::NotepadDialog(ToolContext& context)
    : ToolDialog(IDD_NOTEPAD, context.link.State(), context.dialogInFront), context_(context) {
    OnClick(IDCANCEL, [this] { End(IDCANCEL); });
    OnClick(IDC_NOTEPAD_SAVE, [this] {
        EnableEditor(false);
        if (StoreTyped()) ShowRows(true);
        EndEdit();
    });
    OnClick(IDC_NOTEPAD_DISCARD, [this] {
        EnableEditor(false);
        EndEdit();
    });
    OnClick(IDC_NOTEPAD_WRITE, [this] { Write(); });
    OnNotify<NMLISTVIEW>(IDC_NOTEPAD_LIST, LVN_ITEMCHANGED, [this](NMLISTVIEW& change) {
        if ((change.uChanged & LVIF_STATE) == 0) return;
        const bool was = (change.uOldState & LVIS_SELECTED) != 0;
        const bool is = (change.uNewState & LVIS_SELECTED) != 0;
        if (was && !is) Leave();
        if (is && !was) Select(change.iItem);
    });
}

void NotepadDialog::OnCreate() {
    CreateAnimation(IDC_NOTEPAD_ANIMATION);
    const auto list = Item<win::ListView>(IDC_NOTEPAD_LIST);
    list.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    constexpr int kRowWidth = 500;
    list.AddColumn("", win::Scaled(kRowWidth));
    Runner().Start(*this,
                   [this](ToolHost& host) { ReadNotepadForEditor(context_.link, host, context_.features, found_); });
}

void NotepadDialog::OnCode(std::uint32_t code, std::int64_t detail) {
    using namespace notepad_code;
    const auto status = Item(IDC_NOTEPAD_STATUS);
    switch (code) {
        case kReading: SetText(win::LoadText(IDS_NOTEPAD_READING)); break;
        case kReadingBlock: status.SetText(fmt::format("{} {}", win::LoadText(IDS_NOTEPAD_BLOCK), detail)); break;
        case kRead:
            ShowSuccess();
            SetText(win::LoadText(IDS_NOTEPAD_CAPTION));
            status.SetText(win::LoadText(IDS_NOTEPAD_EDITOR));
            status.Show(false);
            ShowRows(true);
            EnableItems({IDC_NOTEPAD_WRITE}, true);
            break;
        case kReadFailed:
            ShowFailure();
            win::ShowMessage(*this, win::LoadText(IDS_NOTEPAD_READ_FAILED),
                             win::LoadText(IDS_NOTEPAD_READ_FAILED_CAPTION), MB_OK | MB_ICONSTOP);
            status.Show(false);
            break;
        case kWritten: End(IDOK); break;
        case kWriteFailed:
            ShowFailure();
            win::ShowMessage(*this, win::LoadText(IDS_NOTEPAD_WRITE_FAILED),
                             win::LoadText(IDS_NOTEPAD_WRITE_FAILED_CAPTION), MB_OK | MB_ICONSTOP);
            EnableItems({IDC_NOTEPAD_WRITE}, true);
            status.Show(false);
            break;
        default: break;
    }
}

// With rebuild the rows are made afresh; without, only their texts are set again, in the same order.
void NotepadDialog::ShowRows(bool rebuild) {
    const auto list = Item<win::ListView>(IDC_NOTEPAD_LIST);
    const std::vector<NotepadRow> rows =
        FillNotepadList(context_.link.State().notepad, found_.channelMask, win::LoadText(IDS_NOTEPAD_SETTINGS));
    if (rebuild || rows.size() != rows_.size()) {
        list.Clear();
        for (const NotepadRow& row : rows) list.AddRow({row.text}, I_IMAGENONE, static_cast<LPARAM>(row.data));
    } else {
        for (std::size_t i = 0; i < rows.size(); ++i) list.SetCell(static_cast<int>(i), 0, rows[i].text);
    }
    rows_ = rows;
}

void NotepadDialog::Select(int row) {
    if (Runner().Busy() || row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return;
    edit_ = ShowNotepadField(context_.link.State().notepad, rows_[row].data, context_.idField);
    const auto edit = Item<win::Edit>(IDC_NOTEPAD_EDIT);
    Item(IDC_NOTEPAD_LABEL).SetText(edit_.label);
    edit.SetText(edit_.value);
    edit.SetLimit(static_cast<int>(edit_.length));
    const LONG_PTR style = GetWindowLongPtrA(edit, GWL_STYLE);
    SetWindowLongPtrA(edit, GWL_STYLE,
                      edit_.digitsOnly ? style | ES_NUMBER : style & ~static_cast<LONG_PTR>(ES_NUMBER));
    EnableEditor(edit_.field != 0);
}

void NotepadDialog::Leave() {
    if (StoreTyped()) ShowRows(false);
    EndEdit();
}

// Only a value that the user changed is stored: a merely visited one keeps its blanks.
bool NotepadDialog::StoreTyped() {
    if (edit_.field == 0) return false;
    const std::string typed = Item(IDC_NOTEPAD_EDIT).Text();
    if (typed == edit_.value) return false;
    return StoreNotepadField(context_.link.State().notepad, edit_, typed);
}

void NotepadDialog::EndEdit() {
    edit_ = {};
}

void NotepadDialog::EnableEditor(bool enabled) {
    EnableItems({IDC_NOTEPAD_SAVE, IDC_NOTEPAD_DISCARD, IDC_NOTEPAD_EDIT, IDC_NOTEPAD_LABEL}, enabled);
}

void NotepadDialog::Write() {
    if (found_.logging &&
        win::ShowMessage(*this, win::LoadText(IDS_NOTEPAD_RECORDING), win::LoadText(IDS_NOTEPAD_RECORDING_CAPTION),
                         MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
        return;
    }
    // A value typed and not saved is not written.
    EnableItems({IDC_NOTEPAD_WRITE}, false);
    EnableEditor(false);
    EndEdit();
    const auto status = Item(IDC_NOTEPAD_STATUS);
    status.SetText(win::LoadText(IDS_NOTEPAD_WRITING));
    status.Show(true);
    ShowWorking();
    Runner().Start(*this, [this](ToolHost& host) { WriteNotepadFromEditor(context_.link, host); });
}

// Channel setup.

ChannelSetupDialog::ChannelSetupDialog(ToolContext& context)
    : ToolDialog(IDD_CHANNEL_SETUP, context.link.State(), context.dialogInFront), context_(context) {
    OnClick(IDOK, [this] { End(IDOK); });
    OnClick(IDC_CHANNEL_SAVE, [this] {
        SaveEdits();
        FillList();
        AllowUpdate();
        selected_ = -1;
        EnableControls();
    });
    OnClick(IDC_CHANNEL_UPDATE, [this] {
        Item(IDC_CHANNEL_STATUS).SetText(win::LoadText(IDS_CHANNEL_UPDATING));
        EnableItems({IDC_CHANNEL_UPDATE, IDC_CHANNEL_TIMEBASE, IDC_CHANNEL_LIST}, false);
        ShowWorking();
        Runner().Start(*this, [this](ToolHost& host) { WriteChannelSetup(context_.link, host, model_); });
    });
    OnControl(IDC_CHANNEL_TIMEBASE, CBN_SELCHANGE, [this] { ChangeTimebase(); });
    OnControl(IDC_CHANNEL_THRESHOLD, CBN_SELCHANGE, [this] { thresholdChosen_ = true; });
    OnNotify<NMLISTVIEW>(IDC_CHANNEL_LIST, LVN_ITEMCHANGED, [this](NMLISTVIEW& change) {
        if ((change.uChanged & LVIF_STATE) == 0) return;
        const bool was = (change.uOldState & LVIS_SELECTED) != 0;
        const bool is = (change.uNewState & LVIS_SELECTED) != 0;
        if (was && !is && selected_ >= 0) {
            SaveEdits();
            AllowUpdate();
            RefreshRow(change.iItem);
            selected_ = -1;
            EnableControls();
        }
        if (is && !was) Select(change.iItem);
    });
}

ChannelWords ChannelSetupDialog::Words() const {
    return {win::LoadText(IDS_CHANNEL_ALARM_ONLY), win::LoadText(IDS_CHANNEL_DISABLED), LoadPeriodWords()};
}

void ChannelSetupDialog::OnCreate() {
    CreateAnimation(IDC_CHANNEL_ANIMATION);
    const auto list = Item<win::ListView>(IDC_CHANNEL_LIST);
    list.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    // Wide enough for their headings in the message font, at 96 DPI.
    constexpr std::pair<int, int> kColumns[] = {{IDS_CHANNEL_COLUMN_NAME, 100},
                                                {IDS_CHANNEL_COLUMN_MEMORY, 112},
                                                {IDS_CHANNEL_COLUMN_RATE, 80},
                                                {IDS_CHANNEL_COLUMN_THRESHOLD, 70},
                                                {IDS_CHANNEL_COLUMN_INDEX, 66}};
    for (const auto& [text, width] : kColumns) list.AddColumn(win::LoadText(text), win::Scaled(width));
    Runner().Start(*this, [this](ToolHost& host) { ReadChannelSetup(context_.link, host, context_.features, model_); });
}

void ChannelSetupDialog::OnCode(std::uint32_t code, std::int64_t detail) {
    using namespace channel_code;
    const auto status = Item(IDC_CHANNEL_STATUS);
    switch (code) {
        case kReading: status.SetText(win::LoadText(IDS_CHANNEL_SEARCHING)); break;
        case kNotepadProgress: status.SetText(fmt::format("{} {}", win::LoadText(IDS_NOTEPAD_BLOCK), detail)); break;
        case kRead: {
            // A logging logger's settings cannot be changed, and every field stays grey: the status line says why.
            status.SetText(model_.ReadOnly() ? win::LoadText(IDS_CHANNEL_LOCKED) : std::string());
            FillList();
            const auto timebase = Item<win::ComboBox>(IDC_CHANNEL_TIMEBASE);
            const auto flags = static_cast<std::uint8_t>(model_.features & 0xFF);
            timebase.SetEntries(RateTexts(flags, LoadPeriodWords()));
            if (const std::optional<int> index = RateIndex(model_.base.seconds, flags)) timebase.Select(*index);
            EnableItems({IDC_CHANNEL_TIMEBASE, IDC_CHANNEL_TIMEBASE_LABEL}, !model_.ReadOnly());
            ShowSuccess();
            break;
        }
        case kReadFailed:
            status.SetText(win::LoadText(IDS_CHANNEL_READ_FAILED));
            ShowFailure();
            break;
        case kWriteFailed:
            status.SetText(win::LoadText(IDS_CHANNEL_WRITE_FAILED));
            EnableItems({IDC_CHANNEL_UPDATE, IDC_CHANNEL_LIST}, true);
            EnableItems({IDC_CHANNEL_TIMEBASE}, !model_.ReadOnly());
            ShowFailure();
            break;
        case kWritten: End(IDOK); break;
        default: break;
    }
}

void ChannelSetupDialog::FillList() {
    const auto list = Item<win::ListView>(IDC_CHANNEL_LIST);
    list.Clear();
    const ChannelWords words = Words();
    for (const int channel : ListedChannels(model_)) {
        const ChannelRow row = ChannelRowOf(model_, context_.link.State().notepad, channel, words);
        list.AddRow({row.begin(), row.end()});
    }
}

void ChannelSetupDialog::RefreshRow(int row) {
    const std::vector<int> listed = ListedChannels(model_);
    if (row < 0 || static_cast<std::size_t>(row) >= listed.size()) return;
    const ChannelRow texts = ChannelRowOf(model_, context_.link.State().notepad, listed[row], Words());
    const auto list = Item<win::ListView>(IDC_CHANNEL_LIST);
    for (int column = 0; column < static_cast<int>(texts.size()); ++column) list.SetCell(row, column, texts[column]);
}

void ChannelSetupDialog::Select(int row) {
    const std::vector<int> listed = ListedChannels(model_);
    if (Runner().Busy() || row < 0 || static_cast<std::size_t>(row) >= listed.size()) return;
    selected_ = listed[row];
    const int c = selected_;
    const ByteView notepad = context_.link.State().notepad;
    const bool logs = model_.rates[c] != 0;
    const std::string name = GetToolChannelName(notepad, c, false);
    const auto nameEdit = Item<win::Edit>(IDC_CHANNEL_NAME);
    nameEdit.SetText(logs ? name : std::string());
    nameEdit.SetLimit(static_cast<int>(name.size()));
    Item(IDC_CHANNEL_INDEX).SetText(model_.HasIndex(c) && logs ? IndexText(model_.index[c]) : std::string());
    const auto rate = Item<win::ComboBox>(IDC_CHANNEL_RATE);
    rate.Clear();
    if (logs) {
        rate.SetEntries(BuildPeriodTexts(model_.base.seconds, LoadPeriodWords()));
        rate.Select(model_.rates[c] - 1);
    }
    const auto threshold = Item<win::ComboBox>(IDC_CHANNEL_THRESHOLD);
    threshold.Clear();
    if (model_.HasThreshold(c)) {
        threshold.SetEntries(ThresholdTexts(model_, notepad, c, Words()));
        threshold.Select(model_.thresholds[c]);
    }
    thresholdChosen_ = false;
    EnableControls();
}

void ChannelSetupDialog::SaveEdits() {
    if (selected_ < 0) return;
    ChannelEdits edits{.name = Item(IDC_CHANNEL_NAME).Text(),
                       .index = Item(IDC_CHANNEL_INDEX).Text(),
                       .rateEntry = Item<win::ComboBox>(IDC_CHANNEL_RATE).Selection(),
                       .thresholdEntry = std::nullopt};
    if (thresholdChosen_) edits.thresholdEntry = Item<win::ComboBox>(IDC_CHANNEL_THRESHOLD).Selection();
    SaveChannelEdits(model_, context_.link.State().notepad, selected_, edits);
}

void ChannelSetupDialog::EnableControls() {
    const int c = selected_;
    if (c < 0) {
        EnableItems({IDC_CHANNEL_NAME, IDC_CHANNEL_SAVE, IDC_CHANNEL_RATE, IDC_CHANNEL_THRESHOLD, IDC_CHANNEL_INDEX,
                     IDC_CHANNEL_NAME_LABEL, IDC_CHANNEL_RATE_LABEL, IDC_CHANNEL_THRESHOLD_LABEL,
                     IDC_CHANNEL_INDEX_LABEL, IDC_CHANNEL_GROUP},
                    false);
        Item(IDC_CHANNEL_NAME).SetText("");
        Item(IDC_CHANNEL_INDEX).SetText("");
        Item<win::ComboBox>(IDC_CHANNEL_RATE).Select(std::nullopt);
        Item<win::ComboBox>(IDC_CHANNEL_THRESHOLD).Select(std::nullopt);
        return;
    }
    const bool logs = model_.rates[c] != 0;
    const bool editable = !model_.ReadOnly();
    EnableItems({IDC_CHANNEL_NAME, IDC_CHANNEL_SAVE, IDC_CHANNEL_RATE}, editable && logs);
    EnableItems({IDC_CHANNEL_THRESHOLD, IDC_CHANNEL_THRESHOLD_LABEL}, editable && model_.HasThreshold(c));
    EnableItems({IDC_CHANNEL_INDEX, IDC_CHANNEL_INDEX_LABEL}, editable && logs && model_.HasIndex(c));
    EnableItems({IDC_CHANNEL_RATE_LABEL, IDC_CHANNEL_NAME_LABEL, IDC_CHANNEL_GROUP}, logs);
}

void ChannelSetupDialog::ChangeTimebase() {
    SaveEdits();
    const std::optional<int> chosen = Item<win::ComboBox>(IDC_CHANNEL_TIMEBASE).Selection();
    const std::vector<Period> periods = RatePeriods(static_cast<std::uint8_t>(model_.features & 0xFF));
    if (chosen && *chosen >= 0 && static_cast<std::size_t>(*chosen) < periods.size()) model_.base = periods[*chosen];
    selected_ = -1;
    FillList();
    AllowUpdate();
    EnableControls();
}

void ChannelSetupDialog::AllowUpdate() {
    if (!model_.ReadOnly()) EnableItems({IDC_CHANNEL_UPDATE}, true);
}

// The configuration send.

bool AskConfigChoice(HWND owner, ToolQuestion question) {
    int templateId = IDD_CONFIG_RESET;
    if (question == ToolQuestion::StopLoggerForConfig) templateId = IDD_CONFIG_STOP;
    if (question == ToolQuestion::LoseData) templateId = IDD_CONFIG_DATA_LEFT;
    win::Dialog choice(templateId);
    return choice.RunModal(owner) == IDOK;
}

void SendConfigFile(ToolContext& context, HWND menu) {
    const std::string folder = ReadConfigDirectory();
    const win::FilePreview preview{IDD_CONFIG_PREVIEW, IDC_CONFIG_PREVIEW, [](const std::string& path) {
                                       win::Disk disk;
                                       const std::optional<Bytes> bytes = ReadWholeFile(disk, path);
                                       return bytes ? ConfigFilePreview(*bytes) : std::string();
                                   }};
    const std::optional<std::string> path =
        win::AskFileToOpen(menu,
                           {.title = win::LoadText(IDS_CONFIG_OPEN_TITLE),
                            .filter = win::LoadText(IDS_CONFIG_FILTER) + " (*.cfg; *.k4c)|*.cfg;*.k4c",
                            .folder = folder},
                           preview);
    if (path) {
        ConfigSendDialog(context, *path).RunModal(menu);
        SaveConfigDirectory(FolderOf(*path));
    }
    ForgetToolSession(context.link.State());
}

ConfigSendDialog::ConfigSendDialog(ToolContext& context, std::string path)
    : ToolDialog(IDD_CONFIG_SEND, context.link.State(), context.dialogInFront),
      context_(context),
      path_(std::move(path)) {
    OnClick(IDC_CONFIG_STOP, [this] { End(IDOK); });
    OnClick(IDC_CONFIG_AGAIN, [this] {
        EnableItems({IDC_CONFIG_AGAIN}, false);
        ShowWorking();
        StartPass();
    });
}

void ConfigSendDialog::OnCreate() {
    CreateAnimation(IDC_CONFIG_ANIMATION);
    Item(IDC_CONFIG_TEXT).SetText(win::LoadText(IDS_CONFIG_STARTING));
    Item<win::ProgressBar>(IDC_CONFIG_BAR).SetPosition(100);
    StartPass();
}

void ConfigSendDialog::StartPass() {
    // A file changed since the last pass sends what it holds now; one removed fails the pass.
    win::Disk disk;
    file_ = LoadConfigFile(disk, path_);
    // Its prompts are owned by the window that asked for the setup.
    Runner().Start(
        *this, [this](ToolHost& host) { RunConfigPass(context_.link, host, file_, context_.features); },
        context_.setupOwner);
}

void ConfigSendDialog::ShowLineProgress(std::int64_t line) const {
    const std::uint32_t lines = file_ ? file_->lineCount : 0;
    const auto bar = Item<win::ProgressBar>(IDC_CONFIG_BAR);
    bar.SetPosition(line > 0 && lines > 0 ? static_cast<int>(std::min<std::int64_t>(100, line * 100 / lines)) : 0);
}

void ConfigSendDialog::OnCode(std::uint32_t code, std::int64_t detail) {
    using namespace config_code;
    const auto text = Item(IDC_CONFIG_TEXT);
    const auto line = [&](int what) {
        text.SetText(fmt::format("{} {} - {}", win::LoadText(IDS_CONFIG_LINE), detail, win::LoadText(what)));
    };
    switch (code) {
        case 0:
        case kVskTitle:
        case kPacketTitle:
            SetText(fmt::format("{} {}", code == kPacketTitle ? "R7204" : "VSK", win::LoadText(IDS_CONFIG_TITLE)));
            Item<win::ProgressBar>(IDC_CONFIG_BAR).SetPosition(100);
            return;
        case kWritingMemory: line(IDS_CONFIG_WRITING_MEMORY); break;
        case kReadingHeader: text.SetText(win::LoadText(IDS_CONFIG_READING_HEADER)); break;
        case kVerifying: text.SetText(win::LoadText(IDS_CONFIG_VERIFYING)); break;
        case kCheckingLogging: text.SetText(win::LoadText(IDS_CONFIG_CHECKING_LOGGING)); break;
        case kCheckingData: text.SetText(win::LoadText(IDS_CONFIG_CHECKING_DATA)); break;
        case kWritingNotepad: line(IDS_CONFIG_WRITING_NOTEPAD); break;
        case kWritingDialogNotepad: line(IDS_CONFIG_WRITING_DIALOG); break;
        case kClearing: line(IDS_CONFIG_CLEARING); break;
        case kStarting: text.SetText(win::LoadText(IDS_CONFIG_STARTING)); return;
        case kEnded: {
            const std::string result = win::LoadText(IDS_CONFIG_RESULT + static_cast<int>(detail));
            text.SetText(result.empty() || detail < 0 ? win::LoadText(IDS_CONFIG_UNKNOWN) : result);
            Item<win::ProgressBar>(IDC_CONFIG_BAR).SetPosition(100);
            Item(IDC_CONFIG_STOP).SetText(win::LoadText(IDS_CONFIG_CLOSE));
            detail == config_result::kDone ? ShowSuccess() : ShowFailure();
            EnableItems({IDC_CONFIG_AGAIN}, true);
            return;
        }
        default:
            text.SetText(win::LoadText(IDS_CONFIG_PLEASE_WAIT));
            Item<win::ProgressBar>(IDC_CONFIG_BAR).SetPosition(100);
            return;
    }
    ShowLineProgress(detail);
}

// The new ID.

std::uint16_t ResetIdDialog::Ask(HWND owner, std::uint16_t current) {
    ResetIdDialog dialog(current);
    dialog.RunModal(owner);
    return dialog.chosen_;
}

ResetIdDialog::ResetIdDialog(std::uint16_t current) : Dialog(IDD_RESET_ID), current_(current) {
    OnClick(IDC_RESET_USE_ID, [this] { UseTyped(); });
    OnClick(IDABORT, [this] { Choose(1); });
}

void ResetIdDialog::OnCreate() {
    SetIcon(IDI_TOOL);
    Item<win::Edit>(IDC_RESET_ID).SetLimit(5);
    Item(IDC_RESET_ID).SetText(fmt::format("{}", current_));
}

void ResetIdDialog::UseTyped() {
    const std::optional<std::uint32_t> id = ReadNumber(Item(IDC_RESET_ID).Text());
    if (!id || *id < 1 || *id > kHighestLoggerId) {
        win::ShowMessage(*this, win::LoadText(IDS_RESET_ID_REFUSED), win::LoadText(IDS_RESET_ID_REFUSED_CAPTION),
                         MB_OK | MB_ICONEXCLAMATION);
        Item(IDC_RESET_ID).SetText(fmt::format("{}", current_));
        return;
    }
    Choose(static_cast<std::uint16_t>(*id));
}

void ResetIdDialog::Choose(std::uint16_t id) {
    chosen_ = id;
    Close(IDOK);
}

}  // namespace qarv::comms
