#include "comms/tools/live_readings.h"

#include "common/base/text.h"
#include "comms/files/channel_notepad.h"
#include "comms/link/commands.h"
#include "comms/tools/logger_identity.h"
#include "comms/tools/logger_info.h"

namespace qarv::comms {

namespace {

using namespace live_type;
using namespace live_code;

constexpr std::uint16_t kTable = 0x0040;
constexpr std::uint8_t kTableSize = 35;
constexpr std::size_t kDividers = 0x01;  // Of the table, every second byte from here.
constexpr std::size_t kSettings = 0x10;
constexpr std::size_t kControl = 0x20;
constexpr std::size_t kBaseCount = 0x21;
constexpr std::size_t kBaseUnit = 0x22;
constexpr std::uint16_t kShaftBytes = 0x0050;  // Position parts at 0x51, 0x53 and 0x55.
constexpr std::uint8_t kShaftSize = 7;
constexpr std::uint16_t kControlAddress = 0x0060;
constexpr std::uint16_t kByte6B = 0x006B;
constexpr std::uint16_t kByte6C = 0x006C;
constexpr std::uint16_t kLastLogged = 0x00A2;
constexpr std::uint16_t kTotals = 0x00B2;
constexpr int kChannelsWithTotals = 2;
constexpr std::uint8_t kNoValue = 0xFF;  // First byte of a count not logged yet.
constexpr std::int64_t kTotalDivided = 20;

constexpr char kBell = 7;
constexpr std::size_t kAnswerDigits = 4;
constexpr Milliseconds kBetweenCharacters = 200ms;
constexpr Milliseconds kAnswerWait = 30000ms;
constexpr Milliseconds kPulseWait = 30000ms;
constexpr Milliseconds kEchoWait = 2000ms;
constexpr Milliseconds kPulseWindow = 5000ms;

// The logger's counts of more than a byte: a shaft's position and a channel's total.
std::uint32_t FromSevenBitParts(std::uint8_t high, std::uint8_t middle, std::uint8_t low) {
    return (std::uint32_t{high} << 14) + (std::uint32_t{middle} << 7) + low;
}

// Takes the logger out of its sleep into terminal mode, where it reads its inputs on request.
void WakeForLiveReadings(Link& link) {
    link.PurgePort();
    link.WriteAheadOfReply("\r");
    link.Pause(200ms);
    link.WriteAheadOfReply("C");
    link.Pause(200ms);
    link.PurgePort();
}

// The logger echoes a request before the pulses that answer it: what it echoed is of no interest.
void PassOverEcho(Link& link) {
    std::ignore = link.PortReadTimed(2, kBetweenCharacters, kEchoWait);
    link.PurgePort();
}

std::string RequestFor(int channel) {
    return Sprintf("I%u\r", static_cast<unsigned>(channel + 1));
}

// Four hex digits, and one more after a leading CR, so that no digit is lost.
std::string ReadTerminalAnswer(Link& link) {
    Bytes answer = link.PortReadTimed(kAnswerDigits, kBetweenCharacters, kAnswerWait);
    if (!answer.empty() && answer.front() == '\r') {
        while (answer.size() < kAnswerDigits + 1) {
            const Bytes more =
                link.PortReadTimed(kAnswerDigits + 1 - answer.size(), kBetweenCharacters, kBetweenCharacters);
            if (more.empty()) break;
            answer.insert(answer.end(), more.begin(), more.end());
        }
    }
    return std::string(AsText(answer));
}

class LiveReading {
public:
    LiveReading(Link& link, ToolHost& host, LiveInputModel& model, const LiveWords& words)
        : link_(link), state_(link.State()), host_(host), model_(model), words_(words), c_(model.channel) {}

