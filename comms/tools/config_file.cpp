#include "comms/tools/config_file.h"

#include <algorithm>
#include <span>

#include "common/base/path.h"
#include "common/base/text.h"
#include "comms/link/commands.h"
#include "comms/link/detection.h"

namespace qarv::comms {

namespace {

using namespace config_result;

constexpr std::size_t kLongestLine = 99;
constexpr std::size_t kLongestField = 9;  // Of the logger type and of the version.
constexpr std::size_t kComparedNameLength = 11;
constexpr std::size_t kLongestPreview = 500;
constexpr std::size_t kLongestBlock = 255;
constexpr std::size_t kLongestClear = 200;
constexpr std::uint16_t kStatus = 96;
constexpr std::uint8_t kKeptStatusBits = 0x4B;  // What a memory block cannot change in the status byte.
constexpr std::uint16_t kDataLeft = 65023;
constexpr std::uint16_t kMemorySizeByte = 465;
constexpr std::uint32_t kMemorySizeFeature = 0x200;
constexpr std::uint8_t kAnyAddress = 254;
constexpr std::uint16_t kTableSelect = 0;
constexpr std::uint16_t kVersion = 11;
constexpr std::uint16_t kControl = 22;
constexpr std::size_t kDataByte = 6;  // Of a packet reply, after ID, command, address and count.
constexpr int kLowestResetVersion = 480;

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
    return c <= '9' ? c - '0' : c - 'A' + 10;
}

// Skips what is not a hex digit, then reads up to `digits` of them. None when there are none.
std::optional<std::uint32_t> ParseHexField(std::string_view text, std::size_t& at, int digits) {
    while (at < text.size() && !IsHex(text[at])) ++at;
    if (at >= text.size()) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < digits && at < text.size() && IsHex(text[at]); ++i) value = value * 16 + HexValue(text[at++]);
    return value;
}

// The leading decimal digits from that place; 0 without any.
std::uint32_t ParseDecimalField(std::string_view text, std::size_t at) {
    std::uint32_t value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && value < 100000) {
        value = value * 10 + static_cast<std::uint32_t>(text[at++] - '0');
    }
    return value;
}

std::string UpperStart(std::string_view text) {
    std::string upper(text);
    for (std::size_t i = 0; i < std::min(upper.size(), kComparedNameLength); ++i) {
        if (upper[i] >= 'a' && upper[i] <= 'z') upper[i] = static_cast<char>(upper[i] - 'a' + 'A');
    }
    return upper;
}

// "a.bc" as the number abc.
std::optional<int> VersionNumber(std::string_view text) {
    if (text.size() < 4 || text[1] != '.') return std::nullopt;
    for (const std::size_t i : {0, 2, 3}) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    }
    return (text[0] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
}

struct VersionLine {
    std::string type;
    std::string version;
    std::uint32_t memoryK = 0;
};

// Type, a blank, the version; then perhaps a comma or blanks and the memory size in K. None without a blank. A
// packet file's version may list versions with commas.
std::optional<VersionLine> ParseVersionLine(std::string_view line, bool& tooLong, bool commaEnds = true) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    VersionLine parsed;
    parsed.type = std::string(line.substr(0, std::min(blank, kLongestField)));
    std::size_t at = blank + 1;
    std::size_t end = at;
    while (end < line.size() && line[end] != ' ' && (line[end] != ',' || !commaEnds)) ++end;
    tooLong = end - at > kLongestField;
    parsed.version = std::string(line.substr(at, end - at));
    if (end < line.size() && line[end] == ',') ++end;
    while (end < line.size() && line[end] == ' ') ++end;
    std::size_t digits = end;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    if (digits > end && digits < line.size() && (line[digits] == 'k' || line[digits] == 'K')) {
        parsed.memoryK = ParseDecimalField(line, end);
    }
    return parsed;
}

// Reads the file's lines in turn; the number of the line last read is its place from 1.
class LineCursor {
public:
    explicit LineCursor(const ConfigFile& file) : file_(file) {}
    [[nodiscard]] const std::string* Next() {
        if (next_ >= file_.lines.size()) return nullptr;
        return &file_.lines[next_++];
    }
    [[nodiscard]] std::uint32_t Number() const { return static_cast<std::uint32_t>(next_); }

private:
    const ConfigFile& file_;
    std::size_t next_ = 0;
};

