#include "comms/handheld/handheld_dialogs.h"

#include <gtest/gtest.h>

#include "tests/fakes/memory_file_system.h"

namespace qarv::comms {
namespace {

TEST(HandheldDialogs, AcceptAFolderOnlyOnceItExists) {
    test::MemoryFileSystem files;
    files.PutFolder("D:\\data");
    int asked = 0;
    const auto agree = [&](bool answer) {
        return [&asked, answer](const std::string&) {
            ++asked;
            return answer;
        };
    };
    EXPECT_EQ(AcceptDownloadFolder(files, "D:\\data", agree(false)), FolderOutcome::Accepted);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(AcceptDownloadFolder(files, "D:\\new", agree(false)), FolderOutcome::KeepAsking);
    EXPECT_EQ(AcceptDownloadFolder(files, "D:\\new\\deep", agree(true)), FolderOutcome::Accepted);
    EXPECT_TRUE(files.Find("D:\\new\\deep")->isFolder);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(FolderCreateError("X:\\a"),
              "Failed to create directory:\r\n\r\nX:\\a\r\n\r\nPlease check your access privileges.");
    EXPECT_EQ(FolderOfChosenFile("D:\\data\\*.dat"), "D:\\data");
    EXPECT_EQ(FolderOfChosenFile("x.dat"), std::nullopt);
}

TEST(HandheldDialogs, ShowRowsInTheOrderOfTheirHeadings) {
    const std::vector<std::string> texts = {"No Status", "Finished"};
    const HandheldFile file{.status = HandheldStatus::Finished,
                            .handheldName = "DATA0101",
                            .newFileName = "Main(01).dat",
                            .siteName = "Main",
                            .siteId = 42,
                            .channel = 1,
                            .channelName = "LEVEL"};
    EXPECT_EQ(HandheldRow(file, HandheldFlow::Automatic, texts),
              (std::vector<std::string>{"Main(01).dat", "Finished", "Main", "1", "LEVEL", "DATA0101"}));
    EXPECT_EQ(HandheldRow(file, HandheldFlow::Manual, texts),
              (std::vector<std::string>{"Main(01).dat", "Finished", "1", "LEVEL", "42", "Main"}));
    EXPECT_EQ(HandheldProgress(0, 0), 100);
    EXPECT_EQ(HandheldProgress(64, 256), 25);
}

TEST(HandheldDialogs, StoreEditsAndAskBeforeClosingWithUnwrittenFiles) {
    ReceivedFiles list;
    EXPECT_FALSE(MustAskBeforeClosing(list));
    ASSERT_TRUE(list.AddPsionFileEntry("DATA0101", "D:\\data", "Main", "", ""));
    EXPECT_TRUE(MustAskBeforeClosing(list));
    ASSERT_TRUE(list.MarkPsionFileEntries(0));
    EXPECT_FALSE(MustAskBeforeClosing(list));

    const PsionFileEntry edited =
        StorePsionFileEdits(*list.GetPsionFileEntry(0), "North(01)", std::string(40, 's'), "A channel name too long");
    EXPECT_EQ(edited.newName, "North(01)");
    EXPECT_EQ(edited.newSite, std::string(29, 's'));
    EXPECT_EQ(edited.newChannel, "A channel name");
    EXPECT_EQ(edited.receivedSite, "Main");
}

}  // namespace
}  // namespace qarv::comms
