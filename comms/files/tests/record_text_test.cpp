#include "comms/files/record_text.h"

#include <gtest/gtest.h>

#include "tests/builders/hex.h"

namespace qarv::comms {
namespace {

using test::Hex;

TEST(RecordText, ShowAndEncodeRecords) {
    const struct {
        Strategy strategy;
        std::string record;
        std::string text;
    } shown[] = {
        {Strategy::Analogue, "7F", "51.00m"},
        {Strategy::Frequency, "FF 7F", "NO DATA"},
        {Strategy::Statistics, "FE 00 7F 7F", "Max: 101.00m Min: 1.00m Mean: 51.00m Std: 50.00m"},
        {Strategy::StateEvent, "01000000 FE", "HIGH"},
        {Strategy::StateEvent, "01000000 00", "LOW"},
        {Strategy::StateEvent, "01000000 07", "NO DATA"},
        {Strategy::Event, "01000000", "m"},
    };
    for (const auto& [strategy, record, text] : shown) {
        EXPECT_EQ(DataFile_FormatValue(strategy, 1, 100, "m", Hex(record)), text) << record;
    }
    EXPECT_FALSE(DataFile_FormatValue(Strategy::InferredFlow, 1, 100, "m", Hex("00000000")));

    const struct {
        Strategy strategy;
        float value;
        std::string record;
    } encoded[] = {
        {Strategy::Frequency, 1e6F, "FE 7F"},  // Never the missing marker.
        {Strategy::Frequency, -5, "00 00"},
        {Strategy::Analogue, 51, "7F"},
        {Strategy::StateEvent, 300, "AAAAAAAA FE"},  // The time stays.
        {Strategy::CountEvent, 50.5F, "AAAAAAAA 5B 3F"},
    };
    for (const auto& [strategy, value, record] : encoded) {
        Bytes bytes(RecordSize(strategy), 0xAA);
        ASSERT_TRUE(DataFile_EncodeValue(strategy, 1, 100, bytes, {value}));
        EXPECT_EQ(bytes, Hex(record)) << value;
    }
    Bytes four(4);
    EXPECT_FALSE(DataFile_EncodeValue(Strategy::InferredFlow, 0, 1, four, {}));
    for (const Strategy strategy : {Strategy::Analogue, Strategy::Frequency, Strategy::Statistics}) {
        Bytes bytes(RecordSize(strategy), 0xAA);
        EXPECT_FALSE(DataFile_EncodeValue(strategy, 1, 0, bytes, {5, 5, 5, 5})) << static_cast<int>(strategy);
        EXPECT_EQ(bytes, Bytes(RecordSize(strategy), 0xAA));
    }
}

}  // namespace
}  // namespace qarv::comms