// A line that says something, and is too long to have been read whole, spoils the file before any write.
bool HasOverlongLine(const ConfigFile& file, std::string_view comments) {
    return std::ranges::any_of(file.lines, [&](const std::string& line) {
        return line.size() > kLongestLine && (line.empty() || comments.find(line[0]) == std::string_view::npos);
    });
}

bool IsEnd(const std::string& line) {
    return line == "END";
}

// A VSK pass, after the file's header; every exchange that fails ends it with its code.
class VskSender {
public:
    VskSender(Link& link, ToolHost& host, const ConfigFile& file, const FeatureLookup& features)
        : link_(link), state_(link.State()), host_(host), file_(file), lines_(file), features_(features) {}

    int Run() {
        using namespace config_code;
        host_.Post(kVskTitle);
        const std::string* name = lines_.Next();
        if (name == nullptr) return kPrematureEnd;
        if (UpperStart(*name) != UpperStart(file_.stem)) return kIncompatibleFile;
        host_.Post(kReadingHeader, 1);
        const std::string* line = nullptr;
        do {
            line = lines_.Next();
            if (line == nullptr) return kPrematureEnd;
        } while (line->starts_with('*'));
        if (HasOverlongLine(file_, "*")) return kReadError;
        bool tooLong = false;
        const std::optional<VersionLine> version = ParseVersionLine(*line, tooLong);
        if (!version) return kNoVersion;
        if (tooLong) return kWrongVersion;
        state_.wakeNeeded = true;
        host_.Post(kVerifying, lines_.Number());
        if (const int checked = CheckLogger(*version); checked != kDone) return checked;
        if (const int prepared = Prepare(); prepared != kDone) return prepared;
        if (const int sent = SendActions(); sent != kDone) return sent;
        if (state_.idText == "C343" && !FixC343Register(link_, false)) return kWriteFailed;
        return kDone;
    }

private:
    int CheckLogger(const VersionLine& version) {
        const std::uint8_t command[] = {'V'};
        const auto id = SendAsciiCommand(link_, command);
        if (!id || id->size() < 4) return kNoLoggerVersion;
        state_.idText.assign(id->begin(), id->begin() + 4);
        const LoggerFeatures known = features_ ? features_(state_.idText) : LoggerFeatures{};
        state_.features = known.features;
        state_.deviceName = known.deviceName;
        const std::optional<int> logger = VersionNumber(state_.idText.substr(1, 1) + "." + state_.idText.substr(2));
        state_.versionNumber = static_cast<std::uint16_t>(logger.value_or(0));

        const char letter = state_.idText[0];
        const bool modulo = version.type.find("Modulo") != std::string::npos;
        // A line that starts with its blank names no type, and so suits no logger.
        if (modulo ? letter != 'R' : version.type.empty() || letter != version.type.front()) return kWrongType;
        const std::optional<int> wanted = VersionNumber(version.version);
        if (!wanted || !logger) return kWrongVersion;
        const char fileMajor = version.version[0];
        const char loggerMajor = state_.idText[1];
        // A fourth-generation GSM logger takes the files of the third.
        const bool newerGsm = (letter == 'C' || letter == 'N') && loggerMajor == '4' && fileMajor == '3';
        if (loggerMajor != fileMajor && !newerGsm) return kWrongType;
        if (*logger < *wanted) return kWrongVersion;

        if (version.memoryK > 0) {
            std::uint32_t limit = 32;
            if ((state_.features & kMemorySizeFeature) != 0) {
                const auto memory = ReadLoggerMemory(link_, kMemorySizeByte, 1);
                if (!memory) return kNoMemorySize;
                if ((*memory)[0] > 0) limit = (*memory)[0] * 64U;
            }
            if (version.memoryK > limit) return kMemoryTooSmall;
        }
        return kDone;
    }

    int Prepare() {
        host_.Post(config_code::kCheckingLogging);
        const auto status = ReadLoggerMemory(link_, kStatus, 1);
        if (!status) return kNoStatus;
        status_ = (*status)[0];
        if ((status_ & 1) != 0) {
            status_ &= static_cast<std::uint8_t>(~1);
            if (!host_.Ask(ToolQuestion::StopLoggerForConfig)) return kLogging;
            const std::uint8_t stop[] = {'O', 0};
            if (!SendAsciiCommand(link_, stop)) return kLogging;
        }
        host_.Post(config_code::kCheckingData);
        const auto left = ReadLoggerMemory(link_, kDataLeft, 1);
        if (!left) return kNoDataLeft;
        if ((*left)[0] > 0 && !host_.Ask(ToolQuestion::LoseData)) return kExited;
        if ((status_ & 0x80) != 0) {
            status_ &= 0x7F;
            const std::uint8_t cleared[] = {status_};
            if (!WriteLoggerMemory(link_, kStatus, cleared)) return kWriteFailed;
        }
        const std::uint8_t none[] = {0};
        if (!WriteLoggerMemory(link_, kDataLeft, none)) return kWriteFailed;
        return kDone;
    }

