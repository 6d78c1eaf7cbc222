#include "comms/files/working_image.h"

#include <gtest/gtest.h>

#include "tests/builders/image_builder.h"
#include "tests/fakes/memory_file_system.h"

namespace qarv::comms {
namespace {

using test::MemoryFileSystem;

constexpr char kProgram[] = "C:\\Qarv";

TEST(WorkingImage, LoadsSavesAndRefusesWhatItCannotRead) {
    MemoryFileSystem files;
    files.PutFolder(kProgram);
    const auto empty = LoadLoggerImage(files, kProgram);
    ASSERT_TRUE(empty);
    EXPECT_EQ(EncodeLoggerImage(*empty), Bytes(62));

    // One table of 31 bytes: the header, the table's 7 + 31 bytes and the end mark. The family is the protocol's.
    const LoggerImage image = test::ImageBuilder(ProtocolFamily::Packet).Table(0, 0, 31).Image();
    ASSERT_TRUE(SaveLoggerImage(files, kProgram, image, ProtocolFamily::Vsk));
    const Bytes saved = files.Contents("C:\\Qarv\\0000.tmp");
    ASSERT_EQ(saved.size(), 100U);
    EXPECT_EQ(saved[0], 1);
    EXPECT_EQ(LoadLoggerImage(files, kProgram)->tables, image.tables);

    // A working file that is there but broken must not pass for an empty image.
    files.Put("C:\\Qarv\\0000.tmp", Bytes{saved.begin(), saved.begin() + 70});
    EXPECT_FALSE(LoadLoggerImage(files, kProgram));

    test::ForEachFailingWrite([&](MemoryFileSystem& failing) {
        failing.Put("C:\\Qarv\\0000.tmp", saved);
        if (!SaveLoggerImage(failing, kProgram, {}, ProtocolFamily::Packet)) {
            EXPECT_EQ(failing.Contents("C:\\Qarv\\0000.tmp"), saved);
        }
    });
}

TEST(WorkingImage, IsCopiedBesideTheFirstWrittenFile) {
    MemoryFileSystem files;
    files.Put("C:\\Qarv\\0000.tmp", Bytes(62, 7));
    files.PutFolder("D:\\data");
    ChannelFileList list(2);
    FillChannelFileList(list, {1, 3}, "Reservoir", "D:\\data");
    EXPECT_FALSE(CopyImageToLgr(files, kProgram, list));
    list[1].written = true;
    ASSERT_TRUE(CopyImageToLgr(files, kProgram, list));
    EXPECT_EQ(files.Contents("D:\\data\\Reservoir.lgr"), Bytes(62, 7));
    EXPECT_EQ(LgrPathFor({.fileName = "a.dat"}), std::nullopt);
}

TEST(WorkingImage, OfTheOtherFamilyIsEmptyOnlyToATableRead) {
    const LoggerImage packet = test::ImageBuilder(ProtocolFamily::Packet).Table(1, 2, 40).Image();
    EXPECT_EQ(CheckImageFamily(packet, ProtocolFamily::Packet, false), ImageFit::Fits);
    EXPECT_EQ(CheckImageFamily(packet, ProtocolFamily::VskGsm, true), ImageFit::StartEmpty);
    EXPECT_EQ(CheckImageFamily(packet, ProtocolFamily::Vsk, false), ImageFit::Refuse);
    EXPECT_EQ(CheckImageFamily(LoggerImage{}, ProtocolFamily::Vsk, false), ImageFit::Fits);
}

}  // namespace
}  // namespace qarv::comms
