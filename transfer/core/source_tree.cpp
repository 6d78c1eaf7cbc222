#include "transfer/core/source_tree.h"

#include <algorithm>

#include "common/base/path.h"
#include "common/base/text.h"
#include "common/formats/byte_reader.h"
#include "transfer/core/store_image.h"

namespace qarv::transfer {

namespace {

constexpr std::size_t kImagePreview = 2048;     // Enough for the site id while browsing.
constexpr Milliseconds kHandOverPause = 100ms;  // Long enough for the thread that waits to take the link.
constexpr int kLargestSiteId = 9999;

struct ItemKind {
    EntryType type = EntryType::None;
    DriveKind drive = DriveKind::Fixed;
};

ItemKind KindOfItem(char letter) {
    switch (letter) {
        case 'F': return {EntryType::DataFile};
        case 'D': return {EntryType::Folder};
        case 'L': return {EntryType::Folder, DriveKind::Fixed};
        case 'R': return {EntryType::Folder, DriveKind::Removable};
        case 'N': return {EntryType::Folder, DriveKind::Network};
        case 'C': return {EntryType::Folder, DriveKind::CdRom};
        default: return {};
    }
}

std::string ListPattern(std::string path) {
    if (path.empty()) return path;
    if (!path.ends_with('\\')) path += '\\';
    return path + "*.DAT";
}

Bytes HeaderFrom(ByteView bytes) {
    Bytes header(kDataFileHeaderSize);
    std::copy_n(bytes.begin(), std::min(bytes.size(), header.size()), header.begin());
    return header;
}

// A conversation over the link, step by step; every step may find the link stopping.
class Conversation {
public:
    explicit Conversation(Link& link) : link_(link) {}

