// The client's tree of the source, listed over the cable and from a drive, and files transferred from it.
#include "transfer/core/source_tree.h"

#include <gtest/gtest.h>

#include <condition_variable>

#include "tests/builders/data_file_builder.h"
#include "tests/builders/image_builder.h"
#include "tests/fakes/memory_profile.h"
#include "transfer/tests/transfer_fixture.h"

namespace qarv::transfer {
namespace {

using qarv::test::DataFileBuilder;
using qarv::test::MemoryFileSystem;

// Notices as the frame gets them; a test waits for one.
class Notices final : public LinkEvents {
public:
    void Post(Notice notice, std::intptr_t argument) override { Send(notice, argument); }
    void Send(Notice notice, std::intptr_t argument) override {
        if (notice == Notice::Activity) return;
        const std::lock_guard lock(mutex_);
        seen_.emplace_back(notice, argument);
        changed_.notify_all();
    }

    // Waits in real time, as the worker threads run in it, until the notice has come so many times.
    bool WaitFor(Notice notice, std::intptr_t argument, std::ptrdiff_t times = 1) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 30s, [&] {
            return std::ranges::count(seen_, std::pair{notice, argument}) >= times;
        });
    }

    std::vector<int> Errors() {
        const std::lock_guard lock(mutex_);
        std::vector<int> errors;
        for (const auto& [notice, argument] : seen_) {
            if (notice == Notice::Error) errors.push_back(static_cast<int>(argument));
        }
        return errors;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<Notice, std::intptr_t>> seen_;
};

EntryId ChildNamed(const SourceTree& tree, EntryId parent, std::string_view name) {
    const std::vector<EntryId> children = tree.View(parent)->children;
    for (const EntryId child : children) {
        if (tree.View(child)->name == name) return child;
    }
    return 0;
}

TEST(SourceTree, ListsTheServersFoldersInPagesAndReadsEachHeader) {
    test::Cable cable(true);
    cable.protocol.Close();
    for (int i = 0; i < 300; ++i) {
        cable.serverFiles.Put(fmt::format("C:\\QARV\\DATA\\{}.DAT", i), DataFileBuilder(Strategy::Count).Build());
    }
    cable.serverFiles.Put("C:\\SITES\\Main Street(03).DAT",
                          DataFileBuilder(Strategy::Frequency).Site("Main Street").Build());
    const Bytes image = qarv::test::ImageBuilder().Table(0, 0, 62).Set(0, 0, {0, 17}).Build();
    ASSERT_LT(image.size(), 2048u);
    cable.serverFiles.Put("C:\\SITES\\Main Street.LGR", image);
    cable.serverFiles.PutFolder("C:\\QARVX");
    MemoryFileSystem store;
    Notices notices;
    Link link({cable.ports, cable.clock, store, cable.drives, [] { return std::string(); }}, notices);
    link.SetPort("COM1", false);
    SourceTree tree(ConnectionMode::Serial, {link, cable.clock, store, cable.drives, notices, {}});

    ASSERT_TRUE(notices.WaitFor(Notice::ListingEnded, tree.Root()));
    EXPECT_EQ(tree.DefaultPath(), "C:\\QARV\\DATA");
    // As the frame does after each notice: each call lists one more level, until the folder is found.
    std::optional<EntryId> data;
    for (int step = 0; step < 3000 && !data; ++step) {
        data = tree.FindByPath(tree.DefaultPath());
        if (!data) std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(data);
    EXPECT_EQ(tree.View(*data)->name, "DATA");  // Not QARVX, whose name begins the same.

    tree.StartWork(*data, {.list = true});
    ASSERT_TRUE(notices.WaitFor(Notice::ListingEnded, *data));
    ASSERT_EQ(tree.View(*data)->children.size(), 300u);

    const EntryId sites = ChildNamed(tree, ChildNamed(tree, tree.Root(), "C:"), "SITES");
    tree.StartWork(sites, {.list = true, .headers = true});
    ASSERT_TRUE(notices.WaitFor(Notice::ListingEnded, sites));
    const EntryId mainStreet = ChildNamed(tree, sites, "Main Street(03).DAT");
    EXPECT_EQ(tree.View(mainStreet)->Header()->site, "Main Street");
    EXPECT_EQ(tree.ProposedTargetId(mainStreet, qarv::test::MemoryProfile()), 17);
    // The listing keeps the image's first 2048 bytes but the last.
    EXPECT_EQ(tree.Image(mainStreet), Bytes(image.begin(), image.end() - 1));
    EXPECT_TRUE(notices.Errors().empty());
    // The default folder is asked for in the root's conversation alone, while the levels below are listed after it.
    EXPECT_EQ(cable.server.DefaultFolderQuestions(), 1);
}

TEST(SourceTree, TransfersAFileFromADriveAndKeepsTheResultWithTheEntry) {
    qarv::test::FakeClock clock;
    sim::MemoryPorts ports(clock);
    MemoryFileSystem files;
    files.Put("C:\\SRC\\Main Street(03).DAT", DataFileBuilder(Strategy::Count).Samples({1, 2}).Build());
    files.PutFolder("C:\\STORE\\DATA");
    files.PutFolder("C:\\STORE\\LGR");
    const test::FixedDrives drives;
    Notices notices;
    Link link({ports, clock, files, drives, [] { return std::string(); }}, notices);
    std::vector<std::pair<int, std::uint32_t>> broadcasts;
    std::mutex broadcastMutex;
    SourceTree tree(ConnectionMode::Local,
                    {link, clock, files, drives, notices, [&](int code, std::uint32_t parameter) {
                         const std::lock_guard lock(broadcastMutex);
                         broadcasts.emplace_back(code, parameter);
                     }});
    ASSERT_TRUE(notices.WaitFor(Notice::ListingEnded, tree.Root()));
    const EntryId c = ChildNamed(tree, tree.Root(), "C:");
    tree.StartWork(c, {.tree = true});
    ASSERT_TRUE(notices.WaitFor(Notice::ListingEnded, c));
    const EntryId src = ChildNamed(tree, c, "SRC");
    tree.StartWork(src, {.list = true, .headers = true});
    ASSERT_TRUE(notices.WaitFor(Notice::ListingEnded, src));
    const EntryId file = ChildNamed(tree, src, "Main Street(03).DAT");
    ASSERT_NE(file, 0);

    tree.SetTargetId(file, 17);
    tree.StartTransfer(file, {"C:\\STORE\\DATA\\", "C:\\STORE\\LGR\\"});
    ASSERT_TRUE(notices.WaitFor(Notice::TransferEnded, file));
    EXPECT_EQ(tree.View(file)->error, kNoError);
    EXPECT_EQ(tree.View(file)->status, TransferStatus::Completed);
    EXPECT_EQ(files.Contents("C:\\STORE\\DATA\\0017_03.dat"), files.Contents("C:\\SRC\\Main Street(03).DAT"));
    const std::lock_guard lock(broadcastMutex);
    EXPECT_EQ(broadcasts, (std::vector<std::pair<int, std::uint32_t>>{{100, 0x0011FF03}, {809, 0x00110004}}));
}

TEST(SourceTree, AHeaderScanHandsTheLinkToAWaitingTransferAndPausesOnItsOwnClock) {
    test::Cable cable(true);
    cable.protocol.Close();
    constexpr int kFiles = 6;  // Enough that the scan still has files to read when the transfer waits.
    for (int i = 0; i < kFiles; ++i) {
        cable.serverFiles.Put(fmt::format("C:\\SCAN\\Site {:02d}(01).DAT", i),
                              DataFileBuilder(Strategy::Count).Samples({1, 2, 3}).Build());
    }
    MemoryFileSystem store;
    store.PutFolder("C:\\STORE\\DATA");
    store.PutFolder("C:\\STORE\\LGR");
    Notices notices;
    Link link({cable.ports, cable.clock, store, cable.drives, [] { return std::string(); }}, notices);
    link.SetPort("COM1", false);
    qarv::test::FakeClock treeClock;  // The link runs in real time; the tree's pauses take none.
    SourceTree tree(ConnectionMode::Serial, {link, treeClock, store, cable.drives, notices, {}});
    ASSERT_TRUE(notices.WaitFor(Notice::ListingEnded, tree.Root()));
    const EntryId c = ChildNamed(tree, tree.Root(), "C:");
    tree.StartWork(c, {.tree = true});
    ASSERT_TRUE(notices.WaitFor(Notice::ListingEnded, c));
    const EntryId scan = ChildNamed(tree, c, "SCAN");
    tree.StartWork(scan, {.list = true});
    ASSERT_TRUE(notices.WaitFor(Notice::ListingEnded, scan));
    const EntryId first = ChildNamed(tree, scan, "Site 00(01).DAT");
    ASSERT_NE(first, 0);
    tree.SetTargetId(first, 17);

    // Once the scan has read the first file, a transfer waits for the link.
    tree.StartWork(scan, {.headers = true});
    ASSERT_TRUE(notices.WaitFor(Notice::EntryChanged, first));
    tree.StartTransfer(first, {"C:\\STORE\\DATA\\", "C:\\STORE\\LGR\\"});
    ASSERT_TRUE(notices.WaitFor(Notice::TransferEnded, first));
    ASSERT_TRUE(notices.WaitFor(Notice::ListingEnded, scan, 2));

    EXPECT_EQ(tree.View(first)->error, kNoError);
    EXPECT_EQ(store.Contents("C:\\STORE\\DATA\\0017_01.dat"), cable.serverFiles.Contents("C:\\SCAN\\Site 00(01).DAT"));
    const std::vector<EntryId> scanned = tree.View(scan)->children;
    for (const EntryId file : scanned) EXPECT_EQ(tree.View(file)->state, EntryState::Read);
    EXPECT_TRUE(notices.Errors().empty());
    // The scan offered the link to the waiting transfer at least once, and paused on the tree's clock each time.
    EXPECT_GE(treeClock.Ticks(), 100ms);
    EXPECT_EQ(treeClock.Ticks() % 100ms, 0ms);
}

}  // namespace
}  // namespace qarv::transfer
