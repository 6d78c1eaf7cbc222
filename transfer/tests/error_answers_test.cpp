// What the user is told of each error kind, and what follows, in the texts of the string table.
#include "transfer/core/error_answers.h"

#include <fmt/printf.h>
#include <gtest/gtest.h>

#include "tests/fakes/resource_texts.h"

namespace qarv::transfer {
namespace {

std::string Text(int id) {
    static const auto kTexts = qarv::test::ReadResourceTexts("transfer/res/transfer.rc");
    return id == 0 ? "" : kTexts.at(id);
}

constexpr char kCritical[] = "Critical Failure : %ld\r\nProgram shutting down";
constexpr char kLinkFailed[] =
    "Communication with remote computer failed.\r\nCheck cable, server software configuration and connection "
    "parameters and retry.";

TEST(ErrorAnswers, TheFrameEndsRetriesOrConnectsAgainByKind) {
    struct Case {
        int kind;
        FrameReaction reaction;
        std::string text;
    };
    const std::vector<Case> cases = {
        {1, FrameReaction::EndProgram, kCritical},
        {9, FrameReaction::EndProgram, kCritical},
        {5, FrameReaction::TellRetry, "Communication with remote computer failed.\r\nPlease retry operation."},
        {8, FrameReaction::TellRetry, "Communication with remote computer failed.\r\nPlease retry operation."},
        {2, FrameReaction::ConnectAgain, kLinkFailed},
        {3, FrameReaction::ConnectAgain, kLinkFailed},
        {4, FrameReaction::ConnectAgain, kLinkFailed},
        {7, FrameReaction::ConnectAgain, kLinkFailed},
        {10, FrameReaction::ConnectAgain, kLinkFailed},
        {11, FrameReaction::ConnectAgain, kLinkFailed},
        {13, FrameReaction::ConnectAgain, kLinkFailed},
        {12, FrameReaction::TellRetry, "Communication with remote computer failed.\r\nPlease retry operation."},
        {14, FrameReaction::TellRetry, "Communication with remote computer failed.\r\nPlease retry operation."},
        {999, FrameReaction::ConnectAgain,
         "Could not open Communications Port.\r\nEnsure that no other application is using that port, check "
         "connection parameters and retry."},
        // The kinds of a transfer are the progress page's, and so is any other.
        {6, FrameReaction::None, ""},
        {0, FrameReaction::None, ""},
        {-1, FrameReaction::None, ""},
        {15, FrameReaction::None, ""},
        {113, FrameReaction::None, ""},
        {1000, FrameReaction::None, ""},
    };
    for (const Case& c : cases) {
        const FrameAnswer answer = FrameAnswerTo(c.kind);
        EXPECT_EQ(answer.reaction, c.reaction) << c.kind;
        EXPECT_EQ(Text(answer.text), c.text) << c.kind;
    }
    EXPECT_EQ(fmt::sprintf(Text(FrameAnswerTo(9).text), 9), "Critical Failure : 9\r\nProgram shutting down");
}

TEST(ErrorAnswers, ThePageMarksTheFileEndsTheProgramOrClosesByKind) {
    struct Case {
        int error;
        FileOutcome outcome;
        std::string text;
    };
    const std::vector<Case> cases = {
        {0, FileOutcome::Completed, ""},
        {103, FileOutcome::Failed, "Invalid DAT filename."},
        {104, FileOutcome::Failed, "Invalid DAT filename."},
        {105, FileOutcome::Failed, "Invalid DAT filename."},
        {108, FileOutcome::Failed, "DAT file Strategy is invalid."},
        {112, FileOutcome::Failed, "DAT file Strategies do not match."},
        {113, FileOutcome::Failed, "DAT file Rates do not match."},
        {114, FileOutcome::Failed, "DAT file Ranges do not match."},
        {115, FileOutcome::Failed, "DAT file Offsets do not match."},
        {111, FileOutcome::Failed, "Error creating DAT file"},
        {107, FileOutcome::Failed, "Protocol fault"},
        {110, FileOutcome::Failed, "Protocol fault"},
        {117, FileOutcome::Failed, "Protocol fault"},
        {119, FileOutcome::Failed, "Protocol fault"},
        {121, FileOutcome::Failed, "Protocol fault"},
        // The store's file would grow past what the data file library reads.
        {124, FileOutcome::Failed, "The gap before the new data would make the DAT file too large to read"},
        {101, FileOutcome::EndProgram, kCritical},
        {122, FileOutcome::EndProgram, kCritical},
        {102, FileOutcome::LinkBroken, ""},
        {106, FileOutcome::LinkBroken, ""},
        {109, FileOutcome::LinkBroken, ""},
        {116, FileOutcome::LinkBroken, ""},
        {118, FileOutcome::LinkBroken, ""},
        {120, FileOutcome::LinkBroken, ""},
        {123, FileOutcome::LinkBroken, ""},
        {100, FileOutcome::Unknown, "Unknown error in CTransferringDataPage"},
        {125, FileOutcome::Unknown, "Unknown error in CTransferringDataPage"},
        {6, FileOutcome::Unknown, "Unknown error in CTransferringDataPage"},
        {-1, FileOutcome::Unknown, "Unknown error in CTransferringDataPage"},
    };
    for (const Case& c : cases) {
        const FileAnswer answer = FileAnswerTo(c.error);
        EXPECT_EQ(answer.outcome, c.outcome) << c.error;
        EXPECT_EQ(Text(answer.text), c.text) << c.error;
    }
}

}  // namespace
}  // namespace qarv::transfer