    // None when the link stopped.
    std::optional<Packet> Ask(Bytes request) { return link_.Ask(std::move(request)); }

private:
    Link& link_;
};

}  // namespace

struct SourceTree::Entry {
    EntryId id = 0;
    EntryId parent = 0;
    std::string name;
    EntryType type = EntryType::None;
    DriveKind driveKind = DriveKind::Fixed;
    EntryState state = EntryState::NotRead;
    Bytes header = Bytes(kDataFileHeaderSize);
    Bytes image;
    int targetId = -1;
    Work work;
    bool stale = false;
    TransferStatus status = TransferStatus::Pending;
    int error = 0;
    TransferComment comment;
    int transferRun = 0;  // Of the latest transfer started; an earlier one that still runs reports nothing.
    std::vector<EntryId> children;
};

std::optional<DataFileHeader> EntryView::Header() const {
    ByteReader in(header);
    return ReadDataFileHeader(in);
}

bool IsListedStrategy(Strategy strategy) {
    return TransferRecordSize(strategy) != 0;
}

SourceTree::SourceTree(ConnectionMode mode, TreeServices services) : mode_(mode), services_(std::move(services)) {
    auto root = std::make_unique<Entry>();
    root->id = kRootId;
    root->type = EntryType::Root;
    entries_[kRootId] = std::move(root);
    StartWork(kRootId, {.tree = true});
}

SourceTree::~SourceTree() {
    closing_ = true;
    std::vector<std::thread> threads;
    {
        const std::lock_guard lock(threadsMutex_);
        threads.swap(threads_);
    }
    for (std::thread& thread : threads) thread.join();
}

bool SourceTree::Stopping() const {
    return closing_ || services_.link.IsStopping();
}

SourceTree::Entry* SourceTree::Find(EntryId id) const {
    const auto found = entries_.find(id);
    return found == entries_.end() ? nullptr : found->second.get();
}

std::string SourceTree::FullPath(const Entry& entry) const {
    const Entry* parent = Find(entry.parent);
    if (parent == nullptr || parent->type == EntryType::Root) return entry.name;
    return FullPath(*parent) + "\\" + entry.name;
}

std::optional<EntryView> SourceTree::View(EntryId id) const {
    const std::lock_guard lock(mutex_);
    const Entry* entry = Find(id);
    if (entry == nullptr) return std::nullopt;
    return EntryView{.id = entry->id,
                     .parent = entry->parent,
                     .name = entry->name,
                     .fullPath = FullPath(*entry),
                     .type = entry->type,
                     .driveKind = entry->driveKind,
                     .state = entry->state,
                     .header = entry->header,
                     .targetId = entry->targetId,
                     .work = entry->work,
                     .status = entry->status,
                     .error = entry->error,
                     .comment = entry->comment,
                     .children = entry->children};
}

Bytes SourceTree::Image(EntryId id) const {
    const std::lock_guard lock(mutex_);
    const Entry* entry = Find(id);
    return entry == nullptr ? Bytes{} : entry->image;
}

void SourceTree::Post(Notice notice, EntryId id) {
    if (!closing_) services_.events.Post(notice, id);
}

void SourceTree::Launch(std::function<void()> body) {
    const std::lock_guard lock(threadsMutex_);
    if (closing_) return;
    threads_.emplace_back(std::move(body));
}

void SourceTree::StartWork(EntryId id, Work work) {
    bool start = false;
    {
        const std::lock_guard lock(mutex_);
        Entry* entry = Find(id);
        if (entry == nullptr) return;
        entry->work.tree |= work.tree;
        entry->work.list |= work.list;
        entry->work.headers |= work.headers;
        entry->work.reread |= work.reread;
        const bool known = entry->state == EntryState::Read && !entry->work.headers && !entry->work.reread;
        start = entry->state != EntryState::Reading && !known && entry->type != EntryType::DataFile;
        if (start) entry->state = EntryState::Reading;
    }
    if (!start) {
        Post(Notice::EntryChanged, id);
        return;
    }
    if (mode_ == ConnectionMode::Serial) {
        Launch([this, id] { ListRemote(id); });
    } else {
        Launch([this, id] { ListLocal(id); });
    }
}

void SourceTree::SetUpRootAgain() {
    {
        const std::lock_guard lock(mutex_);
        selectDefault_ = true;
    }
    StartWork(kRootId, {.tree = true});
}

void SourceTree::ClearRequests(EntryId id) {
    const std::lock_guard lock(mutex_);
    if (Entry* entry = Find(id)) entry->work = {};
}

void SourceTree::ClearListRequest(EntryId id) {
    const std::lock_guard lock(mutex_);
    if (Entry* entry = Find(id)) entry->work.list = false;
}

std::string SourceTree::DefaultPath() const {
    const std::lock_guard lock(mutex_);
    return defaultPath_;
}

bool SourceTree::SelectDefault() const {
    const std::lock_guard lock(mutex_);
    return selectDefault_;
}

void SourceTree::ClearSelectDefault() {
    const std::lock_guard lock(mutex_);
    selectDefault_ = false;
}

void SourceTree::SetState(EntryId id, EntryState state) {
    const std::lock_guard lock(mutex_);
    if (Entry* entry = Find(id)) entry->state = state;
}

void SourceTree::MarkChildrenStale(EntryId id) {
    const std::lock_guard lock(mutex_);
    if (Entry* entry = Find(id)) {
        for (const EntryId child : entry->children) Find(child)->stale = true;
    }
}

void SourceTree::AddChildren(EntryId id, const std::vector<std::string>& items) {
    const std::lock_guard lock(mutex_);
    Entry* parent = Find(id);
    if (parent == nullptr) return;
    for (const std::string& item : items) {
        if (item.empty()) continue;
        const ItemKind kind = KindOfItem(item[0]);
        const std::string name = item.substr(1);
        const auto same = std::ranges::find_if(parent->children, [&](EntryId child) {
            const Entry* existing = Find(child);
            return existing->name == name && existing->type == kind.type;
        });
        if (same != parent->children.end()) {
            Find(*same)->stale = false;
            continue;
        }
        auto child = std::make_unique<Entry>();
        child->id = ++nextId_;
        child->parent = id;
        child->name = name;
        child->type = kind.type;
        child->driveKind = kind.drive;
        parent->children.push_back(child->id);
        entries_[child->id] = std::move(child);
    }
}

void SourceTree::RemoveStaleChildren(EntryId id) {
    const std::lock_guard lock(mutex_);
    Entry* parent = Find(id);
    if (parent == nullptr) return;
    std::vector<EntryId> doomed;
    std::erase_if(parent->children, [&](EntryId child) {
        const bool stale = Find(child)->stale;
        if (stale) doomed.push_back(child);
        return stale;
    });
    while (!doomed.empty()) {
        const EntryId next = doomed.back();
        doomed.pop_back();
        const auto found = entries_.find(next);
        doomed.insert(doomed.end(), found->second->children.begin(), found->second->children.end());
        entries_.erase(found);
    }
}

std::vector<EntryId> SourceTree::DataFileChildren(EntryId id, bool reread) {
    const std::lock_guard lock(mutex_);
    std::vector<EntryId> files;
    if (const Entry* entry = Find(id)) {
        for (const EntryId child : entry->children) {
            const Entry* file = Find(child);
            if (file->type == EntryType::DataFile && (file->state == EntryState::NotRead || reread)) {
                files.push_back(child);
            }
        }
    }
    return files;
}

void SourceTree::StoreHeader(EntryId parent, EntryId child, Bytes header, Bytes image) {
    {
        const std::lock_guard lock(mutex_);
        Entry* file = Find(child);
        const Entry* folder = Find(parent);
        if (file == nullptr || folder == nullptr) return;
        file->header = std::move(header);
        file->image = std::move(image);
        file->work = folder->work;
        file->state = EntryState::Read;
    }
    Post(Notice::EntryChanged, child);
}

void SourceTree::ListRemote(EntryId id) {
    Link& link = services_.link;
    const auto giveUp = [this] { return Stopping(); };
    std::optional<Link::Ownership> owner = link.AcquireLink(Link::kOwnerWait, giveUp);
    if (!owner) {
        SetState(id, EntryState::NotRead);
        if (!Stopping()) link.PostError(kListingLinkNotHad);
        return;
    }
    link.SetBusy(true);
    // Ends the thread: the link is let go, and the error (if any) reported.
    const auto fail = [&](int error, std::optional<EntryId> child = std::nullopt) {
        link.SetBusy(false);
        SetState(id, EntryState::NotRead);
        if (child) SetState(*child, EntryState::NotRead);
        owner.reset();
        if (error != 0 && !Stopping()) link.PostError(error);
    };
    Conversation conversation(link);
    const auto ask = [&](Bytes request) -> std::optional<Packet> {
        if (Stopping()) return std::nullopt;
        return conversation.Ask(std::move(request));
    };

    // The reply to a QUIT is not examined: the session ends either way.
    const auto endSession = [&] { static_cast<void>(ask(SimpleCommand(Command::Quit))); };

    std::optional<Packet> reply = ask(SimpleCommand(Command::Start));
    if (!reply) return fail(0);
    if (reply->failed) return fail(kNoStartReplyListing);

    // Only the root asks for the default folder, and only while the frame is still to select it.
    if (id == Root() && SelectDefault()) {
        reply = ask(SimpleCommand(Command::DefaultFolder));
        if (!reply) return fail(0);
        const std::lock_guard lock(mutex_);
        if (!reply->failed && CodeOf(reply->data) == kOk) {
            defaultPath_ = std::string(AsText(PayloadOf(reply->data)));
            if (defaultPath_.ends_with('\\')) defaultPath_.pop_back();  // "C:\" names the drive "C:".
        } else {
            selectDefault_ = false;
        }
    }

    const std::optional<EntryView> entry = View(id);
    if (!entry) return fail(0);
    if ((entry->type == EntryType::Folder || entry->type == EntryType::Root) &&
        (entry->work.list || entry->work.tree)) {
        MarkChildrenStale(id);
        const std::string pattern = ListPattern(entry->fullPath);
        for (std::int32_t start = 0;;) {
            reply = ask(ListCommand(start, kNamesPerList, pattern));
            if (!reply) return fail(0);
            if (reply->failed) return fail(kNoListReply);
            const int code = CodeOf(reply->data);
            if (code != kOk && code != kMoreNames) {
                // An unexpected answer ends the listing without a word.
                link.SetBusy(false);
                return;
            }
            const std::vector<std::string> items = NamesOf(reply->data);
            if (code == kMoreNames && items.empty()) return fail(kHeaderNotInSession);  // It would never end.
            AddChildren(id, items);
            start += static_cast<std::int32_t>(items.size());
            if (code == kOk) break;
        }
        RemoveStaleChildren(id);
    }

    if (View(id)->work.headers) {
        for (const EntryId child : DataFileChildren(id, entry->work.reread)) {
            const std::optional<EntryView> file = View(child);
            if (!file) continue;
            SetState(child, EntryState::Reading);
            reply = ask(ReadCommand(0, kDataFileHeaderSize, file->fullPath));
            if (!reply) return fail(0);
            if (reply->failed) return fail(kNoHeaderReply, child);
            if (CodeOf(reply->data) == kExpectingStart) return fail(kHeaderNotInSession, child);
            const Bytes header = CodeOf(reply->data) == kOk ? HeaderFrom(PayloadOf(reply->data)) : HeaderFrom({});

            reply = ask(ReadCommand(0, kImagePreview, SourceImagePath(file->fullPath)));
            if (!reply) return fail(0);
            if (reply->failed) return fail(kNoImageReply, child);
            if (CodeOf(reply->data) == kExpectingStart) return fail(kImageNotInSession, child);
            Bytes image;
            // The listing needs only the image's header and first tables; its final byte is not kept.
            if (const ByteView data = PayloadOf(reply->data); CodeOf(reply->data) == kOk && data.size() > 1)
                image = ToBytes(data.first(data.size() - 1));
            StoreHeader(id, child, header, std::move(image));

            // Someone else wants the link: let them have it between two files.
            if (link.WaiterCount() >= 1) {
                endSession();
                link.SetBusy(false);
                owner.reset();
                services_.clock.Sleep(kHandOverPause);
                owner = link.AcquireLink(Link::kOwnerWait, giveUp);
                if (!owner) return fail(Stopping() ? 0 : kLinkNotHadAgain);
                link.SetBusy(true);
                SetState(id, EntryState::Reading);
                reply = ask(SimpleCommand(Command::Start));
                if (!reply) return fail(0);
                if (reply->failed) return fail(kNoStartReplyAgain);
            }
        }
    }

    endSession();
    SetState(id, EntryState::Read);
    link.SetBusy(false);
    owner.reset();
    Post(Notice::ListingEnded, id);
}

void SourceTree::ListLocal(EntryId id) {
    Link& link = services_.link;
    std::optional<Link::Ownership> owner = link.AcquireLink(Link::kOwnerWait, [this] { return Stopping(); });
    if (!owner) {
        SetState(id, EntryState::NotRead);
        if (!Stopping()) link.PostError(kListingLinkNotHad);
        return;
    }
    link.SetBusy(true);
    const std::optional<EntryView> entry = View(id);
    if (entry && (entry->work.list || entry->work.tree)) {
        MarkChildrenStale(id);
        AddChildren(id, ListItems(services_.localFiles, services_.localDrives, ListPattern(entry->fullPath)));
        RemoveStaleChildren(id);
    }
    if (entry && View(id)->work.headers) {
        FileSystem& files = services_.localFiles;
        for (const EntryId child : DataFileChildren(id, entry->work.reread)) {
            if (Stopping()) break;
            const std::optional<EntryView> file = View(child);
            if (!file) continue;
            const std::unique_ptr<File> opened = files.Open(file->fullPath, OpenMode::Read, Sharing::ReadWrite);
            const std::optional<Bytes> header =
                opened == nullptr ? std::nullopt : ReadExactly(*opened, 0, kDataFileHeaderSize);
            std::optional<Bytes> image = ReadWholeFile(files, SourceImagePath(file->fullPath));
            StoreHeader(id, child, header ? *header : HeaderFrom({}), image ? std::move(*image) : Bytes{});
        }
    }
    link.SetBusy(false);
    owner.reset();
    if (Stopping()) return;
    SetState(id, EntryState::Read);
    Post(Notice::ListingEnded, id);
}

std::optional<EntryId> SourceTree::FindByPath(const std::string& path) {
    EntryId at = kRootId;
    for (;;) {
        std::optional<EntryId> next;
        {
            const std::lock_guard lock(mutex_);
            const Entry* entry = Find(at);
            if (entry == nullptr || entry->state == EntryState::Reading) return std::nullopt;
            if (entry->state == EntryState::Read) {
                if (FullPath(*entry) == path) return at;
                for (const EntryId child : entry->children) {
                    const Entry* candidate = Find(child);
                    if (candidate->type != EntryType::Folder) continue;
                    const std::string childPath = FullPath(*candidate);
                    const bool whole = path.size() == childPath.size() || path[childPath.size()] == '\\';
                    if (path.starts_with(childPath) && whole) {
                        next = child;
                        break;
                    }
                }
                if (!next) return std::nullopt;
            }
        }
        if (!next) {
            StartWork(at, {.tree = true});
            return std::nullopt;
        }
        at = *next;
    }
}

int SourceTree::ProposedTargetId(EntryId id, const Profile& winIni) {
    const std::lock_guard lock(mutex_);
    Entry* entry = Find(id);
    if (entry == nullptr) return 1;
    if (entry->targetId == -1) {
        if (const std::optional<int> site = SiteIdOf(entry->image, winIni)) entry->targetId = *site;
    }
    return entry->targetId >= 1 && entry->targetId <= kLargestSiteId ? entry->targetId : 1;
}

void SourceTree::SetTargetId(EntryId id, int targetId) {
    const std::lock_guard lock(mutex_);
    if (Entry* entry = Find(id)) entry->targetId = targetId;
}

void SourceTree::SetStatus(EntryId id, TransferStatus status) {
    {
        const std::lock_guard lock(mutex_);
        Entry* entry = Find(id);
        if (entry == nullptr) return;
        entry->status = status;
    }
    Post(Notice::StatusChanged, id);
}

void SourceTree::StartTransfer(EntryId id, const StoreFolders& folders) {
    int run = 0;
    {
        const std::lock_guard lock(mutex_);
        Entry* entry = Find(id);
        if (entry == nullptr) return;
        entry->error = 0;
        entry->comment = {};
        run = ++entry->transferRun;
    }
    Launch([this, id, folders, run] { Transfer(id, folders, run); });
}

// A transfer of a page that was closed may still run when the same file is transferred again: only the latest
// reports, so that the new page hears of its own.
void SourceTree::SetStatusOfRun(EntryId id, int run, TransferStatus status) {
    {
        const std::lock_guard lock(mutex_);
        Entry* entry = Find(id);
        if (entry == nullptr || entry->transferRun != run) return;
        entry->status = status;
    }
    Post(Notice::StatusChanged, id);
}

void SourceTree::Transfer(EntryId id, const StoreFolders& folders, int run) {
    struct Events final : TransferEvents {
        Events(SourceTree& tree, EntryId id, int run) : tree_(tree), id_(id), run_(run) {}
        void Status(TransferStatus status) override { tree_.SetStatusOfRun(id_, run_, status); }
        void DataChanged(std::uint32_t parameter) override { Broadcast(100, parameter); }
        void DataSaved(std::uint32_t parameter) override { Broadcast(809, parameter); }
        void Broadcast(int code, std::uint32_t parameter) {
            if (tree_.services_.broadcast) tree_.services_.broadcast(code, parameter);
        }
        SourceTree& tree_;
        EntryId id_;
        int run_;
    };

    Link& link = services_.link;
    const auto finish = [&](int error, const TransferComment& comment) {
        {
            const std::lock_guard lock(mutex_);
            Entry* entry = Find(id);
            if (entry == nullptr || entry->transferRun != run) return;
            entry->error = error;
            entry->comment = comment;
        }
        Post(Notice::TransferEnded, id);
    };
    std::optional<Link::Ownership> owner = link.AcquireLink(Link::kOwnerWait, [this] { return Stopping(); });
    if (!owner) {
        if (Stopping()) return;
        SetStatusOfRun(id, run, TransferStatus::Failed);
        return finish(kLinkNotHad, {});
    }
    const std::optional<EntryView> entry = View(id);
    if (!entry) return;
    Events events(*this, id, run);
    RemoteSource remote(link);
    LocalSource local(services_.localFiles, [this] { return Stopping(); });
    Source& source = mode_ == ConnectionMode::Serial ? static_cast<Source&>(remote) : local;
    if (source.IsRemote()) link.SetBusy(true);
    const TransferResult result =
        TransferFile({entry->fullPath, entry->targetId}, source, services_.localFiles, folders, events);
    if (source.IsRemote()) link.SetBusy(false);
    owner.reset();
    if (result.stopped) return;
    finish(result.error, result.comment);
}

}  // namespace qarv::transfer
