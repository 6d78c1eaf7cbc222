// The progress dialog of every operation on the Workabout: an animation, the operation and entry lines, two bars, the
// time left, and the history of the entries, which opens when the run ends badly.
#pragma once

#include <memory>

#include "datafiles/api/data_library.h"
#include "local/core/operations.h"
#include "win/dialog.h"
#include "win/disk.h"
#include "win/handles.h"
#include "win/list_view.h"

namespace qarv::local {

enum class OperationKind { Interrogate, Read, Delete, SendConfig };

// The history's columns: logger entries, site entries, or both.
enum class ListMode { Loggers = 0, Sites = 1, Both = 2 };

struct OperationRequest {
    OperationKind kind = OperationKind::Interrogate;
    EntryList selection;  // Empty: everything on the handheld.
    ListMode listMode = ListMode::Loggers;
    std::string dataFolder;
    std::string configPath;
    char drive = 'M';
};

// The results of a run.
enum OperationResult { kRefusedOrCancelled = 0, kDone = 1, kNoLink = 2 };

class OperationDialog final : public win::Dialog, public OperationHost {
public:
    OperationDialog(OperationRequest request, datafiles::DataLibrary& library);
    ~OperationDialog() override;

    // The entries that an interrogation found, for its caller to keep.
    [[nodiscard]] EntryList TakeEntries() { return std::move(found_); }

    // Where the link failed, after a run that gave kNoLink.
    [[nodiscard]] LinkFailure Failure() const { return operation_ ? operation_->Failure() : LinkFailure::None; }

private:
    void OnCreate() override;
    void OnCancel() override;

    void Refresh() override;
    void Finished(bool completed) override;
    DateTime Now() override;

    [[nodiscard]] bool StartOperation();
    void PrepareHistory();
    void Repaint();
    void RefreshHistory();
    void OnFinished(bool completed);
    void EndLink();
    void ShowEnd(bool ok);
    void ResizeTo(int width, int height);
    void ToggleDetails();
    void OpenHistory();
    void Relayout();
    void SortHistory(int column);
    void ShowSelectedDetails();
    void PlayLoop(int from, int to) const;
    [[nodiscard]] bool MakeTemporaryFolder();
    void RemoveTemporaryFolder();

    OperationRequest request_;
    datafiles::DataLibrary& library_;
    win::Disk disk_;
    std::unique_ptr<StatusModel> model_;
    std::unique_ptr<Operation> operation_;
    std::unique_ptr<MergeQuestions> questions_;
    std::shared_ptr<struct EngineListener> listener_;
    std::string temporaryFolder_;
    EntryList found_;
    int dialogResult_ = kRefusedOrCancelled;
    bool detailsShown_ = false;
    int collapsedHeight_ = 104;
    SIZE minimum_{};
    RECT initialWindow_{};
    RECT cancelRect_{};
    RECT detailsRect_{};
    RECT listRect_{};
    std::string entryLine_;
    win::OwnedImageList images_;
};

}  // namespace qarv::local
