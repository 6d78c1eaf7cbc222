// The logger image's site id, protocol and channel names, and its merge into the store's image.
#include "transfer/core/store_image.h"

#include <gtest/gtest.h>

#include "tests/builders/image_builder.h"
#include "tests/fakes/memory_file_system.h"
#include "tests/fakes/memory_profile.h"

namespace qarv::transfer {
namespace {

using qarv::test::ImageBuilder;
using qarv::test::MemoryProfile;

Bytes Numbered(std::size_t size, std::uint8_t first) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

TEST(StoreImage, MergesOnlyTheLoggersRangesOfEachTable) {
    const Bytes store = ImageBuilder()
                            .Site("Store")
                            .Table(0, 0, 70)
                            .Set(0, 0, Numbered(70, 100))
                            .Table(9, 17, 10)
                            .Set(9, 0, Numbered(10, 50))
                            .Table(7, 99, 4)
                            .Build();
    const Bytes incoming = ImageBuilder()
                               .Site("Logger")
                               .Table(0, 0, 70)
                               .Set(0, 0, Numbered(70, 0))
                               .Set(0, 0, {0x12, 0x34})
                               .Table(9, 17, 6)
                               .Build();
    const std::optional<Bytes> merged = MergeImages(store, incoming);
    ASSERT_TRUE(merged);
    const LoggerImage image = *ReadLoggerImage(*merged);
    const Bytes& identity = image.FindTableRecord(0)->data;
    Bytes expected = Numbered(70, 100);
    expected[0] = 0x12;
    expected[1] = 0x34;
    for (std::size_t i = 15; i <= 61; ++i) expected[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(identity, expected);
    EXPECT_EQ(image.SiteName(), "Store");
    // A shorter incoming table gives only the bytes it has; a table it lacks stays.
    Bytes events = Numbered(10, 50);
    std::fill_n(events.begin(), 6, 0);
    EXPECT_EQ(image.FindTableRecord(9)->data, events);
    EXPECT_EQ(image.FindTableRecord(7)->data, Bytes(4));
    EXPECT_EQ(SiteIdOf(*merged, MemoryProfile()), 0x1234);

    // Bytes after the tables stay, and a VSK image changes nothing in a packet logger's.
    Bytes withTail = store;
    Append(withTail, Bytes{1, 2, 3});
    EXPECT_EQ(ToBytes(ByteView(*MergeImages(withTail, incoming)).last(3)), (Bytes{1, 2, 3}));
    EXPECT_FALSE(MergeImages(store, qarv::test::VskImageBuilder("U100").Build()));
}

TEST(StoreImage, FindsTheSiteIdInTheNotepadUnderTheConfiguredName) {
    struct Case {
        std::vector<std::string> notepad;
        std::string field;
        std::optional<int> id;
    };
    const std::vector<Case> cases = {
        {{"Main Street", "QARV ID\\17"}, "", 17},
        {{"Main Street", "Name\\x\\?Site QARV id\\0042"}, "", 42},
        {{"Main Street", "Zone\\5\\Site No\\77"}, "site no", 77},
        {{"Main Street", "QARV ID\\none"}, "", std::nullopt},
        {{"Main Street", "Other\\17"}, "", std::nullopt},
        {{"QARV ID\\17"}, "", std::nullopt},
    };
    for (const Case& c : cases) {
        MemoryProfile winIni;
        if (!c.field.empty()) (void)winIni.SetText("qarv", "vskidfield", c.field);
        EXPECT_EQ(SiteIdOf(qarv::test::VskImageBuilder("U100").Notepad(c.notepad).Build(), winIni), c.id)
            << c.notepad.back();
    }
}

TEST(StoreImage, NamesTheProtocolAndTheChannel) {
    MemoryProfile qarvIni;
    (void)qarvIni.SetText("protocols", "Alpha", "1");
    (void)qarvIni.SetText("protocols", "R7204", "0");
    Bytes label(15);
    std::ranges::copy(std::string_view("Inlet"), label.begin());
    const Bytes image = ImageBuilder().Table(2, 8, 30).Set(2, 15, label).Build();
    EXPECT_EQ(ProtocolNameOf(image, qarvIni), "R7204          ");
    EXPECT_EQ(ProtocolNameOf(ImageBuilder(ProtocolFamily::VskGsm).Build(), qarvIni), "");
    EXPECT_EQ(ChannelLabelOf(image, 2), "Inlet");
    EXPECT_EQ(ChannelLabelOf(image, 3), "");
}

TEST(StoreImage, WalksPastSixtyFourKilobytesAndStopsAtARecordThatRunsOut) {
    // Table 0 lies more than 65535 bytes in, where a 16-bit offset would have wrapped.
    const Bytes big = ImageBuilder()
                          .Table(1, 1, 30000)
                          .Table(2, 1, 30000)
                          .Table(3, 1, 30000)
                          .Table(0, 0, 62)
                          .Set(0, 0, {0x12, 0x34})
                          .Build();
    ASSERT_GT(big.size(), 90000u);
    EXPECT_EQ(SiteIdOf(big, MemoryProfile()), 0x1234);
    const std::optional<Bytes> merged = MergeImages(big, big);
    ASSERT_TRUE(merged);
    EXPECT_EQ(*merged, big);

    // A record whose length runs past the end, and one of length 0xFFFF: the walk ends, and reads nothing outside.
    // Such an image coming in gives its whole tables; the store's own is left as it is.
    const Bytes store = ImageBuilder().Table(0, 0, 62).Build();
    for (const std::uint8_t high : {0x01, 0xFF}) {
        Bytes damaged = ImageBuilder().Table(0, 0, 62).Set(0, 0, {0, 17}).Table(5, 1, 10).Build();
        const std::size_t lastRecord = 60 + 2 + (damaged[60] | damaged[61] << 8);  // After table 0's record.
        damaged[lastRecord] = 0xFF;
        damaged[lastRecord + 1] = high;
        EXPECT_EQ(SiteIdOf(damaged, MemoryProfile()), 17);
        const std::optional<Bytes> into = MergeImages(store, damaged);
        ASSERT_TRUE(into);
        EXPECT_EQ(SiteIdOf(*into, MemoryProfile()), 17);
        EXPECT_FALSE(MergeImages(damaged, store));
    }
}

TEST(StoreImage, SavesByReplacingTheFileWholeAndLeavesAHeldOneAlone) {
    qarv::test::MemoryFileSystem files;
    files.PutFolder("C:\\LGR");
    const Bytes first = ImageBuilder().Table(0, 0, 62).Set(0, 0, {0, 17}).Build();
    ASSERT_TRUE(MergeAndSave(files, "C:\\LGR\\", 17, first));
    EXPECT_EQ(files.Contents("C:\\LGR\\0017.LGR"), first);

    const Bytes next = ImageBuilder().Table(0, 0, 62).Set(0, 0, {0, 18}).Build();
    {
        const std::unique_ptr<File> held = files.Open("C:\\LGR\\0017.LGR", OpenMode::Read, Sharing::None);
        EXPECT_FALSE(MergeAndSave(files, "C:\\LGR\\", 17, next));
    }
    EXPECT_EQ(files.Contents("C:\\LGR\\0017.LGR"), first);
    EXPECT_FALSE(MergeAndSave(files, "", 17, next));

    qarv::test::ForEachFailingWrite([&](qarv::test::MemoryFileSystem& disk) {
        disk.PutFolder("C:\\LGR");
        disk.Put("C:\\LGR\\0017.LGR", first);
        const bool saved = MergeAndSave(disk, "C:\\LGR", 17, next);
        EXPECT_EQ(disk.Contents("C:\\LGR\\0017.LGR"), saved ? next : first);
    });
}

}  // namespace
}  // namespace qarv::transfer