    int SendActions() {
        while (const std::string* line = lines_.Next()) {
            if (IsEnd(*line)) break;
            const char command = line->empty() ? '\0' : line->front();
            int result = kDone;
            switch (command) {
                case '*': break;
                case 'M': result = WriteBlock(*line); break;
                case 'W':
                case 'A': result = WriteNotepadLine(command == 'W'); break;
                case 'w': result = WriteDialogLine(*line); break;
                default: return kUnknownCommand;
            }
            if (result != kDone) return result;
        }
        return kDone;
    }

    int WriteBlock(const std::string& line) {
        host_.Post(config_code::kWritingMemory, lines_.Number());
        std::size_t at = 1;
        const std::optional<std::uint32_t> address = ParseHexField(line, at, 4);
        const std::string* data = lines_.Next();
        if (!address || data == nullptr) return kReadError;
        Bytes block;
        at = 0;
        while (block.size() < kLongestBlock) {
            const std::optional<std::uint32_t> byte = ParseHexField(*data, at, 2);
            if (!byte) break;
            block.push_back(static_cast<std::uint8_t>(*byte));
        }
        if (block.empty()) return kReadError;
        if (*address <= kStatus && kStatus < *address + block.size()) {
            std::uint8_t& status = block[kStatus - *address];
            status = static_cast<std::uint8_t>((status_ & kKeptStatusBits) | (status & ~kKeptStatusBits));
        }
        return WriteLoggerMemory(link_, static_cast<std::uint16_t>(*address), block) ? kDone : kWriteFailed;
    }

    int WriteNotepadLine(bool first) {
        host_.Post(config_code::kWritingNotepad, lines_.Number());
        notepadLine_ = first ? 0 : notepadLine_ + 1;
        const std::string* text = lines_.Next();
        if (text == nullptr) return kPrematureEnd;
        Bytes command{'W', static_cast<std::uint8_t>(notepadLine_)};
        Append(command, AsBytes(*text));
        command.push_back('\r');
        return SendAsciiCommand(link_, command) ? kDone : kNotepadFailed;
    }

    int WriteDialogLine(const std::string& line) {
        host_.Post(config_code::kWritingDialogNotepad, lines_.Number());
        const std::uint32_t device = ParseDecimalField(line, 1);
        const std::uint32_t index = ParseDecimalField(line, 4);
        if (device == 0) return kParameterMissing;
        const std::string* text = lines_.Next();
        if (text == nullptr) return kPrematureEnd;
        state_.loggerAddress = static_cast<std::uint8_t>(device);
        Bytes command{'w', static_cast<std::uint8_t>(index)};
        Append(command, AsBytes(*text));
        command.push_back('\r');
        const bool sent = SendAsciiCommand(link_, command).has_value();
        // Further commands go to whichever logger is on the cable.
        state_.loggerAddress = kAnyAddress;
        return sent ? kDone : kDialogNotepadFailed;
    }

    Link& link_;
    CommsState& state_;
    ToolHost& host_;
    const ConfigFile& file_;
    LineCursor lines_;
    const FeatureLookup& features_;
    std::uint8_t status_ = 0;
    int notepadLine_ = 0;
};

// Whether the logger's version is among those that a packet file names.
bool VersionFits(std::string_view spec, int logger) {
    const std::optional<int> first = VersionNumber(spec);
    if (!first) return false;
    if (spec.size() == 4) return logger == *first;
    switch (spec[4]) {
        case '+': return logger >= *first;
        case '-': {
            const std::optional<int> last = VersionNumber(spec.substr(5));
            return last && logger >= *first && logger <= *last;
        }
        case ',':
            for (std::size_t at = 0; at + 4 <= spec.size(); at += 5) {
                if (VersionNumber(spec.substr(at)) == logger) return true;
            }
            return false;
        default: return true;
    }
}

