// The page that transfers the files of the transfer list one after the other, with each file's state, and lets the
// user open a transferred file.
#pragma once

#include <optional>
#include <vector>

#include "transfer/core/source_tree.h"
#include "win/dialog.h"
#include "win/handles.h"

namespace qarv::transfer {

// What the page asks of the frame that shows it.
class TransferHost {
public:
    virtual ~TransferHost() = default;
    [[nodiscard]] virtual SourceTree& Tree() = 0;

    // False when the file is no longer in the tree: the page passes over it.
    [[nodiscard]] virtual bool StartTransfer(EntryId id) = 0;

    // With the program that the system associates with the store's file.
    virtual void OpenTarget(EntryId id) = 0;
};

class ProgressPage final : public win::Dialog {
public:
    enum Result { kAborted = 0, kFinished = 1, kLinkBroken = 2 };

    ProgressPage(TransferHost& host, std::vector<EntryId> entries);

    // The notices of the file's state and of its end.
    void OnStatus(EntryId id);
    void OnEnded(EntryId id);

protected:
    void OnCreate() override;
    void OnCancel() override { Close(finished_ ? kFinished : kAborted); }
    void OnOk() override { OnCancel(); }

private:
    [[nodiscard]] std::optional<int> RowOf(EntryId id) const;
    void StartNext();
    void StartCurrent();
    void ShowFinished() const;
    void UpdateViewGraph() const;
    void WidenToColumns() const;
    void ShowCompleted(int row, const EntryView& entry) const;
    void ShowFailure(int row, int error, int text) const;

    TransferHost& host_;
    std::vector<EntryId> entries_;
    std::size_t current_ = 0;
    bool finished_ = false;
    bool errorSeen_ = false;
    win::OwnedImageList pictures_;
};

}  // namespace qarv::transfer
