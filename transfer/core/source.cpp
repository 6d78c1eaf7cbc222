#include "transfer/core/source.h"

#include <algorithm>

#include "common/formats/byte_reader.h"

namespace qarv::transfer {

SourceFailure RemoteSource::Begin() {
    const std::optional<Packet> reply = requests_.Ask(SimpleCommand(Command::Start));
    if (!reply) return SourceFailure::Stopped;
    return reply->failed ? SourceFailure::Broken : SourceFailure::None;
}

// The session ends whether or not the server answers its QUIT.
void RemoteSource::End() {
    std::ignore = requests_.Ask(SimpleCommand(Command::Quit));
}

LengthAnswer RemoteSource::Length(const std::string& path) {
    if (requests_.IsStopping()) return {SourceFailure::Stopped};
    const std::optional<Packet> reply = requests_.Ask(FileLengthCommand(path));
    if (!reply) return {SourceFailure::Stopped};
    if (reply->failed) return {SourceFailure::Broken};
    const int code = CodeOf(reply->data);
    if (code == kFileOpenError) return {SourceFailure::Missing};
    ByteReader in(PayloadOf(reply->data));
    const std::uint32_t length = in.U32();
    if (code != kOk || !in.Ok()) return {SourceFailure::Refused};
    return {SourceFailure::None, length};
}

ReadAnswer RemoteSource::Read(const std::string& path, std::uint64_t offset, std::size_t count) {
    if (requests_.IsStopping()) return {SourceFailure::Stopped};
    ReadAnswer answer;
    answer.bytes.reserve(count);
    while (answer.bytes.size() < count) {
        const std::uint64_t at = offset + answer.bytes.size();
        if (at > static_cast<std::uint64_t>(INT32_MAX)) return {SourceFailure::Refused};
        const std::size_t piece = std::min(kReadPiece, count - answer.bytes.size());
        const std::optional<Packet> reply =
            requests_.Ask(ReadCommand(static_cast<std::int32_t>(at), static_cast<std::uint16_t>(piece), path));
        if (!reply) return {SourceFailure::Stopped};
        if (reply->failed) return {SourceFailure::Broken};
        const ByteView data = PayloadOf(reply->data);
        if (CodeOf(reply->data) != kOk || data.size() < piece) return {SourceFailure::Refused};
        Append(answer.bytes, data.first(piece));
    }
    return answer;
}

LengthAnswer LocalSource::Length(const std::string& path) {
    if (stopping_()) return {SourceFailure::Stopped};
    const std::unique_ptr<File> file = files_.Open(path, OpenMode::Read, Sharing::Read);
    const std::optional<std::uint64_t> size = file == nullptr ? std::nullopt : file->Size();
    if (!size) return {SourceFailure::Missing};
    return {SourceFailure::None, *size};
}

ReadAnswer LocalSource::Read(const std::string& path, std::uint64_t offset, std::size_t count) {
    if (stopping_()) return {SourceFailure::Stopped};
    const std::unique_ptr<File> file = files_.Open(path, OpenMode::Read, Sharing::Read);
    std::optional<Bytes> bytes = file == nullptr ? std::nullopt : ReadExactly(*file, offset, count);
    if (!bytes) return {SourceFailure::Refused};
    return {SourceFailure::None, std::move(*bytes)};
}

}  // namespace qarv::transfer
