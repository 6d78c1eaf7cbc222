// What the cache saves in listing a large folder from the real disk.
#include "bench/measure.h"
#include "chooser/core/folder_listing.h"
#include "tests/builders/data_file_builder.h"
#include "tests/rig/rig.h"
#include "win/disk.h"

namespace qarv::chooser {
namespace {

constexpr std::size_t kFiles = 5000;
constexpr char kFolder[] = R"(C:\data\)";

TEST(Chooser, ListsALargeFolder) {
    win::Disk disk;
    ASSERT_TRUE(disk.EnsureFolder(kFolder));
    for (std::size_t number = 0; number < kFiles; ++number) {
        const auto file = disk.Open(fmt::format("{}{:04}_01.dat", kFolder, number), OpenMode::CreateNew, Sharing::None);
        ASSERT_TRUE(file && file->WriteAt(0, test::DataFileBuilder(Strategy::Count).Repeat(1, 100).Build()));
    }

    const DetailsReader reader{disk, [](int) { return ""; },
                               [](const DateTime& time, int seconds) { return TimeFrom(time, Seconds(seconds)); }};
    const auto list = [&] {
        DetailsCache cache(reader, kFolder);
        EXPECT_EQ(ListWithDetails(disk, kFolder, cache).size(), kFiles);
        return cache;
    };
    const double without = bench::BestTime(list);
    list().Save();
    bench::Report("Chooser: listing 5,000 files from the cache / without it", bench::BestTime(list) / without, 1.0 / 3);
}

}  // namespace
}  // namespace qarv::chooser
