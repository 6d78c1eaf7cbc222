// What the server gives the client over the cable: listings of its drives and folders, file lengths, pieces of files
// and its default data folder. It reads whatever the client names, and never writes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/base/clock.h"
#include "common/base/file_system.h"
#include "transfer/core/frame.h"
#include "transfer/core/packets.h"

namespace qarv::transfer {

enum class DriveKind { Fixed = 0, Removable = 1, Network = 2, CdRom = 3 };

struct Drive {
    char letter = 'C';
    DriveKind kind = DriveKind::Fixed;
};

// The drives that are present, in the order of their letters.
class Drives {
public:
    virtual ~Drives() = default;
    [[nodiscard]] virtual std::vector<Drive> List() const = 0;
};

// "LC:" for the fixed drive C.
[[nodiscard]] std::string DriveItem(const Drive& drive);

// The items of a search pattern such as C:\DATA\*.DAT: "F" and each file that fits, by name ignoring case, then "D" and
// each folder beside them, in the order found. An empty pattern gives the drives.
[[nodiscard]] std::vector<std::string> ListItems(FileSystem& files, const Drives& drives, std::string_view pattern);

// One session's services. The listing of the last path is kept, so that the pages of one listing agree.
class ServerServices {
public:
    ServerServices(FileSystem& files, const Drives& drives, std::string defaultFolder)
        : files_(files), drives_(drives), defaultFolder_(std::move(defaultFolder)) {}

    // The reply to a request in a session; none where the client must get none (a short READ or FLEN).
    [[nodiscard]] std::optional<Bytes> Answer(ByteView request);

private:
    [[nodiscard]] Bytes List(ByteView request);
    [[nodiscard]] std::optional<Bytes> Read(ByteView request);
    [[nodiscard]] std::optional<Bytes> FileLength(ByteView request);

    FileSystem& files_;
    const Drives& drives_;
    std::string defaultFolder_;
    std::optional<std::string> listedPath_;
    std::vector<std::string> listing_;
};

// The serving side of the link: outside a session only STRT is answered; in one, every service. Each reply carries
// the request's number plus one.
class ServerConversation {
public:
    static constexpr Milliseconds kSilenceEndsSession = 20000ms;

    struct Outcome {
        std::optional<Packet> reply;
        bool sessionOpened = false;
        bool sessionEnded = false;
    };

    ServerConversation(FileSystem& files, const Drives& drives, std::string defaultFolder)
        : files_(files), drives_(drives), defaultFolder_(std::move(defaultFolder)) {}

    [[nodiscard]] Outcome Handle(const Packet& request, Milliseconds now);

    // Ends a session whose client has been silent too long.
    [[nodiscard]] bool EndIfSilent(Milliseconds now);

    [[nodiscard]] bool InSession() const { return session_.has_value(); }

private:
    FileSystem& files_;
    const Drives& drives_;
    std::string defaultFolder_;
    std::optional<ServerServices> session_;
    Milliseconds lastFrame_{};
};

}  // namespace qarv::transfer
