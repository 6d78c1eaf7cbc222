#include "panels/core/dial_out.h"

#include <gmock/gmock.h>

namespace qarv::panels {
namespace {

LoggerTable SetupOf() {
    return MakeTable(2, 2, Bytes(1040));
}

TEST(DialOut, TheFrequencyDecidesWhatTheDayByteHolds) {
    LoggerTable setup = SetupOf();
    auto dial = DialOut::Of(setup);
    ASSERT_TRUE(dial);
    EXPECT_EQ(dial->Frequency(), DialFrequency::Disabled);
    dial->ChooseFrequency(DialFrequency::Monthly);
    EXPECT_EQ(setup.data[512], 0x02);
    EXPECT_EQ(setup.data[523], 1);
    dial->ChooseMonthDay(15);
    EXPECT_EQ(dial->MonthDay(), 15);
    dial->ChooseFrequency(DialFrequency::Weekly);
    EXPECT_EQ(setup.data[523], 0x80) << "a monthly day 15 becomes Sunday";
    dial->ChooseWeekday(3);
    EXPECT_EQ(setup.data[523], 0x83);
    dial->ChooseFrequency(DialFrequency::Weekly);
    EXPECT_EQ(setup.data[523], 0x83) << "a weekday stays";
    dial->ChooseFrequency(DialFrequency::Monthly);
    EXPECT_EQ(setup.data[523], 1);
    dial->ChooseFrequency(DialFrequency::Daily);
    EXPECT_EQ(setup.data[523], 0);
    dial->ChooseFrequency(DialFrequency::Disabled);
    EXPECT_EQ(setup.data[512], 0);
    dial->StepHour(Step::Up);
    EXPECT_EQ(dial->Hour(), 0) << "off, the time does not step";
}

TEST(DialOut, AWeeklySundayReadsAsSundayWhicheverWayItIsStored) {
    LoggerTable setup = SetupOf();
    auto dial = DialOut::Of(setup);
    setup.data[512] = 0x02;
    for (const auto& [stored, weekday] : {std::pair{0x80, 0}, {0x87, 0}, {0x81, 1}, {0x86, 6}}) {
        setup.data[523] = static_cast<std::uint8_t>(stored);
        EXPECT_EQ(dial->Frequency(), DialFrequency::Weekly) << stored;
        EXPECT_EQ(dial->Weekday(), weekday) << stored;
    }
    EXPECT_EQ(setup.data[523], 0x86) << "reading changes nothing";
    setup.data[523] = 0x87;
    dial->ChooseFrequency(DialFrequency::Weekly);
    EXPECT_EQ(setup.data[523], 0x80) << "chosen again, Sunday is stored as the panel stores it";
}

TEST(DialOut, AnEndHourRunsFromTheStartUpTo24) {
    LoggerTable setup = SetupOf();
    auto dial = DialOut::Of(setup);
    setup.data[521] = 8;
    setup.data[522] = 0;
    dial->StepWindowEnd(TimeWindow::Answer, Step::Up);
    EXPECT_EQ(dial->WindowEnd(TimeWindow::Answer), 0) << "24 steps no further";
    dial->StepWindowEnd(TimeWindow::Answer, Step::Down);
    EXPECT_EQ(dial->WindowEnd(TimeWindow::Answer), 23);
    dial->StepWindowEnd(TimeWindow::Answer, Step::Up);
    EXPECT_EQ(dial->WindowEnd(TimeWindow::Answer), 0);

    setup.data[99] = 23;
    setup.data[100] = 23;
    dial->StepWindowEnd(TimeWindow::Alarm, Step::Down);
    EXPECT_EQ(dial->WindowEnd(TimeWindow::Alarm), 23) << "never below the start";
    dial->StepWindowEnd(TimeWindow::Alarm, Step::Up);
    EXPECT_EQ(dial->WindowEnd(TimeWindow::Alarm), 0);
    setup.data[99] = 5;
    setup.data[100] = 6;
    dial->StepWindowStart(TimeWindow::Alarm, Step::Up);
    dial->StepWindowStart(TimeWindow::Alarm, Step::Up);
    EXPECT_EQ(dial->WindowStart(TimeWindow::Alarm), 6) << "the start stops at the end";
}

TEST(DialOut, ANumberOfSixteenCharactersHasNoNul) {
    LoggerTable setup = SetupOf();
    auto dial = DialOut::Of(setup);
    dial->SetNumber(1, "01234567890123456789");
    dial->SetNumber(0, "999");
    EXPECT_EQ(dial->Number(1), "0123456789012345");
    EXPECT_EQ(setup.data[800], 0) << "the next number is intact";
    EXPECT_EQ(dial->Number(0), "999");
    dial->SetRings(51);
    EXPECT_EQ(dial->Rings(), 0);
    dial->SetRings(4);
    EXPECT_EQ(setup.data[527], 4);
}

}  // namespace
}  // namespace qarv::panels
