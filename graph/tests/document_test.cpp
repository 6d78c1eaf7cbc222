#include "common/base/path.h"
#include "graph/core/line_texts.h"
#include "graph/core/renderer.h"
#include "graph/core/startup_settings.h"
#include "graph/tests/graph_fixture.h"
#include "tests/builders/damage.h"
#include "tests/builders/hex.h"

namespace qarv::graph {
namespace {

using test::Hex;
using DocumentTest = GraphTest;

DataFileBuilder Level(const std::string& units) {
    return std::move(Data(Strategy::Frequency, units).Samples({10, 20}));
}

TEST_F(DocumentTest, ADataFileBringsItsEarlierCopiesButADuplicateDoesNot) {
    for (const char* name : {"site.dat", "site_1.dat", "site_2.dat", "sites.dat"}) Put(name, Flow());
    ASSERT_TRUE(doc.LoadFiles({"site.dat"}));
    ASSERT_THAT(doc.AllLines(), SizeIs(3));
    doc.Duplicate(*doc.AllLines()[0]);

    std::vector<int> colours;
    for (const auto& line : doc.AllLines()) colours.push_back(line->Styles()[Row::Mean].pen.colour);
    EXPECT_THAT(colours, ElementsAre(2, 0, 1, 5));
    EXPECT_EQ(doc.title, "Mill Lane");
    EXPECT_EQ(doc.viewport.stored, (GraphRange{{{2003, 1, 27}, 168h}, {{{2, 2}, {0, 100}}}}));
    EXPECT_EQ(settings.Text("range", "type"), "week");
    EXPECT_EQ(doc.SuggestPathName(), "C:\\MY.DATA\\SITE.QVG");
    EXPECT_FALSE(doc.LoadFiles({"none.dat"}));
}

TEST_F(DocumentTest, ALineGoesOnlyOnAnAxisInWhoseUnitsItEndsUp) {
    conversions.Set("m", "psi", {2, 0});
    conversions.Set("m", "ft", {3, 0});
    conversions.Set("ft", "m", {0.5, 0});
    const ListRow metres = Add(Level("m"));
    Add(Level("psi"));
    const ListRow feet = Add(Level("ft"));
    EXPECT_THAT(UnitsOfAxes(), ElementsAre("m", "psi"));
    EXPECT_EQ(feet.line->Scale(), (DisplayScale{"m", 16383, 0}));
    EXPECT_FALSE(Add(Level("V")).line);
    EXPECT_THAT(warnings, ElementsAre(IDS_NO_FREE_AXIS));

    // The right axis moves left with its range and its annotations, once the left has lost its last line.
    doc.viewport.shown.values[kRight] = {5, 6};
    doc.AddHorizontalAnnotation({});
    doc.AddHorizontalAnnotation({});
    OnAxis(*doc.annotations[1], kLeft)->axis = kRight;
    doc.RemoveLine(*metres.line);
    EXPECT_THAT(doc.annotations, SizeIs(2));
    doc.RemoveLine(*feet.line);
    EXPECT_THAT(UnitsOfAxes(), ElementsAre("psi", "-"));
    EXPECT_EQ(doc.viewport.shown.values[kLeft], (ValueRange{5, 6}));
    ASSERT_THAT(doc.annotations, SizeIs(1));
    EXPECT_TRUE(OnAxis(*doc.annotations[0], kLeft));
}

TEST_F(DocumentTest, StatisticalLinesBringTheirColumnAndGoWithTheirLastRow) {
    Add(Data(Strategy::Statistics).Samples({4, 3, 2, 1}));
    EXPECT_EQ(doc.columns.PlaceOf(Column::Statistic), 1);
    for (std::size_t rows = 4; rows > 0; --rows) {
        ASSERT_THAT(doc.ListRows(), SizeIs(rows));
        doc.RemoveStatisticRow(doc.ListRows().front());
    }
    EXPECT_THAT(doc.AllLines(), IsEmpty());
    EXPECT_FALSE(doc.columns.Has(Column::Statistic));
}

TEST_F(DocumentTest, ReloadsTheLinesOfAChannelAndDropsOneWhoseFileHasGone) {
    const auto line = doc.AddLine(Put("0012_03.dat", Flow()));
    Put("0012_03.dat", Flow().Scale(100).Repeat(2, 4));
    EXPECT_FALSE(doc.OnDataChanged(0x000C0004));
    EXPECT_TRUE(doc.OnDataChanged(0x000C0003));
    EXPECT_EQ(line->SampleCount(), 196);
    EXPECT_EQ(line->Scale().range, 100);

    files.Remove(line->Path());
    doc.RefreshDataFiles();
    EXPECT_THAT(doc.AllLines(), IsEmpty());
    EXPECT_THAT(warnings, ElementsAre(IDS_PROBLEM_READING));
    EXPECT_THAT(library.messages, IsEmpty());
}

TEST_F(DocumentTest, APageTooSmallToDrawKeepsItsAnnotationsWhereTheyWereDrawn) {
    Add(Flow());
    ASSERT_TRUE(doc.LayOut());
    doc.AddVerticalAnnotation({100, 0});
    const Size drawn = doc.Frame().size;
    const int x = doc.annotations[0]->Bar(doc.Frame())->low.x;
    doc.page.pixels = {500, 6 * doc.page.lineHeight - 1};
    EXPECT_FALSE(doc.LayOut());
    EXPECT_EQ(doc.Frame().size, drawn);
    EXPECT_TRUE(doc.annotations[0]->HitTestBar(doc.Frame(), {x, 10}));
}

TEST_F(DocumentTest, GraphIniValuesAreReadAsFarAsTheirLongestWord) {
    settings.SetText("mean", "colour", "magentas");
    settings.SetText("max", "colour", "dk cyanide");
    settings.SetText("max", "state", "offline");
    settings.SetText("stddev", "state", "offline");
    settings.SetText("lock", "colour", "dk blues");
    const auto line = Add(Data(Strategy::Statistics).Samples({4, 3, 2, 1})).line;
    ASSERT_TRUE(line);
    const CLineStyles& styles = line->Styles();
    EXPECT_EQ(styles[Row::Mean].pen.colour, 5);      // magenta
    EXPECT_EQ(styles[Row::Maximum].pen.colour, 14);  // dk cyan
    EXPECT_FALSE(styles[Row::Maximum].shown);
    EXPECT_TRUE(styles[Row::Deviation].shown);  // Read whole, so the default.
    EXPECT_EQ(styles.look.lockPen.colour, 10);  // dk blue
    EXPECT_EQ(settings.Text("mean", "colour"), "magentas");
    EXPECT_EQ(settings.Text("stddev", "state"), "on");
}

TEST(StartupSettings, OnlyZeroTurnsAutoscaleOff) {
    for (const auto& [text, autoscale] :
         {std::pair{"", true}, {"0", false}, {"1", true}, {"2", true}, {"-1", true}, {"yes", true}}) {
        test::MemoryProfile profile;
        profile.SetText("range", "autoscale", text);
        EXPECT_EQ(ReadStartupSettings(profile).autoscale, autoscale) << text;
    }
}

TEST(Columns, MoveInBlocksAndFallBackToTheDefaults) {
    using enum Column;
    Columns columns;
    columns.ShowStatisticColumn(false);
    columns.MoveUp(std::array{Measurand, Units});
    columns.MoveUp(std::array{Measurand, Units});
    columns.MoveDown(std::array{Units, SiteName});
    EXPECT_THAT(columns.Shown(), ElementsAre(Line, Measurand, Units, SiteName));

    ByteWriter out;
    columns.Write(out);
    Bytes bytes = out.Take();
    EXPECT_EQ(Columns::FromSetting(bytes), columns);
    EXPECT_EQ(Columns::FromSetting(ByteView(bytes).first(56)), Columns{});
    bytes[4] = 15;
    EXPECT_EQ(Columns::FromSetting(bytes), Columns{});
}

class GraphFileTest : public GraphTest {
protected:
    Bytes Saved() {
        Add(Flow()).line->Settings(Row::Mean) = {{24h, SummaryType::Maximum, 6}, true, kStart};
        Add(Level("m"));
        doc.subtitle = "S";
        doc.LayOut();
        doc.AddVerticalAnnotation({});
        doc.AddHorizontalAnnotation({});
        return EncodeGraphFile(doc.ToFile());
    }
};

TEST_F(GraphFileTest, HasItsLayoutAndComesBackTheSame) {
    const Bytes bytes = Saved();
    const auto at = [&](std::size_t offset, std::size_t size) {
        return ToBytes(ByteView(bytes).subspan(offset, size));
    };
    EXPECT_EQ(at(0, 19), Hex("6600 0200 FFFF 6400 0900 43446174614C696E65"));
    EXPECT_EQ(at(19 + 17, 12), Hex("FFFFFFFF FFFFFFFF 12000000"));
    EXPECT_EQ(at(19 + 17 + 112 + 94, 2), Hex("0180"));
    EXPECT_EQ(at(bytes.size() - 43, 43), Hex("00000000 01000000 00 07436F6D6D656E74 46000000 23000000 64000000"
                                             "00000000 FFFFFF00 01000000 0153"));

    // The range record that goes to the clipboard has a fixed size.
    EXPECT_EQ(EncodeGraphRangeRecord(doc.viewport.shown, *doc.AllLines().front(), 0).size(), 110U);

    doc.Load(ReadGraphFile(bytes).value());
    EXPECT_EQ(EncodeGraphFile(doc.ToFile()), bytes);

    Bytes older(bytes.begin(), bytes.end() - 2);
    for (const auto& [version, isRead] : {std::pair{100, false}, {101, true}, {102, false}, {103, false}}) {
        older[0] = LowByte(version);
        EXPECT_EQ(ReadGraphFile(older).has_value(), isRead) << version;
    }
}

TEST_F(GraphFileTest, LinesWhoseDataHasGoneAreDroppedQuietly) {
    const Bytes bytes = Saved();
    const std::string gone = doc.AllLines()[0]->Path();
    const std::string kept = doc.AllLines()[1]->Path();
    files.Remove(gone);
    doc.Load(ReadGraphFile(bytes).value());
    EXPECT_THAT(UnitsOfAxes(), ElementsAre("m", "-"));
    EXPECT_THAT(doc.annotations, SizeIs(1));

    Put(FileNameOf(kept), Level("m").Repeat(1, 94));
    doc.RefreshDataFiles();
    doc.ShowEndOf(ToUpper(kept));
    EXPECT_EQ(doc.viewport.shown.time.End(), (DateTime{2003, 2, 2}));
    doc.ShowEndOf(gone);
    EXPECT_THAT(warnings, ElementsAre(IDS_NO_LINK_TO_DATA));
}

TEST_F(GraphFileTest, DamageIsRefusedOrHarmless) {
    doc.page.pixels = {120, 100};
    const auto use = [&] {
        RecordingCanvas canvas;
        doc.columns.Add(Column::Total);
        DrawOnPaper(doc, canvas, {200, 100});
        for (const ListRow& row : doc.ListRows()) (void)PointerValueText(doc, row, kStart);
    };
    const Bytes good = Saved();
    test::ForEachDamage(good, [&](ByteView bytes) {
        const auto file = ReadGraphFile(bytes);
        EXPECT_FALSE(file && bytes.size() < good.size());
        if (file) doc.Load(*file), use();
    });

    // A line's range or offset that is no number at all.
    for (const char* odd : {"0000C07F", "0000807F", "000080FF"}) {
        Bytes bytes = good;
        const Bytes range = Hex("00FCFF46");  // 32766
        const auto at = std::search(bytes.begin(), bytes.end(), range.begin(), range.end());
        ASSERT_NE(at, bytes.end());
        std::ranges::copy(Hex(odd), at);
        const auto file = ReadGraphFile(bytes);
        if (file) doc.Load(*file), use();
    }

    const std::string flow = Put("flow.dat", Flow());
    const std::string types = environment.logFolder + kLineTypesFile;
    ASSERT_TRUE(SaveLineType(files, types, {"T", Strategy::Count, "l/s", 32766, 0, {}, "m3/h"}));
    const auto addFlow = [&] {
        doc.New({});
        ASSERT_TRUE(doc.LoadFiles({flow}));
        use();
    };
    test::ForEachDamage(AsBytes("y*1e38+-1e38"), [&](ByteView text) {
        shippedConversions.SetText("l", "m3", std::string(AsText(text)));
        addFlow();
    });
    test::ForEachDamage(files.Contents(types), [&](ByteView bytes) {
        files.Put(types, bytes);
        addFlow();
    });
}

}  // namespace
}  // namespace qarv::graph
