#include "configeditor/core/editor_image.h"

#include <fmt/format.h>

#include <algorithm>

#include "common/base/text.h"
#include "common/formats/notepad.h"
#include "configeditor/res/ids.h"

namespace qarv::config {
namespace {

constexpr int kMasterKind = 0;
constexpr int kDataTableLibrary = 2;
constexpr int kChannels = 8;
constexpr std::size_t kChannelSettings = 80;
constexpr std::size_t kVariantLetter = 2;
constexpr std::size_t kControlRegister = 18;
constexpr int kChannelKindBits = 0x0E;
constexpr int kUnusedStateInput = 0x02;
constexpr int kPacketProfileKind = 0x41;
constexpr int kVskProfileKind = 5;

bool IsDataTableKind(int kind) {
    return kind >= 1 && kind <= 10;
}

PanelTitle PacketTitle(int kind, int number) {
    switch (kind) {
        case 0: return {IDS_MASTER_TABLE};
        case 17: return {IDS_CONTROL_OUTPUTS};
        case 25: return {IDS_DIGITAL_INPUTS};
        case 33: return {IDS_SCRATCH_PAD};
        case 65: return {IDS_PROFILE_TABLE};
        case 66: return {IDS_DISPLAY_TABLE};
        case 67: return {IDS_ALARM_OUTPUTS};
        default: return {IDS_DATA_TABLE_NO, number};
    }
}

PanelTitle VskTitle(int kind, int number) {
    switch (kind) {
        case 0: return {IDS_GLOBAL_SETTINGS};
        case 4: return {IDS_DIALOUT_SETTINGS};
        case 5: return {IDS_PENDREL_PROFILES};
        default: return {IDS_DATA_TABLE_NO, number};
    }
}

// The profiles of a VSK logger are for 'A' and 'R' loggers, the dial-out settings for 'U' loggers.
bool VskTableShown(int kind, char variant) {
    if (kind == kVskProfileKind) return variant == 'A' || variant == 'R';
    if (kind == 4) return variant == 'U';
    return true;
}

}  // namespace

std::optional<LoggerImage> ReadEditedImage(ByteView fileBytes) {
    if (fileBytes.size() <= kImageHeaderSize) return std::nullopt;
    return ReadLoggerImage(fileBytes, BrokenTables::Refuse);
}

Bytes SpareAfterTables(ByteView fileBytes, const LoggerImage& image) {
    // Reading and encoding an image changes no byte up to its end mark.
    const std::size_t tablesEnd = std::min(EncodeLoggerImage(image).size(), fileBytes.size());
    Bytes spare = ToBytes(fileBytes.subspan(tablesEnd));
    spare.resize(spare.size() + kSpareImageBytes);
    return spare;
}

std::optional<Bytes> ImageBlock(const LoggerImage& image, ByteView spare) {
    constexpr std::size_t kLargestBlock = 0xFFFF;
    Bytes block = EncodeLoggerImage(image);
    if (block.size() + spare.size() > kLargestBlock) return std::nullopt;
    Append(block, spare);
    return block;
}

int LibraryKind(const LoggerImage& image, const LoggerTable& table) {
    return !image.IsVsk() && IsDataTableKind(table.kind) ? kDataTableLibrary : table.kind;
}

std::string PanelFileName(bool vsk, int libraryKind) {
    return fmt::format("{}{:02X}.DLL", vsk ? "KIVOGX" : "KIVODS", libraryKind & 0xFF);
}

bool ShowsChannel(std::uint8_t settings, char variant) {
    if ((settings & 1) != 0) return true;
    return (variant == 'U' || variant == 'C') && (settings & kChannelKindBits) == kUnusedStateInput;
}

std::string ChannelName(const LoggerImage& image, int channel) {
    const LoggerTable* notepad = image.FindTableRecord(static_cast<int>(VskTable::Notepad));
    if (notepad == nullptr) return {};
    const auto field = GetNotepadField(notepad->data, ChannelRecordNumber(channel), 2);
    return field ? field->text : std::string{};
}

LoadPlan PlanPanels(const LoggerImage& image, const std::function<bool(bool vsk, int kind)>& libraryLoaded) {
    LoadPlan plan;
    const bool vsk = image.IsVsk();
    for (const LoggerTable& table : image.tables) {
        if (!vsk && table.kind == kMasterKind && table.number != 0) continue;
        if (!vsk && table.kind == kMasterKind && table.data.size() > kControlRegister &&
            table.data[kControlRegister] == 0)
            plan.loggerRunning = false;
        if (vsk && table.kind == kMasterKind && table.data.size() > kVariantLetter)
            plan.variant = static_cast<char>(table.data[kVariantLetter]);

        const int libraryKind = LibraryKind(image, table);
        if (!libraryLoaded(vsk, libraryKind)) continue;
        const PanelWindowPlan window{
            .kind = table.kind,
            .number = table.number,
            .libraryKind = libraryKind,
            .createNumber = table.number,
            .title = vsk ? VskTitle(table.kind, table.number) : PacketTitle(libraryKind, table.number)};
        if (vsk && table.kind == static_cast<int>(VskTable::Memory)) {
            if (!plan.channelsAt) plan.channelsAt = plan.windows.size();
            for (int channel = 0; channel < kChannels; ++channel) {
                const std::size_t at = kChannelSettings + 2 * static_cast<std::size_t>(channel);
                if (at >= table.data.size() || !ShowsChannel(table.data[at], plan.variant)) continue;
                PanelWindowPlan channelWindow = window;
                channelWindow.createNumber = channel;
                channelWindow.channel = channel;
                channelWindow.title = {IDS_CHANNEL_TITLE, channel + 1};
                plan.windows.push_back(channelWindow);
            }
        } else if (!vsk || VskTableShown(table.kind, plan.variant)) {
            plan.windows.push_back(window);
        }
    }
    return plan;
}

std::optional<std::uint16_t> MasterLoggerId(const LoggerImage& image) {
    if (image.IsVsk()) return std::nullopt;
    const LoggerTable* master = image.FindTableRecord(0);
    if (master == nullptr || master->kind != kMasterKind || master->data.size() < 2) return std::nullopt;
    return static_cast<std::uint16_t>(master->data[0] << 8 | master->data[1]);
}

void KeepOnlyFlags(LoggerImage& image, std::uint8_t mask) {
    for (LoggerTable& table : image.tables) table.flags &= mask;
}

bool AnyTableModified(const LoggerImage& image) {
    return std::ranges::any_of(image.tables, [](const LoggerTable& table) { return table.IsChanged(); });
}

std::optional<std::uint16_t> ExitJob(const ExitChoices& choices, bool profilePanelLoaded) {
    std::uint16_t options = 0;
    if (choices.downloadData) options |= 0x40;
    if (choices.stopAndClear) options |= 0x20;
    if (choices.writeChanges) options |= 0x10;
    if (choices.setClock) options |= 0x08;
    if (choices.startLogging) options |= 0x04;
    if (options == 0) return std::nullopt;
    if (choices.writeChanges && profilePanelLoaded) options |= kWriteProfileTable;
    return static_cast<std::uint16_t>(kWriteJob | options);
}

int ProfileLibraryKind(bool vsk) {
    return vsk ? kVskProfileKind : kPacketProfileKind;
}

// The path is taken whole, however long: cut short, it would open another file or none.
std::string CommandLinePath(std::string_view commandLine) {
    std::string_view path = Trim(commandLine);
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
    return std::string(Trim(path));
}

std::string WorkingFilePath(std::string_view programFolder) {
    return WorkingImagePath(programFolder);
}

bool IsWorkingFile(std::string_view path, std::string_view programFolder) {
    return ToUpper(Trim(path)) == ToUpper(WorkingFilePath(programFolder));
}

}  // namespace qarv::config
