// A client's one window: the source's folders and files, the transfer list, the "Select Files" bar that starts a
// transfer, and the way back to a working connection when the link is lost.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "transfer/core/file_transfer.h"
#include "transfer/core/link.h"
#include "transfer/core/source_tree.h"
#include "transfer/ui/port_dialogs.h"
#include "transfer/ui/progress_page.h"
#include "transfer/ui/site_list.h"
#include "transfer/ui/system.h"
#include "win/commands.h"
#include "win/dialog.h"
#include "win/list_view.h"
#include "win/rebar.h"
#include "win/splitter.h"
#include "win/status_bar.h"
#include "win/toolbar.h"
#include "win/tree_view.h"
#include "win/window.h"

namespace qarv::transfer {

struct RowTexts;

class MainFrame final : public win::Window, public TransferHost {
public:
    MainFrame(SiteList& sites, Connection connection);
    ~MainFrame() override;

    [[nodiscard]] bool Open();
    int RunMessageLoop();

    // TransferHost
    SourceTree& Tree() override { return *tree_; }
    [[nodiscard]] bool StartTransfer(EntryId id) override;
    void OpenTarget(EntryId id) override;

private:
    // The frame and its connection (client.cpp).
    void AddCommands();
    [[nodiscard]] int ActivityPaneWidth() const;
    [[nodiscard]] bool MakeTools(win::Toolbar& tools, int id, int bitmap,
                                 const std::vector<std::pair<int, int>>& buttons);
    void Arrange();
    [[nodiscard]] bool TakeKey(const MSG& message);
    [[nodiscard]] bool TabToNextPane(bool back) const;
    void OnNotice(Notice notice, std::intptr_t argument);
    void ShowActivity(LinkActivity activity);
    void OnEntryNotice(EntryId id, bool ended);
    void OnError(int kind);
    void Recover(int text);
    void Reconnected(ConnectionMode previousMode, bool forceReopen);
    void StartClient(bool force);
    void Reconnect();
    void RunTransfer();
    void AddMissingSite(const EntryView& entry);
    [[nodiscard]] win::CommandChain Chain() const { return {&commands_}; }
    [[nodiscard]] StoreFolders Folders() const;

    // The views of the source and the transfer list (source_views.cpp).
    [[nodiscard]] bool CreatePanes();
    void ShowFolders();
    void FillTree(EntryId id, HTREEITEM item, bool isRoot);
    [[nodiscard]] HTREEITEM ItemOf(EntryId id) const;
    void FillFileList(EntryId folder, bool reread);
    void UpdateFileRow(EntryId file);
    void SetRowTexts(const win::ListView& list, int row, const EntryView& entry, int firstColumn) const;
    void OnTreeSelection();
    void Refresh();
    void AddSelectedFiles();
    void AddEntries(const std::vector<EntryId>& entries);
    [[nodiscard]] bool EditTargetId(EntryId id);
    void EditSelectedId();
    void RemoveSelected();
    void UpdateNextButton() const;
    void DropVanishedTransfers();
    void DragSelectedFiles();
    void SortFiles(int column);
    void AcceptFileDrops();
    [[nodiscard]] std::optional<std::vector<EntryId>> SelectedReadFiles() const;

    SiteList& sites_;
    Connection connection_;
    ThisPc pc_;
    WindowEvents events_;
    std::unique_ptr<Link> link_;
    std::unique_ptr<SourceTree> tree_;
    win::CommandTable commands_;
    win::Rebar rebar_;
    win::Toolbar connectTools_;
    win::Toolbar transferTools_;
    win::StatusBar statusBar_;
    win::Splitter outer_{win::Splitter::Split::Rows};
    win::Splitter inner_{win::Splitter::Split::Columns};
    win::TreeView treeView_;
    win::ListView files_;
    win::ListView transfers_;
    win::Subclass transfersTarget_;
    win::OwnedImageList drivePictures_;
    win::OwnedImageList filePictures_;
    std::map<EntryId, HTREEITEM> treeItems_;
    EntryId shownFolder_ = 0;
    bool programmaticChange_ = false;
    // The pane whose commands the menu and the tool bar offer: the one that last had the focus, at first the transfer
    // list. Add belongs to the file list, Remove and Edit QARV Id to the transfer list.
    enum class Pane { Tree, Files, Transfers } activePane_ = Pane::Transfers;
    ProgressPage* progress_ = nullptr;
    bool recovering_ = false;
    // A lost connection told while the progress page was open: it is recovered from once the page has closed.
    std::optional<int> pendingRecovery_;

    // Its Next button starts a transfer; its picture shows the kind of connection.
    class SelectFilesBar final : public win::Dialog {
    public:
        explicit SelectFilesBar(MainFrame& frame);
        void ShowConnection(ConnectionMode mode) const;
    };
    SelectFilesBar bar_{*this};
    bool barUsable_ = true;
};

}  // namespace qarv::transfer