    std::int64_t Run() {
        state_.wakeNeeded = true;
        state_.cancelRequested = false;
        host_.Post(kReadingInput);
        model_.channelText =
            EscapeKeyMarks(GetToolChannelName(state_.notepad, c_, true)) +
            Sprintf(words_.channelOf, static_cast<unsigned>(c_ + 1), static_cast<unsigned>(model_.channelCount));
        host_.Post(kChannelNamed);
        state_.requests.Reset(0);

        if (!ReadByteBefore()) return Failed();
        if (Stopped()) return live_end::kStopped;
        model_.type = (model_.control & live_bits::kAllShafts) != 0
                          ? kShaft
                          : static_cast<std::uint8_t>((model_.settings[c_] >> 1) & 7);
        if (model_.type == kShaft && !ReadShaftPosition()) return Failed();
        if (Stopped()) return live_end::kStopped;
        divider_ = model_.type == kFrequency ? model_.dividers[c_] : 0;
        const auto scaling = LoadInputScaling(state_.notepad, c_, model_.type, divider_);
        if (!scaling) return live_end::kCommsError;
        model_.scaling = *scaling;
        model_.setAllowed = model_.scaling.editableWidth != 0 && !model_.FromMemory() && model_.type >= kFrequency;

        switch (model_.type) {
            case kShaft:
                model_.current = ScaleInputRaw(model_.scaling, kShaft, model_.shaftPosition);
                host_.Post(kCurrentValue, 1);
                return live_end::kDone;
            case kState:
            case kFrequency:
            case kVoltage:
            case kAnalogue: return model_.FromMemory() ? LastLoggedValue() : TerminalValue();
            case kEvent:
            case kCount: return CountPulses();
            default: return live_end::kDone;
        }
    }

private:
    [[nodiscard]] bool Stopped() const { return model_.stop; }

    std::int64_t Failed() {
        EndLoggerSession(link_);
        return live_end::kCommsError;
    }

    // Some inputs need a byte of the logger read first; p is 0 when none was.
    bool ReadByteBefore() {
        const std::uint8_t settings = model_.settings[c_];
        std::uint16_t address = 0;
        if ((settings & live_bits::kReadsByte6B) != 0) {
            address = kByte6B;
        } else if ((settings & live_bits::kReadsByte6C) != 0) {
            address = kByte6C;
        } else {
            return true;
        }
        const auto byte = ReadLoggerMemory(link_, address, 1);
        if (!byte) return false;
        p_ = (*byte)[0];
        EndLoggerSession(link_);
        state_.wakeNeeded = true;
        return true;
    }

    bool ReadShaftPosition() {
        const auto bytes = ReadLoggerMemory(link_, kShaftBytes, kShaftSize);
        if (!bytes) return false;
        model_.shaftPosition = FromSevenBitParts((*bytes)[1], (*bytes)[3], (*bytes)[5]);
        EndLoggerSession(link_);
        state_.wakeNeeded = true;
        return true;
    }

    std::int64_t LastLoggedValue() {
        state_.wakeNeeded = true;
        const auto bytes = ReadLoggerMemory(link_, static_cast<std::uint16_t>(kLastLogged + 2 * c_), 2);
        if (!bytes) return Failed();
        const bool analogue = model_.type == kVoltage || model_.type == kAnalogue;
        const std::uint32_t raw = analogue ? (*bytes)[1] : (std::uint32_t{(*bytes)[0]} << 7) + (*bytes)[1];
        model_.lastLogged = ScaleInputRaw(model_.scaling, model_.type, raw);
        EndLoggerSession(link_);
        host_.Post(kLastLoggedValue, 1);
        return live_end::kDone;
    }

    std::int64_t TerminalValue() {
        link_.Pause(500ms);
        WakeForLiveReadings(link_);
        link_.Pause(150ms);
        link_.PurgePort();
        link_.WriteAheadOfReply(RequestFor(c_));
        link_.Pause(200ms);
        if (model_.type != kState && divider_ + p_ > 0) host_.Post(kTotalNotAvailable, kTotalDivided);
        const auto raw = TerminalRaw(ReadTerminalAnswer(link_));
        if (!raw) {
            SendRawQuit(link_);
            return live_end::kCommsError;
        }
        link_.WriteParting("\r");
        model_.current = ScaleInputRaw(model_.scaling, model_.type, *raw);
        host_.Post(kCurrentValue, 1);
        SendRawQuit(link_);
        link_.Pause(200ms);
        return live_end::kDone;
    }

