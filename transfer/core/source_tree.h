// The client's picture of its source: the source computer, its drives, folders and channel data files, filled on
// demand by listing threads that speak to the server over the link, or read this PC's drives. Windows address entries
// by id only, so an entry that a later listing or a reconnection removed is simply not found.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/base/file_system.h"
#include "common/base/profile.h"
#include "common/formats/data_file.h"
#include "transfer/core/file_transfer.h"
#include "transfer/core/link.h"
#include "transfer/core/server.h"

namespace qarv::transfer {

enum class ConnectionMode : int { Serial = 0, Local = 1, Server = 2 };
enum class EntryType { None = 0, DataFile = 1, Folder = 2, Root = 3 };
enum class EntryState { NotRead = 0, Reading = 1, Read = 2 };

using EntryId = std::intptr_t;  // Never 0.

// What the windows ask to be done for an entry; flags are only ever raised until the windows clear them.
struct Work {
    bool tree = false;     // Show its sub-folders.
    bool list = false;     // Show its data files.
    bool headers = false;  // Read its data files' headers.
    bool reread = false;   // Even those read already.
};

// The error kinds that listing reports to the frame.
enum ListingError : int {
    kListingLinkNotHad = 1,
    kNoStartReplyListing = 2,
    kNoListReply = 3,
    kNoHeaderReply = 4,
    kHeaderNotInSession = 5,
    kNoImageReply = 7,
    kImageNotInSession = 8,
    kLinkNotHadAgain = 9,
    kNoStartReplyAgain = 10,
    // The frame answers these as well, though no listing reports them: the odd ones as a lost connection, the even
    // ones as a server that answered outside a session.
    kOtherLinkLost = 11,
    kOtherNotInSession = 12,
    kLastLinkLost = 13,
    kLastNotInSession = 14,
};

// A copy of an entry, for the windows.
struct EntryView {
    EntryId id = 0;
    EntryId parent = 0;
    std::string name;
    std::string fullPath;
    EntryType type = EntryType::None;
    DriveKind driveKind = DriveKind::Fixed;
    EntryState state = EntryState::NotRead;
    Bytes header;  // 78 bytes; zeros until read or when unreadable.
    int targetId = -1;
    Work work;
    TransferStatus status = TransferStatus::Pending;
    int error = 0;
    TransferComment comment;
    std::vector<EntryId> children;

    [[nodiscard]] std::optional<DataFileHeader> Header() const;
};

// Whether a header's strategy is one that the lists show as a data file.
[[nodiscard]] bool IsListedStrategy(Strategy strategy);

struct TreeServices {
    Link& link;
    Clock& clock;            // For the pause in which a waiting thread takes the link over.
    FileSystem& localFiles;  // This PC's drives, for a local source and for the store.
    const Drives& localDrives;
    LinkEvents& events;  // The frame; the argument of the engine's notices is an entry's id.
    std::function<void(int code, std::uint32_t parameter)> broadcast;  // To all programs.
};

class SourceTree {
public:
    SourceTree(ConnectionMode mode, TreeServices services);
    ~SourceTree();  // Stops the threads that still work on it, and waits for them.
    SourceTree(const SourceTree&) = delete;
    SourceTree& operator=(const SourceTree&) = delete;

    [[nodiscard]] ConnectionMode Mode() const { return mode_; }
    [[nodiscard]] EntryId Root() const { return kRootId; }
    [[nodiscard]] std::optional<EntryView> View(EntryId id) const;
    [[nodiscard]] bool Contains(EntryId id) const { return View(id).has_value(); }

    // Records the requests, and starts a listing thread unless one is at it or everything is known: then the entry
    // is reported changed at once.
    void StartWork(EntryId id, Work work);
    void ClearRequests(EntryId id);
    void ClearListRequest(EntryId id);

    // After the connection was made anew in the same mode: the tree and what it holds stay, the drives are asked for
    // again and the default folder is selected once more.
    void SetUpRootAgain();

    // The remote PC's default data folder, and whether it is still to be selected.
    [[nodiscard]] std::string DefaultPath() const;
    [[nodiscard]] bool SelectDefault() const;
    void ClearSelectDefault();

    // Walks down as far as the tree is listed, and starts the listing of the next level. Folder names are matched
    // whole.
    [[nodiscard]] std::optional<EntryId> FindByPath(const std::string& path);

    // The id proposed for a file: its chosen one, else the one its logger image names, else 1.
    [[nodiscard]] int ProposedTargetId(EntryId id, const Profile& winIni);
    void SetTargetId(EntryId id, int targetId);

    // The status reported by notices StatusChanged and TransferEnded, with the entry's id.
    void SetStatus(EntryId id, TransferStatus status);

    // Transfers one file on a thread of its own; TransferEnded tells when it is over, and the entry then holds its
    // error kind and comment. A transfer of the file started before, which may still run, no longer reports.
    void StartTransfer(EntryId id, const StoreFolders& folders);

    // The source image of a file as read with its header.
    [[nodiscard]] Bytes Image(EntryId id) const;

private:
    struct Entry;
    static constexpr EntryId kRootId = 1;

    [[nodiscard]] Entry* Find(EntryId id) const;  // Under the lock.
    [[nodiscard]] std::string FullPath(const Entry& entry) const;
    void Launch(std::function<void()> body);
    void ListRemote(EntryId id);
    void ListLocal(EntryId id);
    void Transfer(EntryId id, const StoreFolders& folders, int run);
    // A status of a run that a later one has replaced is dropped.
    void SetStatusOfRun(EntryId id, int run, TransferStatus status);
    void Post(Notice notice, EntryId id);

    // The steps that both listings share.
    void MarkChildrenStale(EntryId id);
    void AddChildren(EntryId id, const std::vector<std::string>& items);
    void RemoveStaleChildren(EntryId id);
    [[nodiscard]] std::vector<EntryId> DataFileChildren(EntryId id, bool reread);
    void StoreHeader(EntryId parent, EntryId child, Bytes header, Bytes image);
    void SetState(EntryId id, EntryState state);
    [[nodiscard]] bool Stopping() const;

    ConnectionMode mode_;
    TreeServices services_;
    mutable std::mutex mutex_;
    std::map<EntryId, std::unique_ptr<Entry>> entries_;
    EntryId nextId_ = kRootId;
    std::string defaultPath_;
    bool selectDefault_ = true;
    std::atomic<bool> closing_ = false;
    std::mutex threadsMutex_;
    std::vector<std::thread> threads_;
};

}  // namespace qarv::transfer