bool IsPacketComment(const std::string& line) {
    return !line.empty() && std::string_view("RrTt").find(line.front()) != std::string_view::npos;
}

class PacketSender {
public:
    PacketSender(Link& link, ToolHost& host, const ConfigFile& file)
        : link_(link), state_(link.State()), host_(host), file_(file), lines_(file) {}

    int Run() {
        using namespace config_code;
        if (const int header = CheckFile(); header != kDone) return header;
        host_.Post(kCheckingLogging);
        const auto control = SendPacketRead(link_, kControl, 1);
        if (!control || control->size() <= kDataByte) return kNoStatus;
        if ((*control)[kDataByte] == 1) {
            if (!host_.Ask(ToolQuestion::StopLoggerForConfig)) return kLogging;
            if (!WriteBytes(kTableSelect, Bytes{0}) || !WriteBytes(kControl, Bytes{0})) return kLogging;
        }
        host_.Post(kCheckingData);
        if (!host_.Ask(ToolQuestion::LoseData)) return kExited;
        while (const std::string* line = lines_.Next()) {
            if (IsEnd(*line)) break;
            if (IsPacketComment(*line)) continue;
            const int result = line->starts_with('C') ? Clear(*line) : WriteData(*line);
            if (result != kDone) return result;
        }
        if (loggerVersion_ >= kLowestResetVersion && host_.Ask(ToolQuestion::ResetAfterConfig)) {
            if (!SetLoggerId(link_, state_.loggerId)) return kIdFailed;
        }
        return kDone;
    }

private:
    int CheckFile() {
        using namespace config_code;
        host_.Post(kPacketTitle);
        const auto selected = SendPacketWrite(link_, kTableSelect, Bytes{0}, true, true);
        if (!selected || selected->size() < 2) return kNoLoggerId;
        state_.loggerId = static_cast<std::uint16_t>((*selected)[0] << 8 | (*selected)[1]);
        const auto version = SendPacketRead(link_, kVersion, 2);
        if (!version || version->size() < kDataByte + 2) return kNoLoggerVersion;
        loggerVersion_ = (*version)[kDataByte] * 100 + (*version)[kDataByte + 1];
        host_.Post(kReadingHeader, 0);
        const std::string* line = lines_.Next();
        if (line == nullptr) return kPrematureEnd;
        if (HasOverlongLine(file_, "RrTt")) return kReadError;
        bool tooLong = false;
        const std::optional<VersionLine> parsed = ParseVersionLine(*line, tooLong, false);
        if (!parsed) return kNoVersion;
        host_.Post(kVerifying, 1);
        if (tooLong || !VersionFits(parsed->version, loggerVersion_)) return kWrongVersion;
        // The header is followed by something to do, be it only "END": a file that stops after its comments was
        // cut short, and the logger is neither stopped nor asked about.
        const auto rest = std::span(file_.lines).subspan(lines_.Number());
        if (std::ranges::all_of(rest, IsPacketComment)) return kPrematureEnd;
        return kDone;
    }

    bool WriteBytes(std::uint16_t address, ByteView data) {
        return SendPacketWrite(link_, address, data, true, true).has_value();
    }

    bool SelectPage(std::uint8_t page) {
        if (page == page_) return true;
        const std::uint8_t select[] = {page};
        if (!WriteBytes(kTableSelect, select)) return false;
        page_ = page;
        return true;
    }

    int WriteData(const std::string& line) {
        host_.Post(config_code::kWritingMemory, lines_.Number());
        std::size_t at = 0;
        const auto page = ParseHexField(line, at, 2);
        const auto high = ParseHexField(line, at, 2);
        const auto low = ParseHexField(line, at, 2);
        if (!page || !high || !low) return kReadError;
        Bytes data;
        while (const auto byte = ParseHexField(line, at, 2)) data.push_back(static_cast<std::uint8_t>(*byte));
        if (data.empty()) return kDone;
        if (!SelectPage(static_cast<std::uint8_t>(*page))) return kWriteFailed;
        return WriteBytes(static_cast<std::uint16_t>(*high << 8 | *low), data) ? kDone : kWriteFailed;
    }