    std::int64_t CountPulses() {
        if (const auto ended = CountsFromMemory()) return *ended;
        if (Stopped()) return live_end::kStopped;
        return PulsesOnTheLine();
    }

    // While the logger logs, a count input shows its last logged rate, and channels 0 and 1 their totals.
    std::optional<std::int64_t> CountsFromMemory() {
        if (!model_.FromMemory()) return std::nullopt;
        bool read = false;
        bool notLoggedYet = false;
        if (model_.type == kCount) {
            state_.wakeNeeded = true;
            const auto bytes = ReadLoggerMemory(link_, static_cast<std::uint16_t>(kLastLogged + 2 * c_), 2);
            if (!bytes) return Failed();
            read = true;
            const std::uint8_t first = (*bytes)[0];
            if (first == kNoValue) {
                notLoggedYet = true;
                host_.Post(kTotalNotAvailable, 0);
            } else {
                auto count = static_cast<std::int32_t>(((first & 0x7F) << 7) + (*bytes)[1]);
                if ((first & 0x80) != 0) count = -count;
                const auto interval = static_cast<float>(model_.rates[c_]) * static_cast<float>(model_.base.seconds);
                model_.lastLogged = PulseRateValue(model_.scaling, count, interval * 1000,
                                                   static_cast<float>(model_.scaling.ratePeriod));
                shownFromMemory_ = true;
                host_.Post(kLastLoggedRate);
            }
        }
        if (c_ < kChannelsWithTotals && model_.scaling.rateText) {
            if (notLoggedYet) {
                host_.Post(kTotalNotAvailable, 0);
            } else {
                const auto bytes = ReadLoggerMemory(link_, static_cast<std::uint16_t>(kTotals + 3 * c_), 3);
                if (!bytes) return Failed();
                read = true;
                model_.total = ScaleInputRaw(model_.scaling, model_.type,
                                             FromSevenBitParts((*bytes)[0], (*bytes)[1], (*bytes)[2]));
                shownFromMemory_ = true;
                host_.Post(kTotal);
            }
        }
        if (read) EndLoggerSession(link_);
        return std::nullopt;
    }

    // The logger echoes each pulse: BEL counts up, '-' down. Each window of more than five seconds gives a rate.
    std::int64_t PulsesOnTheLine() {
        link_.Pause(200ms);
        WakeForLiveReadings(link_);
        host_.Post(kWaitingForPulses);
        link_.WriteAheadOfReply(RequestFor(c_));
        PassOverEcho(link_);
        int seen = 0;
        Milliseconds windowStart{};
        bool shownRate = false;
        while (!link_.Cancelled()) {
            const Bytes got = link_.PortReadTimed(1, kPulseWait, kPulseWait);
            if (got.empty()) {
                if (link_.Cancelled()) break;
                host_.Post(kPulsesEnded, seen >= 2 ? 1 : 0);
                SendRawQuit(link_);
                return live_end::kDone;
            }
            const Milliseconds now = link_.Time().Ticks();
            int direction = 0;
            if (got[0] == kBell || got[0] == '-') {
                host_.Post(kPulse);
                direction = got[0] == kBell ? 1 : -1;
            }
            if (seen == 0) windowStart = now;
            ++seen;
            const Milliseconds elapsed = now - windowStart;
            if (elapsed > kPulseWindow) {
                const float interval = static_cast<float>(elapsed.count()) / static_cast<float>(seen - 1);
                model_.current =
                    PulseRateValue(model_.scaling, direction, interval, static_cast<float>(model_.scaling.ratePeriod));
                host_.Post(kPulseRate);
                shownRate = true;
                seen = 0;
            }
        }
        if (!shownRate && !shownFromMemory_) host_.Post(kPulsesEnded, seen >= 2 ? 1 : 0);
        link_.WriteParting("\r");
        SendRawQuit(link_);
        return live_end::kDone;
    }

