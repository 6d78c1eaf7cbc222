// What the windows show and send: previews, time left, detail rows, Graph's command line and the cable commands.
#include <gtest/gtest.h>

#include "local/core/cable_commands.h"
#include "local/core/config_preview.h"
#include "local/core/detail_lines.h"
#include "local/core/site_image.h"
#include "local/tests/local_fixture.h"
#include "tests/builders/hex.h"

namespace qarv::local::test {
namespace {

std::string Preview(std::string_view file, bool isCfg) {
    return ConfigPreview(AsBytes(file), isCfg);
}

TEST(ConfigPreview, ShowsDescriptionsAndTheVersionLine) {
    const std::string_view file = "site1\r\n*First\r\n*Second\r\nV2.1\r\nSET 1\r\n";
    EXPECT_EQ(Preview(file, true), "V2.1\r\nFirst\r\nSecond\r\n");
    EXPECT_EQ(Preview(file, false), "site1\r\nFirst\r\nSecond\r\n");
    EXPECT_EQ(Preview("site1\r\nV1\r\n*Later\r\nREMARK x\r\nREM y\r\nREX z\r\n", true), "V1\r\nLater\r\nRK x\r\ny\r\n");
    EXPECT_EQ(Preview("a\r\n*b\r\nRE", true), "b\r\n");
    EXPECT_EQ(Preview("a\n\n*b\n", true), "b\r\n");  // Two line feeds end one line, so *b is line 1.
    EXPECT_EQ(Preview("a\r\n\r\n*b\r\n", true), "\r\nb\r\n");
    EXPECT_EQ(Preview("", true), "");
    EXPECT_EQ(Preview("", false), "");  // An empty file has no line 0 to show.
    EXPECT_EQ(Preview("k4c", false), "k4c\r\n");
    EXPECT_TRUE(IsCfgPath("C:\\x\\A.Cfg"));
}

TEST(TimeLeft, IsRoundedByItsSize) {
    const auto text = [](std::int64_t elapsed, int progress) {
        return TimeLeftText(kTexts, SecondsLeft(elapsed, progress));
    };
    EXPECT_EQ(text(100, 5000), "2 Minutes Remaining");
    EXPECT_EQ(text(20, 5000), "20 Seconds Remaining");
    EXPECT_EQ(text(4, 5000), "4 Seconds Remaining");
    EXPECT_EQ(text(3600, 1), "9999 Hours Remaining");
    EXPECT_EQ(text(400, 5000), "10 Minutes Remaining");
    EXPECT_EQ(text(0, 5000), "");

    StatusModel model(kTexts, {}, true);
    model.SetProgress(5000, ProgressBar::Overall, MakeDateTime(2026, 1, 1));
    model.SetProgress(kFullProgress, ProgressBar::Overall, MakeDateTime(2026, 1, 1, 1));
    EXPECT_EQ(model.TimeLeft(), "");
}

TEST(History, RefreshesAtMost25RowsUpToTheCurrentOne) {
    EXPECT_EQ(HistoryRows(30, 29).start, 5u);
    EXPECT_EQ(HistoryRows(30, 29).end, 30u);
    EXPECT_EQ(HistoryRows(30, 3).end, 25u);
    EXPECT_EQ(HistoryRows(0, 0).end, 0u);
}

TEST(StatusLines, NameTheEntryUnderWay) {
    auto logger = NewEntry("");
    logger->loggerId = 7;
    StatusModel model(kTexts, {logger}, false);
    model.SetStatus(OperationStatus::Downloading);
    EXPECT_EQ(model.OperationLine(), "Downloading:");
    EXPECT_EQ(model.EntryLine(""), "   0007 : [New Site]");
    model.SetStatus(OperationStatus::CopyingConfig);
    EXPECT_EQ(model.EntryLine("C:\\a.cfg"), "C:\\a.cfg");
    model.SetStatus(OperationStatus::CompletedOk);
    EXPECT_EQ(model.EntryLine("x"), "");
}

TEST(Details, RowsGetTheImageOfTheirKind) {
    const std::string log =
        "Reading Data : 0012_01.DAT\r\n  Saving Data to : C:\\data\\a(01).dat\r\n"
        "  Appending Gap from x\r\n  Cannot Read Data\r\n\r\nCompleted OK";
    std::vector<EntryImage> images;
    for (const auto& line : SplitDetails(log)) images.push_back(DetailImage(kTexts, line));
    EXPECT_EQ(images, (std::vector<EntryImage>{EntryImage::Chart, EntryImage::Blank, EntryImage::Gaps,
                                               EntryImage::Failed, EntryImage::Failed, EntryImage::Done}));
    EXPECT_TRUE(IsSavedFileLine(kTexts, "  Saving Data to : a.dat"));
    EXPECT_TRUE(HasFinalText(kTexts, "Completed with Gaps"));
    EXPECT_FALSE(HasFinalText(kTexts, "  Data Read OK"));
}

TEST(Details, ViewQuotesGraphButNotItsFile) {
    EXPECT_EQ(GraphCommandLine("C:\\Suite Folder\\", "  Saving Data to : C:\\my data\\a(01).dat", "C:\\x"),
              "\"C:\\Suite Folder\\Graph.exe\" C:\\my data\\a(01).dat");
    EXPECT_EQ(GraphCommandLine("C:\\s\\", "  Saving Data to : a(01).dat", "C:\\data"),
              "\"C:\\s\\Graph.exe\" C:\\data\\a(01).dat");
    EXPECT_EQ(GraphCommandLine("C:\\s\\", "  Saving Data to : a(01).dat", ""), "\"C:\\s\\Graph.exe\" a(01).dat");
    EXPECT_EQ(GraphCommandLine("C:\\s\\", "no colon", ""), std::nullopt);
}

TEST(CableCommands, SetTheLinkUpBeforeTheCommand) {
    EXPECT_EQ(LoggerCommandPosts(0, true, 807, 0x1234),
              (std::vector<CommandPost>{{1002, 1}, {1000, 1200}, {807, 0x1234}}));
    EXPECT_EQ(LoggerCommandPosts(1, true, 807, 0x1234),
              (std::vector<CommandPost>{{1002, 0}, {1000, 4800}, {807, 0x1234}}));
    EXPECT_EQ(LinkSetupPosts(7, false)[1].param, 1200u);
    EXPECT_EQ(LimitIndexOfDays(10), 5);
    EXPECT_EQ(LimitIndexOfDays(7), std::nullopt);
    EXPECT_EQ(PortNameOfEntry("Comms Port (COM12)"), "COM12");
    EXPECT_EQ(PortNameOfEntry("Modem"), "COM1");
    EXPECT_EQ(PsionBaudOfIndex(-1), 9600);
    EXPECT_EQ(TitleOfAccessLevel(0x9B3C41A7), 114);
    EXPECT_EQ(TitleOfAccessLevel(1), 0);
    EXPECT_EQ(RouteOfLetter('T'), 2);
    EXPECT_EQ(RouteOfLetter('K'), std::nullopt);
}

TEST(SiteImage, HoldsTheNotepadRowsOfEachChannel) {
    NotepadLines lines;
    lines.Add("A\r\nB\r\nC1\r\nD1\r\n", 1);
    lines.Add("A\r\nB\r\nC2\r\nD2\r\n", 2);
    EXPECT_EQ(lines.Lines(), (std::vector<std::string>{"A", "\nB", "\nC1", "\nD1", "\nC2", "\nD2"}));
    NotepadLines third;
    third.Add("A\r\nB\r\nC3\r\n", 3);
    EXPECT_EQ(third.Lines(), (std::vector<std::string>{"A", "\nB", "", "", "", "", "\nC3"}));

    const Bytes image = EncodeSiteImage(std::string(40, 'n'), {"A", "\nB"});
    const Bytes expected = [] {
        Bytes bytes = qarv::test::Hex("01 00");
        bytes.resize(32, 'n');
        bytes.resize(60, 0);
        const Bytes table = qarv::test::Hex("0B 00 00 04 00 0A 04 41 00 0A 42 00 00 00 00 00 00 00 00 00");
        bytes.insert(bytes.end(), table.begin(), table.end());
        return bytes;
    }();
    EXPECT_EQ(image, expected);
}

}  // namespace
}  // namespace qarv::local::test
