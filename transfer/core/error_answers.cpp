#include "transfer/core/error_answers.h"

#include "transfer/core/file_transfer.h"
#include "transfer/core/link.h"
#include "transfer/core/source_tree.h"
#include "transfer/res/ids.h"

namespace qarv::transfer {

FrameAnswer FrameAnswerTo(int kind) {
    switch (kind) {
        case kListingLinkNotHad:
        case kLinkNotHadAgain: return {FrameReaction::EndProgram, IDS_CRITICAL};
        // The server answered, but outside a session: the cable is sound.
        case kHeaderNotInSession:
        case kImageNotInSession:
        case kOtherNotInSession:
        case kLastNotInSession: return {FrameReaction::TellRetry, IDS_RETRY};
        case kNoStartReplyListing:
        case kNoListReply:
        case kNoHeaderReply:
        case kNoImageReply:
        case kNoStartReplyAgain:
        case kOtherLinkLost:
        case kLastLinkLost: return {FrameReaction::ConnectAgain, IDS_LINK_FAILED};
        case kPortDoesNotOpen: return {FrameReaction::ConnectAgain, IDS_PORT_FAILED};
        default: return {};
    }
}

FileAnswer FileAnswerTo(int error) {
    switch (error) {
        case kNoError: return {FileOutcome::Completed};
        case kLinkNotHad:
        case kNoImageMemory: return {FileOutcome::EndProgram, IDS_CRITICAL};
        case kNoStartReply:
        case kNoLengthReply:
        case kEventTailBroken:
        case kSamplesUnread:
        case kEventsUnread:
        case kNoImageLengthReply:
        case kImageUnread: return {FileOutcome::LinkBroken};
        case kNoFolder:
        case kNoBracket:
        case kNoChannel: return {FileOutcome::Failed, IDS_BAD_NAME};
        case kStrategyInvalid: return {FileOutcome::Failed, IDS_BAD_STRATEGY};
        case kStrategiesDiffer: return {FileOutcome::Failed, IDS_STRATEGIES_DIFFER};
        case kRatesDiffer: return {FileOutcome::Failed, IDS_RATES_DIFFER};
        case kRangesDiffer: return {FileOutcome::Failed, IDS_RANGES_DIFFER};
        case kOffsetsDiffer: return {FileOutcome::Failed, IDS_OFFSETS_DIFFER};
        case kTargetNotWritten: return {FileOutcome::Failed, IDS_CREATE_FAILED};
        case kGapTooLong: return {FileOutcome::Failed, IDS_GAP_TOO_LONG};
        default:
            // Any other kind of a transfer is a reply that the client did not expect.
            if (error >= kLinkNotHad && error <= kGapTooLong) return {FileOutcome::Failed, IDS_PROTOCOL_FAULT};
            return {FileOutcome::Unknown, IDS_UNKNOWN_ERROR};
    }
}

}  // namespace qarv::transfer