    Link& link_;
    CommsState& state_;
    ToolHost& host_;
    LiveInputModel& model_;
    const LiveWords& words_;
    int c_;
    std::uint8_t p_ = 0;
    std::uint8_t divider_ = 0;
    bool shownFromMemory_ = false;
};

// Settings and notepad, or a failure: the session is ended either way.
std::int64_t ReadSettings(Link& link, ToolHost& host, const FeatureLookup& features, LiveInputModel& model) {
    const auto ended = [&](std::int64_t how) {
        EndLoggerSession(link);
        return how;
    };
    // Without the logger's identity the dialog would wait for ever: it is told, as of any failed read.
    if (!IdentifyLogger(link, features)) return ended(live_end::kCommsError);

    model.channelMask = 0;
    model.channelCount = 0;
    const auto table = ReadLoggerMemory(link, kTable, kTableSize);
    if (!table) return ended(live_end::kCommsError);
    if (model.stop || link.Cancelled()) return ended(live_end::kStopped);
    for (int c = 0; c < kVskChannels; ++c) {
        model.rates[c] = (*table)[2 * c];
        model.dividers[c] = (*table)[kDividers + 2 * c];
        model.settings[c] = (*table)[kSettings + 2 * c];
        if ((model.settings[c] & live_bits::kExists) == 0) continue;
        model.channelMask |= static_cast<std::uint8_t>(1 << c);
        ++model.channelCount;
    }
    model.shaftPosition = FromSevenBitParts((*table)[0x11], (*table)[0x13], (*table)[0x15]);
    model.control = (*table)[kControl];
    model.base = IntervalOf((*table)[kBaseCount], (*table)[kBaseUnit]);

    host.Post(kReadingNotepad);
    if (model.stop || link.Cancelled()) return ended(live_end::kStopped);
    if (!ReadNotepad(link)) return ended(live_end::kCommsError);
    return ended(model.stop ? live_end::kStopped : live_end::kSettingsDone);
}

}  // namespace

int NextLiveChannel(const LiveInputModel& model, int from, bool upwards) {
    for (int step = 1; step <= kVskChannels; ++step) {
        const int c = (from + (upwards ? step : kVskChannels - step)) % kVskChannels;
        if (model.Exists(c)) return c;
    }
    return from;
}

std::optional<int> FirstLiveChannel(const LiveInputModel& model) {
    for (int c = 0; c < kVskChannels; ++c) {
        if (model.Exists(c)) return c;
    }
    return std::nullopt;
}

void ReadInputSettings(Link& link, ToolHost& host, const FeatureLookup& features, LiveInputModel& model) {
    CommsState& state = link.State();
    state.wakeNeeded = true;
    state.cancelRequested = false;
    model.stop = false;
    host.Post(kReadingSettings);
    const std::int64_t how = ReadSettings(link, host, features, model);
    host.Post(how == live_end::kSettingsDone ? kSettingsRead : kEnded, how);
}

void RunLiveReading(Link& link, ToolHost& host, LiveInputModel& model, const LiveWords& words) {
    const std::int64_t how = LiveReading(link, host, model, words).Run();
    if (!model.stop) host.Post(kEnded, how);
}

void WriteInputValues(Link& link, ToolHost& host, const LiveInputModel& model) {
    CommsState& state = link.State();
    state.wakeNeeded = true;
    state.cancelRequested = false;
    const auto written = [&] {
        if (!WriteNotepad(link)) return false;
        if (model.type != kShaft) return true;
        // The new value is the shaft's offset: its count starts again from 0, with the logger's bit 7 cleared
        // around the writes and set after them.
        const auto control = ReadLoggerMemory(link, kControlAddress, 1);
        if (!control) return false;
        const std::uint8_t cleared[] = {static_cast<std::uint8_t>((*control)[0] & ~live_bits::kAllShafts)};
        const std::uint8_t zero[] = {0};
        const std::uint8_t set[] = {static_cast<std::uint8_t>((*control)[0] | live_bits::kAllShafts)};
        return WriteLoggerMemory(link, kControlAddress, cleared) && WriteLoggerMemory(link, kShaftBytes + 1, zero) &&
               WriteLoggerMemory(link, kShaftBytes + 3, zero) && WriteLoggerMemory(link, kShaftBytes + 5, zero) &&
               WriteLoggerMemory(link, kControlAddress, set);
    }();
    EndLoggerSession(link);
    host.Post(written ? kWritten : kWriteFailed);
}

}  // namespace qarv::comms
