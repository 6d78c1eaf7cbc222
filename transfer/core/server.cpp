#include "transfer/core/server.h"

#include <algorithm>

#include "common/base/path.h"
#include "common/base/text.h"
#include "common/formats/byte_writer.h"

namespace qarv::transfer {

namespace {

constexpr std::size_t kListReplySize = 1024;

char KindLetter(DriveKind kind) {
    switch (kind) {
        case DriveKind::Removable: return 'R';
        case DriveKind::Network: return 'N';
        case DriveKind::CdRom: return 'C';
        case DriveKind::Fixed: break;
    }
    return 'L';
}

Bytes Text(int code, std::string_view text) {
    return MakeReply(code, text);
}

}  // namespace

std::string DriveItem(const Drive& drive) {
    return {KindLetter(drive.kind), drive.letter, ':'};
}

std::vector<std::string> ListItems(FileSystem& files, const Drives& drives, std::string_view pattern) {
    std::vector<std::string> items;
    if (pattern.empty()) {
        for (const Drive& drive : drives.List()) items.push_back(DriveItem(drive));
        return items;
    }
    const std::string folder = FolderOf(pattern);
    const std::string filePattern = FileNameOf(pattern);
    std::vector<std::string> names;
    for (const FileInfo& found : files.List(folder, filePattern.empty() ? "*.*" : filePattern)) {
        if (!found.isFolder) names.push_back(found.name);
    }
    std::stable_sort(names.begin(), names.end(), LessNoCase{});
    for (const std::string& name : names) items.push_back("F" + name);

    if (pattern.find('\\') != std::string_view::npos) {
        for (const FileInfo& found : files.List(folder, "*.*")) {
            if (found.isFolder) items.push_back("D" + found.name);
        }
    }
    return items;
}

std::optional<Bytes> ServerServices::Answer(ByteView request) {
    switch (CommandOf(request)) {
        case Command::Unrecognised: return Text(kUnrecognised, "Command Unrecognised");
        case Command::Start:
        case Command::Quit: return Text(kOk, "OK");
        case Command::List: return List(request);
        case Command::Read: return Read(request);
        case Command::DefaultFolder: return Text(kOk, defaultFolder_.empty() ? "C:\\" : defaultFolder_);
        case Command::FileLength: return FileLength(request);
    }
    return std::nullopt;
}

Bytes ServerServices::List(ByteView request) {
    const std::optional<ListArguments> arguments = ReadListArguments(request);
    if (!arguments) return Text(kParametersRequired, "2-3 Parameters Required");
    if (arguments->path.empty() || listedPath_ != arguments->path) {
        listing_ = ListItems(files_, drives_, arguments->path);
        listedPath_ = arguments->path;
    }

    Bytes reply = MakeReply(kOk);
    std::size_t index = static_cast<std::size_t>(std::max(arguments->start, 0));
    for (std::int32_t taken = 0; index < listing_.size() && taken < arguments->count; ++index, ++taken) {
        const std::string& name = listing_[index];
        if (name.size() + reply.size() + 1 >= kListReplySize) break;
        Append(reply, AsBytes(name));
        reply.push_back(0);
    }
    if (index < listing_.size()) reply[0] = '6';
    return reply;
}

std::optional<Bytes> ServerServices::Read(ByteView request) {
    const std::optional<ReadArguments> arguments = ReadReadArguments(request);
    if (!arguments) return std::nullopt;
    const std::unique_ptr<File> file = files_.Open(arguments->path, OpenMode::Read, Sharing::None);
    if (file == nullptr) return Text(kFileOpenError, "File Open Error");
    if (arguments->offset < 0) return Text(kStartOutOfRange, "Start Position out of Range");
    Bytes piece(std::min<std::size_t>(arguments->count, kLargestRead));
    const std::optional<std::size_t> read = file->ReadAt(static_cast<std::uint64_t>(arguments->offset), piece);
    if (!read || *read == 0) return Text(kZeroLengthFile, "Zero Length File");
    piece.resize(*read);
    return MakeReply(kOk, piece);
}

std::optional<Bytes> ServerServices::FileLength(ByteView request) {
    const std::optional<std::string> path = ReadFileLengthArgument(request);
    if (!path) return std::nullopt;
    const std::unique_ptr<File> file = files_.Open(*path, OpenMode::Read, Sharing::None);
    const std::optional<std::uint64_t> size = file == nullptr ? std::nullopt : file->Size();
    if (!size) return Text(kFileOpenError, "File Open Error");
    ByteWriter length;
    length.U32(static_cast<std::uint32_t>(*size));
    return MakeReply(kOk, length.View());
}

ServerConversation::Outcome ServerConversation::Handle(const Packet& request, Milliseconds now) {
    Outcome outcome;
    const auto reply = [&](Bytes data) {
        outcome.reply = Packet{.sequence = request.sequence + 1, .data = std::move(data)};
    };
    const Command command = CommandOf(request.data);
    if (!session_) {
        if (IsStrayReply(request.data)) return outcome;
        if (command != Command::Start) {
            reply(Text(kExpectingStart, "Expecting STRT"));
            return outcome;
        }
        reply(Text(kOk, "OK"));
        session_.emplace(files_, drives_, defaultFolder_);
        lastFrame_ = now;
        outcome.sessionOpened = true;
        return outcome;
    }
    lastFrame_ = now;
    if (std::optional<Bytes> answer = session_->Answer(request.data)) reply(std::move(*answer));
    if (command == Command::Quit) {
        session_.reset();
        outcome.sessionEnded = true;
    }
    return outcome;
}

bool ServerConversation::EndIfSilent(Milliseconds now) {
    if (!session_ || now - lastFrame_ <= kSilenceEndsSession) return false;
    session_.reset();
    return true;
}

}  // namespace qarv::transfer
