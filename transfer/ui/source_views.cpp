// The frame's views of the source and its transfer list: the folder tree, the file list, dragging and adding files,
// and the site id that each file is given.
#include <algorithm>

#include "common/base/text.h"
#include "common/suite/ini_profile.h"
#include "common/suite/settings.h"
#include "transfer/res/ids.h"
#include "transfer/ui/main_frame.h"
#include "transfer/ui/row_texts.h"
#include "transfer/ui/select_id_dialog.h"
#include "win/clipboard.h"
#include "win/controls.h"
#include "win/data_object.h"
#include "win/drag_drop.h"
#include "win/module.h"
#include "win/screen.h"

namespace qarv::transfer {
namespace {

enum ChildId { kOuterSplitter = 59648, kInnerSplitter, kTree, kFiles, kTransfers };

struct FileOrder {
    SourceTree& tree;
    int column;
};

// By the column's field, ignoring case, or by the start.
int CALLBACK CompareFiles(LPARAM first, LPARAM second, LPARAM context) {
    const FileOrder& by = *reinterpret_cast<const FileOrder*>(context);
    const std::optional<EntryView> a = by.tree.View(static_cast<EntryId>(first));
    const std::optional<EntryView> b = by.tree.View(static_cast<EntryId>(second));
    if (!a || !b) return 0;
    if (by.column == 0) return CompareNoCase(a->name, b->name);
    const std::optional<DataFileHeader> x = a->Header();
    const std::optional<DataFileHeader> y = b->Header();
    if (!x || !y) return 0;
    switch (by.column) {
        case 1: return CompareNoCase(x->site, y->site);
        case 2: return CompareNoCase(x->measurand, y->measurand);
        case 3: return CompareNoCase(x->units, y->units);
        default: {
            const auto difference = (x->start - y->start).count();
            return difference < 0 ? -1 : difference > 0 ? 1 : 0;
        }
    }
}

// The drag carries the entries' ids, which only this program's transfer list takes.
UINT EntriesFormat() {
    static const UINT format = win::ClipboardFormat("QARVLite_IES");
    return format;
}

}  // namespace

bool MainFrame::CreatePanes() {
    if (!outer_.Create(Handle(), kOuterSplitter) || !inner_.Create(outer_.Handle(), kInnerSplitter)) return false;
    treeView_ = win::TreeView(win::CreateControl(
        WC_TREEVIEWA, {.style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                                TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP,
                       .parent = inner_.Handle(),
                       .id = kTree}));
    files_ = win::ListView(
        win::CreateControl(WC_LISTVIEWA, {.style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT |
                                                   LVS_SHOWSELALWAYS | LVS_SORTASCENDING | LVS_SHAREIMAGELISTS,
                                          .parent = inner_.Handle(),
                                          .id = kFiles}));
    transfers_ = win::ListView(win::CreateControl(
        WC_LISTVIEWA, {.style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS |
                                LVS_SINGLESEL | LVS_SORTASCENDING | LVS_NOSORTHEADER | LVS_SHAREIMAGELISTS,
                       .parent = outer_.Handle(),
                       .id = kTransfers}));
    if (!treeView_ || !files_ || !transfers_) return false;
    drivePictures_ = win::LoadImageList(IDB_DRIVES, 16);
    filePictures_ = win::LoadImageList(IDB_FILES, 16);
    treeView_.SetImages(drivePictures_.get());
    files_.SetImages(filePictures_.get());
    transfers_.SetImages(filePictures_.get());
    files_.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    transfers_.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    for (const auto& [title, width] : std::vector<std::pair<int, int>>{{IDS_COLUMN_FILE, 120},
                                                                       {IDS_COLUMN_SITE, 140},
                                                                       {IDS_COLUMN_MEASURAND, 70},
                                                                       {IDS_COLUMN_UNITS, 55},
                                                                       {IDS_COLUMN_START, 120}}) {
        files_.AddColumn(win::LoadText(title), win::Scaled(width));
        files_.FitColumn(files_.ColumnCount() - 1, win::Scaled(width));
    }
    for (const auto& [title, width] : std::vector<std::pair<int, int>>{{IDS_COLUMN_ID, 80},
                                                                       {IDS_COLUMN_FILE, 200},
                                                                       {IDS_COLUMN_SITE, 140},
                                                                       {IDS_COLUMN_MEASURAND, 70},
                                                                       {IDS_COLUMN_UNITS, 55},
                                                                       {IDS_COLUMN_START, 120}}) {
        transfers_.AddColumn(win::LoadText(title), win::Scaled(width));
        transfers_.FitColumn(transfers_.ColumnCount() - 1, win::Scaled(width));
    }
    inner_.SetPanes(treeView_, files_);
    inner_.SetFirstSize(win::Scaled(200));
    inner_.SetMinimumSize(20);
    outer_.SetPanes(inner_, transfers_);
    outer_.SetMinimumSize(20);

    inner_.OnNotify<NMTREEVIEWA>(kTree, TVN_ITEMEXPANDINGA, [this](NMTREEVIEWA& change) -> win::Reply {
        if (!programmaticChange_ && (change.action & TVE_EXPAND) != 0) {
            const EntryId id = static_cast<EntryId>(change.itemNew.lParam);
            if (tree_ && tree_->Contains(id)) tree_->StartWork(id, {.tree = true});
        }
        return FALSE;
    });
    inner_.OnNotify(kTree, TVN_SELCHANGEDA, [this] { OnTreeSelection(); });
    inner_.OnNotify(kTree, NM_SETFOCUS, [this] { activePane_ = Pane::Tree; });
    inner_.OnNotify(kFiles, NM_SETFOCUS, [this] { activePane_ = Pane::Files; });
    outer_.OnNotify(kTransfers, NM_SETFOCUS, [this] { activePane_ = Pane::Transfers; });
    inner_.OnNotify(kFiles, LVN_BEGINDRAG, [this] { DragSelectedFiles(); });
    inner_.OnNotify<NMLISTVIEW>(kFiles, LVN_COLUMNCLICK, [this](NMLISTVIEW& click) { SortFiles(click.iSubItem); });
    AcceptFileDrops();
    outer_.OnNotify<NMITEMACTIVATE>(kTransfers, NM_RCLICK, [this](NMITEMACTIVATE& click) {
        if (transfers_.SelectedRows().size() != 1) return;
        POINT point = click.ptAction;
        ClientToScreen(transfers_.Handle(), &point);
        win::ShowContextMenu(Handle(), IDM_TRANSFER_LIST, point);
    });
    return true;
}

// An entry changed (or its listing ended): the views show what it now holds, and the default folder is selected once
// the tree reaches it.
void MainFrame::OnEntryNotice(EntryId id, bool ended) {
    if (!tree_ || !tree_->Contains(id)) return;  // Of a tree that a reconnection replaced.
    ShowFolders();
    const EntryView entry = *tree_->View(id);
    if (entry.work.tree) {
        if (const HTREEITEM item = ItemOf(id)) {
            programmaticChange_ = true;
            treeView_.Expand(item);
            programmaticChange_ = false;
        }
    }
    if (entry.work.list) {
        // The requests are cleared first, so that those of the header reading that filling the list starts stay; the
        // re-read flag goes to that reading.
        ended ? tree_->ClearRequests(id) : tree_->ClearListRequest(id);
        FillFileList(id, entry.work.reread);
    } else if (entry.work.headers) {
        if (ended) tree_->ClearRequests(id);
        UpdateFileRow(id);
    } else if (ended) {
        tree_->ClearRequests(id);
    }
    if (ended) DropVanishedTransfers();
    if (tree_->SelectDefault()) {
        if (const std::optional<EntryId> folder = tree_->FindByPath(tree_->DefaultPath())) {
            tree_->ClearSelectDefault();
            ShowFolders();
            if (const HTREEITEM item = ItemOf(*folder)) treeView_.Select(item);
        }
    }
}

HTREEITEM MainFrame::ItemOf(EntryId id) const {
    const auto found = treeItems_.find(id);
    return found == treeItems_.end() ? nullptr : found->second;
}

void MainFrame::ShowFolders() {
    if (tree_) FillTree(tree_->Root(), TVI_ROOT, true);
}

// Brings the items under an item into line with the entry's folders.
void MainFrame::FillTree(EntryId id, HTREEITEM item, bool isRoot) {
    const std::optional<EntryView> entry = tree_->View(id);
    if (!entry) return;
    treeItems_[id] = item;
    std::vector<HTREEITEM> kept;
    const std::vector<HTREEITEM> existing = treeView_.ChildrenOf(item);
    for (const EntryId childId : entry->children) {
        const std::optional<EntryView> child = tree_->View(childId);
        if (!child || child->type != EntryType::Folder) continue;
        HTREEITEM childItem = nullptr;
        for (const HTREEITEM candidate : existing) {
            if (static_cast<EntryId>(treeView_.DataOf(candidate)) == childId) childItem = candidate;
        }
        if (childItem == nullptr) {
            int image = 3;
            int selected = 4;
            if (isRoot) {
                static constexpr int kDriveImages[] = {0, 1, 5, 2};
                image = selected = kDriveImages[static_cast<int>(child->driveKind)];
            }
            childItem = treeView_.Add(item, {.text = child->name,
                                             .image = image,
                                             .selectedImage = selected,
                                             .data = childId,
                                             .expandable = child->state != EntryState::Read});
            TreeView_SortChildren(treeView_.Handle(), item, FALSE);
        } else if (child->state != EntryState::Read) {
            // A folder whose listing has not come, or failed, can be opened again.
            TVITEMA button{.mask = TVIF_CHILDREN, .hItem = childItem, .cChildren = 1};
            TreeView_SetItem(treeView_.Handle(), &button);
        }
        kept.push_back(childItem);
        FillTree(childId, childItem, false);
    }
    if (!isRoot && kept.empty() && entry->state == EntryState::Read) {
        TVITEMA button{.mask = TVIF_CHILDREN, .hItem = item, .cChildren = 0};
        TreeView_SetItem(treeView_.Handle(), &button);
    }
    for (const HTREEITEM candidate : existing) {
        if (std::ranges::find(kept, candidate) == kept.end()) treeView_.Remove(candidate);
    }
}

void MainFrame::SetRowTexts(const win::ListView& list, int row, const EntryView& entry, int firstColumn) const {
    if (const std::optional<RowTexts> texts = RowTextsOf(entry, win::LoadText(IDS_INVALID_FILE))) {
        list.SetCell(row, firstColumn, texts->site);
        list.SetCell(row, firstColumn + 1, texts->measurand);
        list.SetCell(row, firstColumn + 2, texts->units);
        list.SetCell(row, firstColumn + 3, texts->start);
        list.SetImage(row, texts->image);
    }
    list.WidenColumnsFor(row);
}

void MainFrame::FillFileList(EntryId folder, bool reread) {
    const std::optional<EntryView> entry = tree_->View(folder);
    if (!entry) return;
    shownFolder_ = folder;
    files_.Clear();
    int inserted = 0;
    for (const EntryId childId : entry->children) {
        const std::optional<EntryView> child = tree_->View(childId);
        if (!child || child->type != EntryType::DataFile || !EndsWithNoCase(child->name, ".DAT")) continue;
        const int row = files_.AddRow({child->name}, 0, childId);
        SetRowTexts(files_, row, *child, 1);
        ++inserted;
    }
    if (inserted > 0) tree_->StartWork(folder, {.headers = true, .reread = reread});
}

void MainFrame::UpdateFileRow(EntryId file) {
    const std::optional<EntryView> entry = tree_->View(file);
    if (!entry) return;
    for (int row = 0; row < files_.RowCount(); ++row) {
        if (static_cast<EntryId>(files_.RowData(row)) == file) SetRowTexts(files_, row, *entry, 1);
    }
}

void MainFrame::OnTreeSelection() {
    const HTREEITEM item = treeView_.Selection();
    if (item == nullptr || !tree_) return;
    const EntryId id = static_cast<EntryId>(treeView_.DataOf(item));
    if (tree_->Contains(id)) tree_->StartWork(id, {.list = true});
}

void MainFrame::Refresh() {
    const HTREEITEM item = treeView_.Selection();
    if (item == nullptr || !tree_) return;
    const EntryId id = static_cast<EntryId>(treeView_.DataOf(item));
    if (tree_->Contains(id)) tree_->StartWork(id, {.list = true, .reread = true});
}

// None when a selected file has not been read yet: then nothing is added or dragged.
std::optional<std::vector<EntryId>> MainFrame::SelectedReadFiles() const {
    std::vector<EntryId> entries;
    for (const int row : files_.SelectedRows()) {
        const EntryId id = static_cast<EntryId>(files_.RowData(row));
        const std::optional<EntryView> entry = tree_->View(id);
        if (!entry || entry->state != EntryState::Read) return std::nullopt;
        entries.push_back(id);
    }
    return entries;
}

void MainFrame::AddSelectedFiles() {
    if (const std::optional<std::vector<EntryId>> entries = SelectedReadFiles()) AddEntries(*entries);
}

// The order is not kept for rows that come later.
void MainFrame::SortFiles(int column) {
    FileOrder order{*tree_, column};
    ListView_SortItems(files_.Handle(), CompareFiles, reinterpret_cast<LPARAM>(&order));
}

void MainFrame::DragSelectedFiles() {
    const std::optional<std::vector<EntryId>> entries = SelectedReadFiles();
    if (!entries || entries->empty()) return;
    ByteWriter payload;
    payload.U32(static_cast<std::uint32_t>(entries->size()));
    for (const EntryId id : *entries) payload.U32(static_cast<std::uint32_t>(id));
    const auto data = win::MakeCom<win::DataObject>();
    data->Formats().OfferBytes(EntriesFormat(), payload.Take());
    win::DragData(*data, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
}

void MainFrame::AcceptFileDrops() {
    transfersTarget_.Attach(transfers_.Handle());
    const auto accepts = [](IDataObject& data) { return win::ReadData(data, EntriesFormat()).has_value(); };
    const auto take = [this](IDataObject& data) {
        const std::optional<Bytes> payload = win::ReadData(data, EntriesFormat());
        if (!payload) return;
        ByteReader in(*payload);
        const std::uint32_t count = in.U32();
        if (!in.Ok() || count > in.Remaining() / 4) return;
        std::vector<EntryId> entries(count);
        for (EntryId& id : entries) id = in.U32();
        // The id dialog waits for the user, who should not hold up the drag's source meanwhile.
        PostAction([this, entries] { AddEntries(entries); });
    };
    win::AcceptDrops(transfersTarget_, accepts, take);
}

bool MainFrame::EditTargetId(EntryId id) {
    const std::optional<EntryView> entry = tree_->View(id);
    if (!entry) return false;
    int targetId = tree_->ProposedTargetId(id, suite::IniProfile(suite::IniSettings::WinIni()));
    const std::optional<DataFileHeader> header = entry->Header();
    if (SelectIdDialog(sites_, entry->fullPath, header ? header->site : "", targetId).RunModal(Handle()) != IDOK) {
        return false;
    }
    tree_->SetTargetId(id, targetId);
    return true;
}

void MainFrame::AddEntries(const std::vector<EntryId>& entries) {
    for (const EntryId id : entries) {
        bool listed = false;
        for (int row = 0; row < transfers_.RowCount(); ++row) {
            listed = listed || static_cast<EntryId>(transfers_.RowData(row)) == id;
        }
        const std::optional<EntryView> entry = tree_->View(id);
        if (listed || !entry || entry->type != EntryType::DataFile) continue;
        if (!EditTargetId(id)) break;
        const EntryView chosen = *tree_->View(id);
        const int row = transfers_.AddRow({fmt::format("{:04d}", chosen.targetId), chosen.name}, 0, id);
        SetRowTexts(transfers_, row, chosen, 2);
    }
    UpdateNextButton();
}

void MainFrame::EditSelectedId() {
    const std::vector<int> rows = transfers_.SelectedRows();
    if (rows.size() != 1) return;
    const EntryId id = static_cast<EntryId>(transfers_.RowData(rows[0]));
    if (EditTargetId(id)) transfers_.SetCell(rows[0], 0, fmt::format("{:04d}", tree_->View(id)->targetId));
}

void MainFrame::RemoveSelected() {
    std::vector<int> rows = transfers_.SelectedRows();
    std::ranges::sort(rows, std::greater<>());
    for (const int row : rows) transfers_.RemoveRow(row);
    UpdateNextButton();
}

// The rows of files that a listing no longer reports: the file is gone from the source.
void MainFrame::DropVanishedTransfers() {
    for (int row = transfers_.RowCount() - 1; row >= 0; --row) {
        if (!tree_->Contains(static_cast<EntryId>(transfers_.RowData(row)))) transfers_.RemoveRow(row);
    }
    UpdateNextButton();
}

void MainFrame::UpdateNextButton() const {
    EnableWindow(bar_.Item(IDC_NEXT).Handle(), transfers_.RowCount() > 0);
}
}  // namespace qarv::transfer