    int Clear(const std::string& line) {
        host_.Post(config_code::kClearing, lines_.Number());
        std::size_t at = 4;
        std::array<std::uint32_t, 5> fields{};
        for (std::uint32_t& field : fields) {
            const auto value = at <= line.size() ? ParseHexField(line, at, 2) : std::nullopt;
            if (!value) return kReadError;
            field = *value;
        }
        const auto page = static_cast<std::uint8_t>(fields[0]);
        const std::uint32_t start = fields[1] << 8 | fields[2];
        std::uint32_t count = fields[3] << 8 | fields[4];
        if (!SelectPage(page)) return kWriteFailed;
        if (count == 0) {
            // The page's own length, from its header.
            const auto length = SendPacketRead(link_, 1, 2);
            if (!length || length->size() < kDataByte + 2) return kNoTableLength;
            const std::uint32_t end = (*length)[kDataByte] << 8 | (*length)[kDataByte + 1];
            if (end <= start) return kNoTableLength;
            count = end - start;
        }
        for (std::uint32_t done = 0; done < count;) {
            const std::uint32_t piece = std::min<std::uint32_t>(kLongestClear, count - done);
            if (!WriteBytes(static_cast<std::uint16_t>(start + done), Bytes(piece))) return kWriteFailed;
            done += piece;
        }
        return kDone;
    }

    Link& link_;
    CommsState& state_;
    ToolHost& host_;
    const ConfigFile& file_;
    LineCursor lines_;
    int loggerVersion_ = 0;
    std::uint8_t page_ = 0;
};

}  // namespace

ConfigFile ParseConfigFile(std::string_view stem, ByteView bytes) {
    ConfigFile file;
    file.stem = std::string(stem);
    std::string line;
    bool open = false;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto c = static_cast<char>(bytes[at]);
        if (c == '\r') ++file.lineCount;
        if (c != '\r' && c != '\n') {
            line += c;
            open = true;
            continue;
        }
        // One CR and one LF end a line, in either order.
        const char other = c == '\r' ? '\n' : '\r';
        if (at + 1 < bytes.size() && bytes[at + 1] == static_cast<std::uint8_t>(other)) {
            if (other == '\r') ++file.lineCount;
            ++at;
        }
        file.lines.push_back(std::move(line));
        line.clear();
        open = false;
    }
    if (open) file.lines.push_back(std::move(line));
    return file;
}

std::optional<ConfigFile> LoadConfigFile(FileSystem& files, const std::string& path) {
    const std::optional<Bytes> bytes = ReadWholeFile(files, path);
    if (!bytes) return std::nullopt;
    return ParseConfigFile(StemOf(path), *bytes);
}

std::string ConfigFilePreview(ByteView bytes) {
    const ConfigFile file = ParseConfigFile("", bytes);
    std::string preview;
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        const std::string& line = file.lines[i];
        std::string shown;
        if (i == 0) {
            shown = line;
        } else if (line.starts_with('*') || line.starts_with('R')) {
            shown = line.substr(1);
        } else {
            continue;
        }
        if (preview.size() + shown.size() + 2 > kLongestPreview) break;
        preview += shown + "\r\n";
    }
    return preview;
}

int SendVskConfigFile(Link& link, ToolHost& host, const std::optional<ConfigFile>& file,
                      const FeatureLookup& features) {
    if (!file) {
        host.Post(config_code::kVskTitle);
        return kNotOpened;
    }
    return VskSender(link, host, *file, features).Run();
}

int SendR7204ConfigFile(Link& link, ToolHost& host, const std::optional<ConfigFile>& file) {
    if (!file) {
        host.Post(config_code::kPacketTitle);
        return kNotOpened;
    }
    return PacketSender(link, host, *file).Run();
}

int RunConfigPass(Link& link, ToolHost& host, const std::optional<ConfigFile>& file, const FeatureLookup& features) {
    CommsState& state = link.State();
    host.Post(config_code::kStarting);
    LastProtocol last = 0;
    state.protocol = DetectLoggerProtocol(link, protocols::kAll, last);
    int result = kNoLogger;
    if (state.protocol == Protocol::Packet) {
        result = SendR7204ConfigFile(link, host, file);
    } else if (IsVsk(state.protocol)) {
        link.SetRts(false);
        link.Pause(200ms);
        result = SendVskConfigFile(link, host, file, features);
        EndLoggerSession(link);
    } else {
        state.protocol = Protocol::Packet;
    }
    host.Post(config_code::kEnded, result);
    state.loggerId = 0;
    return result;
}

}  // namespace qarv::comms
