#include "comms/handheld/handheld_receiver.h"

#include <algorithm>

#include "common/base/text.h"
#include "common/formats/notepad.h"
#include "comms/files/data_file_writer.h"
#include "comms/files/site_details.h"
#include "comms/files/vsk_channel_file.h"

namespace qarv::comms {
namespace {

constexpr std::uint8_t kXon = 0x11;
constexpr char kCr = '\r';
constexpr std::size_t kBlock = 128;
constexpr std::size_t kNameSize = 8;  // "DATA0101"
constexpr int kNotepadLines = 4;
constexpr int kLineAttempts = 5;
constexpr unsigned kLastSiteId = 65534;

// The block's three lead bytes, then the channel's settings.
constexpr std::size_t kLeadIn = 3;
constexpr std::size_t kSamplesStart = kLeadIn + kChannelSettingsSize;
constexpr std::size_t kTypeByte = kLeadIn + 13;
constexpr std::size_t kThresholdByte = kLeadIn + 11;
constexpr std::size_t kChannelByte = kLeadIn + 15;

constexpr int kChannelNameField = 2;
constexpr std::size_t kLongestRowName = 14;
constexpr std::size_t kLongestMeasurand = 15;

HandheldStatus StatusOf(PrepareError error) {
    switch (error) {
        case PrepareError::None: return HandheldStatus::NoStatus;
        case PrepareError::IntervalOutOfRange: return HandheldStatus::RateOverAnHour;
        case PrepareError::CannotCreate: return HandheldStatus::FailedToCreate;
        case PrepareError::HeaderWriteFailed: return HandheldStatus::ErrorWritingHeader;
        case PrepareError::HeaderReadFailed: return HandheldStatus::ErrorReadingHeader;
        case PrepareError::IntervalOrStrategyDiffer: return HandheldStatus::IntervalMismatch;
        case PrepareError::RangeDiffers: return HandheldStatus::RangeMismatch;
        case PrepareError::EndNotFound:
        case PrepareError::LengthUnknown: return HandheldStatus::ErrorSeekingEnd;
        case PrepareError::GapWriteFailed:
        case PrepareError::GapTooLong: return HandheldStatus::ErrorAppendingGap;
        case PrepareError::BadFirstBlock: return HandheldStatus::FailedToAppend;
    }
    return HandheldStatus::FailedToAppend;
}

// A file of another kind can be left for a file of a new name; nothing else is cured by a name.
bool AnotherNameHelps(PrepareError error) {
    return error == PrepareError::IntervalOrStrategyDiffer || error == PrepareError::RangeDiffers;
}

}  // namespace

void HandheldReceiver::XonAheadOfRead() {
    const std::uint8_t xon = kXon;
    std::ignore = wire_.Write(ByteView(&xon, 1));
}

void HandheldReceiver::SetStatus(HandheldStatus status) {
    if (status == HandheldStatus::Cancelled || file_.status == HandheldStatus::NoStatus) file_.status = status;
}

void HandheldReceiver::Run() {
    while (!wire_.Cancelled()) {
        ReceiveHandheldFiles();
        events_.OnFileEnded(file_);
    }
}

void HandheldReceiver::ReceiveHandheldFiles() {
    file_ = {};
    events_.OnStage(HandheldStage::Waiting);
    const auto first = wire_.PortReadLine();
    if (!first) return;
    events_.OnStage(HandheldStage::GettingName);

    const auto name = [&]() -> std::optional<std::string> {
        for (std::string line = *first;;) {
            if (const auto at = line.find("DATA"); at != std::string::npos) return line.substr(at, kNameSize);
            if (wire_.Cancelled()) return std::nullopt;
            XonAheadOfRead();
            const auto next = wire_.PortReadUntil(kCr, 4s);
            if (!next) return std::nullopt;
            XonAheadOfRead();
            line = *next;
        }
    }();
    if (wire_.Cancelled()) {
        SetStatus(HandheldStatus::Cancelled);
        return;
    }
    bool refused = !name;
    if (refused) SetStatus(HandheldStatus::NoFileName);
    file_.handheldName = name.value_or("0000_00.dat");
    events_.OnStage(HandheldStage::ReadingNotepad);

    const auto lines = ReadNotepad();
    if (!lines) return;
    notepad_ = LoadHandheldNotepad(*lines);
    const HandheldSite site = ReadHandheldSite(notepad_, options_.idField);
    file_.siteId = site.id;
    file_.siteName = site.name;
    if (site.id < 1 || site.id > kLastSiteId) {
        SetStatus(HandheldStatus::InvalidSiteId);
        refused = true;
    }

    events_.OnStage(HandheldStage::GettingLength);
    const auto lengthBytes = wire_.PortReadExact(2, 1s);
    if (wire_.Cancelled()) {
        SetStatus(HandheldStatus::Cancelled);
        return;
    }
    const std::uint32_t length = lengthBytes ? ((*lengthBytes)[0] << 8 | (*lengthBytes)[1]) : 0;
    XonAheadOfRead();

    if (refused) {
        Skip(length);
        events_.OnStage(HandheldStage::Done);
        return;
    }
    if (Receive(length)) {
        XonAheadOfRead();
        SetStatus(HandheldStatus::Finished);
        events_.OnDataSaved(file_.siteId);
    }
    events_.OnStage(HandheldStage::Done);
}

std::optional<std::vector<std::string>> HandheldReceiver::ReadNotepad() {
    std::vector<std::string> lines;
    for (int i = 0; i < kNotepadLines; ++i) {
        std::optional<std::string> line;
        for (int attempt = 0; attempt < kLineAttempts && !line; ++attempt) {
            if (wire_.Cancelled()) {
                SetStatus(HandheldStatus::Cancelled);
                return std::nullopt;
            }
            line = wire_.PortReadUntil(kCr, 1s);
        }
        XonAheadOfRead();
        if (!line) {
            SetStatus(wire_.Cancelled() ? HandheldStatus::Cancelled : HandheldStatus::Timeout);
            return std::nullopt;
        }
        lines.push_back(*line);
    }
    return lines;
}

void HandheldReceiver::Skip(std::uint32_t remaining) {
    for (std::uint32_t received = 0; remaining > 0;) {
        const auto block = std::min<std::uint32_t>(remaining, kBlock);
        XonAheadOfRead();
        if (!wire_.PortReadExact(block, 1s)) return;
        received += block;
        remaining -= block;
        events_.OnBlock(received, received + remaining);
    }
    XonAheadOfRead();
}

std::optional<HandheldStatus> HandheldReceiver::Refusal(ByteView firstBlock) const {
    if (firstBlock.size() < kSamplesStart) return HandheldStatus::FailedToAppend;
    if (firstBlock[kThresholdByte] != 0) return HandheldStatus::ThresholdNotSupported;
    ChannelSettings settings;
    settings.SetTypeByte(firstBlock[kTypeByte]);
    switch (settings.type) {
        case InputType::Event: return HandheldStatus::EventNotSupported;
        case InputType::State: return HandheldStatus::StateNotSupported;
        case InputType::HiResEvent: return HandheldStatus::HiResEventNotSupported;
        default: return std::nullopt;
    }
}

bool HandheldReceiver::KeepOtherSitesFile(const std::string& path) {
    const auto site = ReadDataFileSiteName(files_, path);
    if (!files_.Exists(path) || (site && *site == file_.siteName)) return true;
    return files_.Rename(path, FreeKeptName(files_, path));
}

HandheldStatus HandheldReceiver::ChooseFile(VskChannelFile& writer, ChannelFileList& list, ByteView firstBlock,
                                            std::uint32_t length) {
    const VskChannel channel{.loggerId = file_.siteId,
                             .siteName = file_.siteName,
                             .channelIndex = 0,
                             .notepad = notepad_,
                             .streamLength = length,
                             .fromHandheld = true,
                             .earliestYear = EarliestLoggerYear(ToDateTime(clock_.Now()))};
    ChannelFileRecord& entry = list.front();
    const std::string base = file_.siteName.empty() ? file_.handheldName : file_.siteName;
    for (unsigned renamed = 0;; ++renamed) {
        if (options_.flow == HandheldFlow::Automatic) {
            entry.fileName = ChannelFileName(renamed == 0 ? base : Sprintf("%s_%u", base, renamed), file_.channel);
        }
        const PrepareResult result = writer.EP_PrepareDAT(channel, firstBlock);
        if (result.Ok()) return HandheldStatus::NoStatus;
        if (options_.flow == HandheldFlow::Manual || !AnotherNameHelps(result.error)) return StatusOf(result.error);
    }
}

bool HandheldReceiver::Receive(std::uint32_t length) {
    events_.OnStage(HandheldStage::FirstBlock);
    const auto firstBlock = wire_.PortReadExact(std::min<std::uint32_t>(length, kBlock), 2s);
    if (!firstBlock) {
        SetStatus(wire_.Cancelled() ? HandheldStatus::Cancelled : HandheldStatus::Timeout);
        return false;
    }
    std::uint32_t remaining = length - static_cast<std::uint32_t>(firstBlock->size());

    if (firstBlock->size() > kChannelByte) file_.channel = (*firstBlock)[kChannelByte] + 1;
    const auto named = GetNotepadField(notepad_, ChannelRecordNumber(0), kChannelNameField);
    file_.channelName = named && !named->text.empty() ? named->text.substr(0, kLongestRowName) : "Channel 1";
    if (const auto refusal = Refusal(*firstBlock)) {
        if (refusal == HandheldStatus::ThresholdNotSupported) events_.OnThresholdRefused();
        SetStatus(*refusal);
        Skip(remaining);
        return false;
    }

    ChannelFileList list(1);
    list.front() = {.inUse = true, .channel = 1, .folder = options_.dataFolder};
    if (options_.flow == HandheldFlow::Manual) {
        list.front().fileName = file_.handheldName + ".dat";
        // Another site's samples must never take this one's.
        if (!KeepOtherSitesFile(list.front().Path())) {
            SetStatus(HandheldStatus::FailedToCreate);
            Skip(remaining);
            return false;
        }
    }
    const HandheldNotes notes = ReadHandheldNotes(notepad_);
    file_.notes = notes.notes;
    // Without a name of its own the channel is named by its number, so that the channels of one site stay apart.
    list.front().channelName = notes.channelName.empty() ? Sprintf("Channel %u", file_.channel) : notes.channelName;
    list.front().channelName.resize(std::min(list.front().channelName.size(), kLongestMeasurand));

    VskChannelFile writer(files_, log_, list);
    if (const HandheldStatus status = ChooseFile(writer, list, *firstBlock, length);
        status != HandheldStatus::NoStatus) {
        SetStatus(status);
        Skip(remaining);
        return false;
    }
    file_.newFileName = list.front().fileName;
    file_.measurand = list.front().channelName;
    file_.folder = list.front().folder;
    events_.OnFileNamed(file_);

    events_.OnStage(HandheldStage::Data);
    if (!writer.EP_AppendDAT(*firstBlock)) {
        SetStatus(HandheldStatus::FailedToAppend);
        Skip(remaining);
        return false;
    }
    while (remaining > 0) {
        const auto size = std::min<std::uint32_t>(remaining, kBlock);
        XonAheadOfRead();
        const auto block = wire_.PortReadExact(size, 1s);
        if (!block) {
            SetStatus(wire_.Cancelled() ? HandheldStatus::Cancelled : HandheldStatus::Timeout);
            return false;
        }
        remaining -= size;
        if (!writer.EP_AppendDAT(*block)) {
            SetStatus(HandheldStatus::FailedToAppend);
            // The rest is drained, so that the next channel is read from its start.
            Skip(remaining);
            return false;
        }
        events_.OnBlock(length - remaining, length);
    }
    return true;
}

}  // namespace qarv::comms
