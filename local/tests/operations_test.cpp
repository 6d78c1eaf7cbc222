// The step machines of the Workabout: interrogation, delete and sending a configuration file, and how each meets a
// failing or absent engine.
#include <gtest/gtest.h>

#include "local/tests/local_fixture.h"

namespace qarv::local::test {
namespace {

class Operations : public testing::Test {
protected:
    Operations() { pc.PutFolder(kDataFolder); }

    void OnHandheld(const std::string& path) { rig.handheld.files.Put(path, std::string_view("x")); }

    MemoryFileSystem pc;
    OperationRig rig{pc};
};

TEST_F(Operations, AnInterrogationListsEachDriveInTurn) {
    rig.handheld.drives = {"C:\\", "A:\\"};
    OnHandheld("C:\\BRINDMOR\\DAT\\0123_01.DAT");
    OnHandheld("C:\\BRINDMOR\\LGR\\0123.LGR");
    OnHandheld("A:\\BRINDMOR\\DAT\\ABCDEF01.ZKJ");
    const auto entries = rig.Interrogate();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->statusText, "LGR, DAT");
    EXPECT_EQ(entries[1]->zkjKey, "A:ABCDEFxx.ZKJ");
    EXPECT_EQ(rig.completed, true);
    EXPECT_EQ(
        rig.handheld.calls,
        (std::vector<std::string>{"Init", "SetConfiguration 0", "Connect", "GetDrives",
                                  "GetDirectory C:\\BRINDMOR\\DAT\\*.DAT", "GetDirectory C:\\BRINDMOR\\DAT\\*.ZKJ",
                                  "GetDirectory C:\\BRINDMOR\\LGR\\*.LGR", "GetDirectory A:\\BRINDMOR\\DAT\\*.DAT",
                                  "GetDirectory A:\\BRINDMOR\\DAT\\*.ZKJ", "GetDirectory A:\\BRINDMOR\\LGR\\*.LGR"}));
}

TEST_F(Operations, NothingFoundOrNoLinkEndTheInterrogationAtOnce) {
    (void)rig.Interrogate();
    EXPECT_EQ(rig.completed, false);

    for (const char* failing : {"Init", "Connect", "GetDrives"}) {
        rig.Reset();
        rig.handheld.failing = failing;
        StatusModel model(kTexts, {}, true);
        Interrogation operation(model, rig, rig.Factory(), 0, kDataFolder);
        rig.Run(operation);
        EXPECT_TRUE(operation.CommunicationFailed()) << failing;
        EXPECT_EQ(model.Status(), OperationStatus::CommunicationError);
        EXPECT_EQ(rig.completed, false);
    }

    rig.Reset();
    rig.engineMissing = true;
    StatusModel model(kTexts, {}, true);
    Interrogation operation(model, rig, rig.Factory(), 0, kDataFolder);
    rig.Run(operation);
    EXPECT_TRUE(operation.CommunicationFailed());
    operation.Close();  // No engine to let go of.
}

TEST_F(Operations, ACompletionOfAnotherCallIsIgnored) {
    StatusModel model(kTexts, {}, true);
    Interrogation operation(model, rig, rig.Factory(), 0, kDataFolder);
    rig.handheld.holding = "Init";
    operation.Start();
    operation.Start();
    operation.OnEvent({.code = EngineEventCode::Connect});
    EXPECT_EQ(operation.Step(), 1);
    EXPECT_EQ(std::ranges::count(rig.handheld.calls, "Init"), 1);
}

TEST_F(Operations, DeleteTakesTheSelectedLoggersImageThenItsData) {
    OnHandheld("C:\\BRINDMOR\\DAT\\0123_01.DAT");
    OnHandheld("C:\\BRINDMOR\\DAT\\0123_02.DAT");
    OnHandheld("C:\\BRINDMOR\\LGR\\0123.LGR");
    OnHandheld("C:\\BRINDMOR\\DAT\\0456_01.DAT");
    OnHandheld("C:\\BRINDMOR\\LGR\\0456.LGR");
    auto selected = NewEntry(kDataFolder);
    selected->loggerId = 123;
    const auto model = rig.Delete({selected});

    std::vector<std::string> deletes;
    std::ranges::copy_if(rig.handheld.calls, std::back_inserter(deletes),
                         [](const auto& call) { return call.starts_with("DeleteFile"); });
    EXPECT_EQ(deletes, (std::vector<std::string>{"DeleteFile C:\\BRINDMOR\\LGR\\0123.LGR",
                                                 "DeleteFile C:\\BRINDMOR\\DAT\\0123_01.DAT",
                                                 "DeleteFile C:\\BRINDMOR\\DAT\\0123_02.DAT"}));
    EXPECT_TRUE(rig.handheld.files.Exists("C:\\BRINDMOR\\DAT\\0456_01.DAT"));
    EXPECT_TRUE(rig.handheld.files.Exists("C:\\BRINDMOR\\LGR\\0456.LGR"));
    EXPECT_EQ(selected->statusText, Text(text::kDeletedOk));
    EXPECT_EQ(model.Status(), OperationStatus::CompletedOk);
    EXPECT_EQ(rig.handheld.calls.back(), "Disconnect");
}

TEST_F(Operations, AFailedDeleteIsReportedAndTheRestGoesOn) {
    OnHandheld("C:\\BRINDMOR\\DAT\\ABCDEF01.ZKJ");
    OnHandheld("C:\\BRINDMOR\\DAT\\ABCDEF02.ZKJ");
    rig.handheld.failing = "DeleteFile C:\\BRINDMOR\\DAT\\ABCDEF01.ZKJ";
    const auto model = rig.Delete();
    ASSERT_EQ(model.Entries().size(), 1u);
    EXPECT_FALSE(rig.handheld.files.Exists("C:\\BRINDMOR\\DAT\\ABCDEF02.ZKJ"));
    EXPECT_EQ(model.Entries()[0]->details,
              "Deleting ZKJ File : C:ABCDEF01.ZKJ\r\nCommunication Error\r\n"
              "Deleting ZKJ File : C:ABCDEF02.ZKJ\r\nError Deleting\r\n");
    EXPECT_EQ(model.Status(), OperationStatus::CompletedWithErrors);
}

TEST_F(Operations, AConfigurationFileGoesIntoTheChosenDrive) {
    pc.Put("C:\\Configs\\site1.cfg", std::string_view("site1\r\n"));
    StatusModel model(kTexts, {}, true);
    SendConfiguration operation(model, rig, rig.Factory(), 2, "C:\\Configs\\site1.cfg", 'A');
    rig.Run(operation);
    EXPECT_EQ(rig.handheld.files.Text("A:\\brindmor\\configs\\site1.cfg"), "site1\r\n");
    EXPECT_EQ(model.Status(), OperationStatus::CompletedOk);
    EXPECT_EQ(model.Progress(ProgressBar::File), kFullProgress);
    EXPECT_EQ(rig.handheld.calls[1], "SetConfiguration 2");
}

TEST_F(Operations, CancelLetsTheLinkGoAndTheNextReadWorks) {
    rig.handheld.files.Put("C:\\BRINDMOR\\LGR\\0003.LGR", std::string_view("image"));
    rig.handheld.holding = "CopyFile";
    {
        StatusModel model(kTexts, {}, true);
        WorkaboutRead operation(model, rig, rig.Factory(), 0, rig.Services(), kTemporaryFolder);
        rig.Run(operation);
        EXPECT_EQ(operation.Step(), 5);
        operation.Close();
        operation.OnEvent({.code = EngineEventCode::CopyFile});  // Late: dropped.
        EXPECT_FALSE(pc.Exists("C:\\data\\0003.lgr"));
        EXPECT_EQ(rig.handheld.calls.back(), "Disconnect");
    }
    rig.Reset();
    rig.handheld.holding.clear();
    (void)rig.Read();
    EXPECT_EQ(pc.Text("C:\\data\\0003.lgr"), "image");
}

TEST(PortName, IsComAndANumber) {
    EXPECT_EQ(PortNumberOf("COM12"), 12);
    EXPECT_EQ(PortNumberOf("com12"), 0);
    EXPECT_EQ(PortNumberOf(""), 0);
    EXPECT_EQ(PortNumberOf("COM123456"), 123456);
    EXPECT_EQ(PortNumberOf("COM1234567"), 0);
}

}  // namespace
}  // namespace qarv::local::test
