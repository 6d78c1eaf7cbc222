// How the windows answer the error kinds that the link, the listings and the transfers report: the message that the
// user sees, and what happens next. The kinds are named where they are reported (link.h, source_tree.h,
// file_transfer.h); the texts are the numbers of the string table.
#pragma once

namespace qarv::transfer {

// The main frame's answer to an error notice.
enum class FrameReaction {
    None,          // No kind that the frame answers: nothing happens.
    EndProgram,    // The message, with the kind in it; then the program ends.
    TellRetry,     // The message alone: the user may try again.
    ConnectAgain,  // The message, then the connection is chosen anew.
};

struct FrameAnswer {
    FrameReaction reaction = FrameReaction::None;
    int text = 0;

    bool operator==(const FrameAnswer&) const = default;
};

[[nodiscard]] FrameAnswer FrameAnswerTo(int kind);

// The progress page's answer to the way that a file's transfer ended.
enum class FileOutcome {
    Completed,
    Failed,      // The file's row shows the text, and the next file follows.
    EndProgram,  // The message, with the kind in it; then the program ends.
    LinkBroken,  // The page closes, and the frame chooses the connection anew.
    Unknown,     // The message alone.
};

struct FileAnswer {
    FileOutcome outcome = FileOutcome::Completed;
    int text = 0;  // None for a completed file and a broken link.

    bool operator==(const FileAnswer&) const = default;
};

[[nodiscard]] FileAnswer FileAnswerTo(int error);

}  // namespace qarv::transfer
