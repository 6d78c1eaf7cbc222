#include "comms/tools/channel_setup.h"

#include <fmt/format.h>

#include "common/formats/notepad.h"
#include "comms/link/commands.h"
#include "comms/tools/logger_identity.h"
#include "comms/tools/logger_info.h"

namespace qarv::comms {

namespace {

constexpr std::uint16_t kTable = 0x0040;
constexpr std::uint8_t kTableSize = 37;
constexpr std::size_t kSettings = 0x10;  // Of the table.
constexpr std::size_t kControl = 0x20;
constexpr std::size_t kBaseCount = 0x21;
constexpr std::uint16_t kControlAddress = 0x0060;
constexpr std::uint16_t kBaseAddress = 0x0061;
constexpr std::uint16_t kCounters = 0x0230;
constexpr std::uint16_t kOffsets = 0xFDD0;
constexpr std::uint16_t kPointers = 0x0180;
constexpr std::uint8_t kPointersSize = 80;
constexpr std::uint32_t kIndexCarry = 0x800000;
constexpr std::uint32_t kOffsetCarry = 0x80000000;
constexpr std::uint32_t kIndexWraps = 1'000'000'000;
constexpr std::uint8_t kMainBank = 0x80;
constexpr std::uint32_t kLowerHalf = 0x8000;

bool CountsEvents(std::uint8_t type) {
    return type == 0 || type == 2;
}

std::uint16_t BigEndian(ByteView bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

std::uint32_t LittleEndian32(ByteView bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The 24-bit counter of a channel in the block at 0x0230.
std::uint32_t CounterOf(ByteView block, int channel) {
    const int half = channel / 4;
    const int place = channel % 4;
    const std::size_t low = static_cast<std::size_t>(half * 12 + place * 2);
    const std::size_t high = static_cast<std::size_t>(half * 12 + 8 + place);
    return static_cast<std::uint32_t>(block[low] | block[low + 1] << 8 | block[high] << 16);
}

float ThresholdStep(const ChannelSetupModel& model, ByteView notepad, int channel) {
    const float scale = GetNotepadFloat(notepad, channel, 4);
    return model.types[channel] == 2 ? scale : scale / 200;
}

std::string ThresholdText(const ChannelSetupModel& model, ByteView notepad, int channel, int step,
                          const ChannelWords& words) {
    if (step == 0) return words.disabled;
    return fmt::format("{:0.3f} {}", static_cast<float>(step) * ThresholdStep(model, notepad, channel),
                       GetNotepadUnits(notepad, channel));
}

bool ReadTable(Link& link, ChannelSetupModel& model) {
    const auto table = ReadLoggerMemory(link, kTable, kTableSize);
    if (!table || link.Cancelled()) return false;
    model.channelMask = 0;
    model.control = (*table)[kControl];
    model.base = IntervalOf((*table)[kBaseCount], (*table)[kBaseCount + 1]);
    for (int c = 0; c < kVskChannels; ++c) {
        const std::uint8_t settings = (*table)[kSettings + 2 * c];
        if ((settings & 0x03) == 0) continue;
        model.channelMask |= static_cast<std::uint8_t>(1 << c);
        model.types[c] = static_cast<std::uint8_t>((settings >> 1) & 7);
        model.rates[c] = (*table)[2 * c];
    }
    return true;
}

bool ReadIndexes(Link& link, ChannelSetupModel& model) {
    const auto counters = ReadLoggerMemory(link, kCounters, 24);
    if (!counters || link.Cancelled()) return false;
    const auto offsets = ReadLoggerMemory(link, kOffsets, 32);
    if (!offsets || link.Cancelled()) return false;
    for (int c = 0; c < kVskChannels; ++c) {
        if (!model.Exists(c) || !CountsEvents(model.types[c])) continue;
        IndexCounter& index = model.index[c];
        index.counter = CounterOf(*counters, c);
        const std::uint32_t stored = LittleEndian32(*offsets, static_cast<std::size_t>(4 * c));
        index.offset = stored & ~kOffsetCarry;
        // The counter has passed its top bit since the offset was written.
        if ((stored & kOffsetCarry) != 0 && (index.counter & kIndexCarry) == 0) index.offset += 1U << 24;
        index.carry = index.counter & kIndexCarry;
        if (index.offset > kLargestIndex) index.offset -= kIndexWraps;
    }
    return true;
}

bool ReadMemoryUse(Link& link, ChannelSetupModel& model) {
    const auto pointers = ReadLoggerMemory(link, kPointers, kPointersSize);
    if (!pointers || link.Cancelled()) return false;
    const auto bank = [&](int c) {
        return (model.features & kBankFeature) != 0 ? (*pointers)[0x40 + 2 * c] : kMainBank;
    };
    const auto end = [&](int c) { return BigEndian(*pointers, static_cast<std::size_t>(0x30 + 2 * c)); };
    for (int c = 0; c < kVskChannels; ++c) {
        model.thresholds[c] = (*pointers)[2 * c];
        if (!model.Exists(c)) continue;
        const std::int64_t start = BigEndian(*pointers, static_cast<std::size_t>(0x10 + 2 * c));
        const std::int64_t current = BigEndian(*pointers, static_cast<std::size_t>(0x20 + 2 * c));
        std::int64_t size = end(c);
        if (c == 0 && (bank(0) & 0x80) != 0) size -= kLowerHalf;
        if (c > 0 && bank(c) == bank(c - 1)) size -= end(c - 1);
        std::int64_t used = current - start;
        if (used < 0) used += size;
        // A pointer past the end of its area would wrap the unsigned figures round to thousands of millions of bytes:
        // neither is shown below 0.
        model.used[c] = static_cast<std::uint32_t>(std::max<std::int64_t>(used, 0));
        model.left[c] = static_cast<std::uint32_t>(std::max<std::int64_t>(size - used, 0));
    }
    return true;
}

// Over a name field that is there, with a name of the field's length: such a write always takes.
void WriteNameOverItsField(Bytes& notepad, int channel, const std::string& name) {
    std::ignore = SetNotepadChannelName(notepad, channel, name, false);
}

}  // namespace

bool ChannelSetupModel::HasThreshold(int channel) const {
    const std::uint8_t type = types[channel];
    return (features & kThresholdFeature) != 0 && type >= 2 && type <= 4;
}

bool ChannelSetupModel::HasIndex(int channel) const {
    return (features & kIndexFeature) != 0 && CountsEvents(types[channel]);
}

std::string IndexText(const IndexCounter& index) {
    const std::string text = fmt::format("{:09}", static_cast<std::uint64_t>(index.offset) + index.counter);
    return text.substr(text.size() - 9);
}

std::uint32_t IndexOffsetFor(std::uint32_t value, std::uint32_t counter) {
    value = std::min(value, kLargestIndex);
    return value >= counter ? value - counter : value + kIndexWraps - counter;
}

std::vector<int> ListedChannels(const ChannelSetupModel& model) {
    std::vector<int> listed;
    for (int c = 0; c < kVskChannels; ++c) {
        if (model.Exists(c)) listed.push_back(c);
    }
    return listed;
}

ChannelRow ChannelRowOf(const ChannelSetupModel& model, ByteView notepad, int channel, const ChannelWords& words) {
    ChannelRow row;
    const std::uint8_t rate = model.rates[channel];
    row[0] = GetToolChannelName(notepad, channel, false);
    const bool holdsData = rate != 0 && (model.used[channel] != 0 || model.left[channel] != 0);
    row[1] = holdsData ? fmt::format("{}, {}", model.used[channel], model.left[channel]) : words.alarmOnly;
    row[2] = rate == 0 ? std::string() : FormatPeriod(rate * model.base.seconds, words.periods);
    if (model.HasThreshold(channel)) row[3] = ThresholdText(model, notepad, channel, model.thresholds[channel], words);
    row[4] = model.HasIndex(channel) ? IndexText(model.index[channel]) : std::string(" ");
    return row;
}

std::vector<std::string> ThresholdTexts(const ChannelSetupModel& model, ByteView notepad, int channel,
                                        const ChannelWords& words) {
    std::vector<std::string> texts;
    for (int step = 0; step <= 255; ++step) texts.push_back(ThresholdText(model, notepad, channel, step, words));
    return texts;
}

void SaveChannelEdits(ChannelSetupModel& model, Bytes& notepad, int channel, const ChannelEdits& edits) {
    if (channel < 0 || channel >= kVskChannels) return;
    if (model.rates[channel] != 0) {
        const auto field = GetNotepadField(notepad, ChannelRecordNumber(channel), 2);
        if (field && !field->text.empty()) {
            std::string name = edits.name.substr(0, field->text.size());
            name.resize(field->text.size(), ' ');
            // A '\' would split the record's fields, and a '!' ending the record the notepad itself.
            std::ranges::replace(name, '\\', ' ');
            const bool lastField = !GetNotepadField(notepad, ChannelRecordNumber(channel), 3);
            if (lastField && name.back() == '!') name.back() = ' ';
            WriteNameOverItsField(notepad, channel, name);
        }
        if (model.HasIndex(channel)) {
            std::uint32_t value = 0;
            for (const char digit : edits.index) {
                if (digit < '0' || digit > '9') {
                    value = 0;
                    break;
                }
                value = std::min<std::uint64_t>(value * 10ULL + static_cast<std::uint32_t>(digit - '0'), kLargestIndex);
            }
            model.index[channel].offset = IndexOffsetFor(value, model.index[channel].counter);
        }
        if (edits.rateEntry && *edits.rateEntry >= 0 && *edits.rateEntry < 255) {
            model.rates[channel] = static_cast<std::uint8_t>(*edits.rateEntry + 1);
        }
    }
    if (edits.thresholdEntry && *edits.thresholdEntry >= 0 && *edits.thresholdEntry <= 255) {
        model.thresholds[channel] = static_cast<std::uint8_t>(*edits.thresholdEntry);
    }
}

void ReadChannelSetup(Link& link, ToolHost& host, const FeatureLookup& features, ChannelSetupModel& model) {
    CommsState& state = link.State();
    state.wakeNeeded = true;
    state.cancelRequested = false;
    host.Post(channel_code::kReading);
    const auto fail = [&] {
        EndLoggerSession(link);
        host.Post(channel_code::kReadFailed);
    };
    // Without the logger's identity the dialog would wait for ever: it is told, as of any failed read.
    const std::optional<LoggerFeatures> known = IdentifyLogger(link, features);
    if (!known) return fail();
    model.features = known->features;
    if (!ReadTable(link, model)) return fail();
    if (!ReadNotepad(link) || link.Cancelled()) return fail();
    if ((model.features & kIndexFeature) != 0 && !ReadIndexes(link, model)) return fail();
    if (!ReadMemoryUse(link, model)) return fail();
    EndLoggerSession(link);
    host.Post(channel_code::kRead);
}

void WriteChannelSetup(Link& link, ToolHost& host, const ChannelSetupModel& model) {
    CommsState& state = link.State();
    state.wakeNeeded = true;
    state.cancelRequested = false;
    const bool writing = (model.control & 0x80) != 0;
    if (writing) {
        const std::uint8_t cleared[] = {static_cast<std::uint8_t>(model.control & 0x7F)};
        if (!WriteLoggerMemory(link, kControlAddress, cleared)) return host.Post(channel_code::kWriteFailed);
    }
    const auto written = [&] {
        const std::uint8_t base[] = {model.base.count, model.base.unit};
        if (!WriteLoggerMemory(link, kBaseAddress, base)) return false;
        for (const int c : ListedChannels(model)) {
            const std::uint8_t rate[] = {model.rates[c]};
            if (!WriteLoggerMemory(link, static_cast<std::uint16_t>(kTable + 2 * c), rate)) return false;
        }
        if (!WriteNotepad(link)) return false;
        // Without index counters the logger never reads the offsets: they are left alone.
        if ((model.features & kIndexFeature) != 0) {
            Bytes offsets;
            for (const IndexCounter& index : model.index) {
                const std::uint32_t value = index.offset | (index.carry != 0 ? kOffsetCarry : 0);
                for (int shift = 0; shift < 32; shift += 8)
                    offsets.push_back(static_cast<std::uint8_t>(value >> shift));
            }
            if (!WriteLoggerMemory(link, kOffsets, offsets)) return false;
        }
        for (const int c : ListedChannels(model)) {
            const std::uint8_t threshold[] = {model.thresholds[c]};
            if (!WriteLoggerMemory(link, static_cast<std::uint16_t>(kPointers + 2 * c), threshold)) return false;
        }
        if (writing) {
            const std::uint8_t restored[] = {model.control};
            if (!WriteLoggerMemory(link, kControlAddress, restored)) return false;
        }
        return true;
    }();
    EndLoggerSession(link);
    host.Post(written ? channel_code::kWritten : channel_code::kWriteFailed);
}

}  // namespace qarv::comms
