// The GSM texts and the event log of a GSM logger, against the string table that the user sees.
#include "comms/tools/event_log.h"

#include "comms/tests/link_fixture.h"
#include "simulators/vsk/vsk_logger.h"
#include "tests/fakes/resource_texts.h"

namespace qarv::comms {
namespace {

using test::LinkFixture;

const TextSource& Texts() {
    static const std::map<int, std::string> table = qarv::test::ReadResourceTexts("comms/res/gsm.rc");
    static const TextSource source = [](int id) {
        const auto found = table.find(id);
        return found == table.end() ? std::string() : found->second;
    };
    return source;
}

// An entry of a code, or of a modem's text; the date is 15 June 2023 12:05.
Bytes CodeEntry(std::uint8_t code, std::uint8_t signal = 254, std::uint8_t duration = 30) {
    return {0xFF, 23, 6, 15, 12, 5, duration, signal, code};
}
Bytes TextEntry(std::string_view text, std::uint8_t signal = 17) {
    Bytes entry{0xFF, 23, 6, 15, 12, 5, 2, signal};
    entry.insert(entry.end(), text.begin(), text.end());
    return entry;
}

TEST(GsmTexts, BothKindsOfErrorAreFoundByTheirNumbers) {
    EXPECT_EQ(GsmErrorText(512, Texts()), "Aborted by the user");
    EXPECT_EQ(GsmErrorText(kCmeCode + 10, Texts()), "SIM not inserted");
    EXPECT_EQ(GsmErrorText(kCmeCode + 12, Texts()), "SIM PUK required");
    EXPECT_EQ(GsmErrorText(9, Texts()), std::nullopt);
    EXPECT_EQ(ParseGsmError("+CMS ERROR: 500", Texts()), "Unknown network error");
    EXPECT_EQ(ParseGsmError("AT\r+CME ERROR: 515\r", Texts()), "Please Wait");
    EXPECT_EQ(ParseGsmErrorCode("+CMS ERROR: x"), 0U);                     // No digit: number 0.
    EXPECT_EQ(ParseGsmErrorCode("+CME ERROR: 10 +CMS ERROR: 330"), 330U);  // +CMS is looked for first.
    EXPECT_EQ(ParseGsmErrorCode("OK"), std::nullopt);
}

TEST(EventLogSpans, AWrappedLogIsReadToTheEndOfMemoryThenFromTheRingStart) {
    EXPECT_EQ(EventLogSpans(0xFF80, 0xFE10), (std::vector<MemorySpan>{{0xFF80, 128}, {0xFE00, 16}}));
    EXPECT_EQ(EventLogSpans(0xFE10, 0xFE40), (std::vector<MemorySpan>{{0xFE10, 0x30}}));
    EXPECT_EQ(EventLogSpans(0xFE40, 0xFE40), std::vector<MemorySpan>{});
    EXPECT_EQ(EventLogSpans(0x8000, 0xFE40), std::nullopt);  // Outside the ring.
}

TEST(EventLogLines, CodesTextsAndSignals) {
    Bytes raw;
    for (const Bytes& entry : {CodeEntry(0), CodeEntry(200, 7), TextEntry("+CMS ERROR: 512"),
                               TextEntry("+CMS ERROR: 9"), TextEntry("lo\x01ng\x7f text " + std::string(60, 'x'))}) {
        Append(raw, entry);
    }
    const std::vector<std::string> lines = FormatEventLog(raw, Texts());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "(15/06/2023) 12:05, 30s, sig:-- - OK (Duration = modem power-on duration)",
                         "(15/06/2023) 12:05, 30s, sig:07 - Unrecognised error: 200",
                         "(15/06/2023) 12:05, 02s, sig:17 - Aborted by the user",
                         "(15/06/2023) 12:05, 02s, sig:17 - +CMS ERROR: 9",
                         "(15/06/2023) 12:05, 02s, sig:17 - long text " + std::string(40, 'x'),
                     }));
    EXPECT_EQ(FormatEventLog({}, Texts()), std::vector<std::string>{"Event Log Empty"});
}

class EventLog : public LinkFixture {
protected:
    // A logger whose log runs from 0xFF80 round to 0xFE10.
    sim::VskLoggerConfig Wrapped() {
        sim::VskLoggerConfig config;
        config.idText = "C371";
        config.address = 0x2A;
        Bytes ring;
        for (int i = 0; i < 12; ++i) Append(ring, CodeEntry(static_cast<std::uint8_t>(i)));  // 108 bytes.
        Append(ring, TextEntry("+CME ERROR: 10"));                                           // 22 bytes.
        Append(ring, CodeEntry(9));                                                          // 9 bytes.
        ring.resize(144, 0);  // The rest of the last entry's room, up to 0xFE10.
        config.memory = {{kEventLogPointers, {0x80, 0xFF, 0x10, 0xFE, 0x80, 0xFF}},
                         {0xFF80, Bytes(ring.begin(), ring.begin() + 128)},
                         {0xFE00, Bytes(ring.begin() + 128, ring.end())}};
        return config;
    }

    struct Recorder final : ToolHost {
        void Post(std::uint32_t code, std::int64_t /*detail*/) override { codes.push_back(code); }
        bool Ask(ToolQuestion /*question*/) override { return true; }
        std::uint16_t AskResetId(std::uint16_t /*current*/) override { return 0; }
        std::vector<std::uint32_t> codes;
    };
};

TEST_F(EventLog, AWrappedLogIsReadInTwoPartsAndClearingEmptiesIt) {
    sim::VskLogger logger(Wrapped());
    ports.Attach(3, logger);
    Open(3);
    state.protocol = Protocol::VskGsm;
    state.loggerAddress = 0x2A;
    Recorder host;
    EventLogLines lines;
    ReadLoggerEventLog(link, host, Texts(), lines);
    EXPECT_EQ(host.codes, (std::vector<std::uint32_t>{1, 10}));
    const std::vector<Bytes> reads = [&] {
        std::vector<Bytes> found;
        for (const Bytes& one : logger.Commands()) {
            if (one[0] == 'D') found.push_back(one);
        }
        return found;
    }();
    EXPECT_EQ(reads, (std::vector<Bytes>{{'D', 0x02, 0xAA, 6}, {'D', 0xFF, 0x80, 128}, {'D', 0xFE, 0x00, 16}}));
    ASSERT_GE(lines.Count(), 14U);
    EXPECT_EQ(lines.Line(12), "(15/06/2023) 12:05, 02s, sig:17 - SIM not inserted");
    EXPECT_EQ(lines.Line(13), "(15/06/2023) 12:05, 30s, sig:-- - Low battery warning");

    ClearLoggerEventLog(link, host);
    EXPECT_EQ(host.codes.back(), event_log_code::kCleared);
    ReadLoggerEventLog(link, host, Texts(), lines);
    EXPECT_EQ(lines.Count(), 1U);
    EXPECT_EQ(lines.Line(0), "Event Log Empty");
}

TEST_F(EventLog, AFailedReadOrClearIsReported) {
    sim::VskLogger logger(Wrapped());
    logger.Spoil(2, {sim::Fault::Drop}, true);
    ports.Attach(3, logger);
    Open(3);
    state.protocol = Protocol::VskGsm;
    state.loggerAddress = 0x2A;
    Recorder host;
    EventLogLines lines;
    ReadLoggerEventLog(link, host, Texts(), lines);
    ClearLoggerEventLog(link, host);
    EXPECT_EQ(host.codes, (std::vector<std::uint32_t>{1, 2, 200}));
}

}  // namespace
}  // namespace qarv::comms
