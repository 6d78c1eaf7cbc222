#include "transfer/ui/progress_page.h"

#include "common/base/text.h"
#include "transfer/core/error_answers.h"
#include "transfer/res/ids.h"
#include "transfer/ui/row_texts.h"
#include "transfer/ui/system.h"
#include "win/controls.h"
#include "win/list_view.h"
#include "win/module.h"
#include "win/screen.h"

namespace qarv::transfer {
namespace {

// The animation's frames: dots travel while files are transferred; at the end it shows how it went.
constexpr int kFirstRunningFrame = 6;
constexpr int kLastRunningFrame = 43;
constexpr int kFailedFrame = 44;
constexpr int kSucceededFrame = 54;

// The pictures of a row.
constexpr int kCompletedPicture = 1;
constexpr int kFailedPicture = 2;
constexpr int kWorkingPicture = 3;

enum Column { kIdColumn, kStatusColumn, kFileColumn, kSiteColumn, kMeasurandColumn, kCommentsColumn };

}  // namespace

ProgressPage::ProgressPage(TransferHost& host, std::vector<EntryId> entries)
    : Dialog(IDD_TRANSFERRING), host_(host), entries_(std::move(entries)) {
    OnClick(IDC_VIEW_GRAPH, [this] {
        const win::ListView list(Item(IDC_TRANSFER_LIST));
        if (const std::optional<int> row = list.Selection()) host_.OpenTarget(static_cast<EntryId>(list.RowData(*row)));
    });
    OnNotify(IDC_TRANSFER_LIST, LVN_ITEMCHANGED, [this] { UpdateViewGraph(); });
}

void ProgressPage::OnCreate() {
    const win::ListView list(Item(IDC_TRANSFER_LIST));
    list.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    pictures_ = win::LoadImageList(IDB_PROGRESS, 16);
    list.SetImages(pictures_.get());
    const std::vector<std::pair<int, int>> columns = {{IDS_COLUMN_ID, 80},        {IDS_COLUMN_STATUS, 180},
                                                      {IDS_COLUMN_FILE, 200},     {IDS_COLUMN_SITE, 140},
                                                      {IDS_COLUMN_MEASURAND, 70}, {IDS_COLUMN_COMMENTS, 500}};
    for (const auto& [title, width] : columns) {
        list.AddColumn(win::LoadText(title), win::Scaled(width));
        list.FitColumn(list.ColumnCount() - 1, win::Scaled(width));
    }
    for (const EntryId id : entries_) {
        const std::optional<EntryView> entry = host_.Tree().View(id);
        if (!entry) continue;
        const int row =
            list.AddRow({fmt::format("{:04d}", entry->targetId), win::LoadText(IDS_PENDING), entry->name}, 0, id);
        if (const std::optional<RowTexts> texts = RowTextsOf(*entry, win::LoadText(IDS_INVALID_FILE))) {
            list.SetCell(row, kSiteColumn, texts->site);
            list.SetCell(row, kMeasurandColumn, texts->measurand);
        }
        list.WidenColumnsFor(row);
        host_.Tree().SetStatus(id, TransferStatus::Pending);
    }
    WidenToColumns();
    UpdateViewGraph();
    const win::Animation animation(Item(IDC_ANIMATION));
    animation.Open(IDA_TRANSFER);
    animation.Play(kFirstRunningFrame, kLastRunningFrame);
    current_ = 0;
    StartCurrent();
}

std::optional<int> ProgressPage::RowOf(EntryId id) const {
    const win::ListView list(Item(IDC_TRANSFER_LIST));
    for (int row = 0; row < list.RowCount(); ++row) {
        if (static_cast<EntryId>(list.RowData(row)) == id) return row;
    }
    return std::nullopt;
}

void ProgressPage::OnStatus(EntryId id) {
    const std::optional<int> row = RowOf(id);
    const std::optional<EntryView> entry = host_.Tree().View(id);
    if (!row || !entry) return;
    const win::ListView list(Item(IDC_TRANSFER_LIST));
    struct Shown {
        int text;
        int image;
    };
    std::optional<Shown> shown;
    switch (entry->status) {
        case TransferStatus::Pending: list.SetCell(*row, kStatusColumn, win::LoadText(IDS_PENDING)); break;
        case TransferStatus::Communicating: shown = Shown{IDS_COMMUNICATING, kWorkingPicture}; break;
        case TransferStatus::ReadingData: shown = Shown{IDS_READING_DATA, kWorkingPicture}; break;
        case TransferStatus::ReadingImage: shown = Shown{IDS_READING_LGR, kWorkingPicture}; break;
        case TransferStatus::Completed: shown = Shown{IDS_COMPLETED, kCompletedPicture}; break;
        case TransferStatus::Failed: shown = Shown{IDS_ERROR, kFailedPicture}; break;
    }
    if (shown) {
        list.SetCell(*row, kStatusColumn, win::LoadText(shown->text));
        list.SetImage(*row, shown->image);
    }
    UpdateViewGraph();
}

// The page grows to show its columns whole, the result's comment the last of them, as far as the screen allows; what
// is wider still scrolls.
void ProgressPage::WidenToColumns() const {
    const win::ListView list(Item(IDC_TRANSFER_LIST));
    int needed = GetSystemMetrics(SM_CXVSCROLL);
    for (int column = 0; column < list.ColumnCount(); ++column) needed += list.ColumnWidth(column);
    const RECT frame = ScreenBounds();
    const RECT screen = win::WorkArea();
    const int grow = std::min(needed - win::Width(list.ClientBounds()), win::Width(screen) - win::Width(frame));
    if (grow <= 0) return;

    const int left = std::max(screen.left, frame.left - grow / 2);
    SetBounds({left, frame.top, left + win::Width(frame) + grow, frame.bottom});
    const auto widen = [&](const win::WindowRef& item, int moveBy, int widenBy) {
        const RECT bounds = item.Bounds();
        item.SetBounds({bounds.left + moveBy, bounds.top, bounds.right + moveBy + widenBy, bounds.bottom});
    };
    widen(list, 0, grow);
    widen(Item(IDC_ANIMATION), grow / 2, 0);
    widen(Item(IDCANCEL), grow, 0);
}

void ProgressPage::ShowCompleted(int row, const EntryView& entry) const {
    const win::ListView list(Item(IDC_TRANSFER_LIST));
    list.SetCell(row, kStatusColumn, win::LoadText(IDS_COMPLETED));
    list.SetCell(row, kCommentsColumn,
                 FormatComment(entry.comment, win::LoadText(IDS_NO_NEW_DATA), win::LoadText(IDS_TRANSFERRED),
                               win::LoadText(IDS_WITH_GAP)));
    list.SetImage(row, kCompletedPicture);
    list.WidenColumnsFor(row);
}

void ProgressPage::ShowFailure(int row, int error, int text) const {
    const win::ListView list(Item(IDC_TRANSFER_LIST));
    const std::string message = win::LoadText(text);
    list.SetCell(row, kStatusColumn, win::LoadText(IDS_ERROR) + Sprintf(" : %s (%d)", message, error));
    list.SetImage(row, kFailedPicture);
    list.WidenColumnsFor(row);
}

void ProgressPage::OnEnded(EntryId id) {
    // A file of an earlier, aborted page may still end: it is not this page's.
    if (finished_ || current_ >= entries_.size() || entries_[current_] != id) return;
    const std::optional<EntryView> entry = host_.Tree().View(id);
    const std::optional<int> row = RowOf(id);
    if (!entry || !row) return;
    const FileAnswer answer = FileAnswerTo(entry->error);
    switch (answer.outcome) {
        case FileOutcome::Completed: ShowCompleted(*row, *entry); break;
        case FileOutcome::Failed:
            errorSeen_ = true;
            ShowFailure(*row, entry->error, answer.text);
            break;
        case FileOutcome::EndProgram:
            ShowStopMessage(Handle(), win::FormatText(answer.text, entry->error));
            DestroyWindow(GetParent(Handle()));
            return;
        case FileOutcome::LinkBroken: Close(kLinkBroken); return;
        case FileOutcome::Unknown: ShowStopMessage(Handle(), win::LoadText(answer.text)); return;
    }
    StartNext();
    UpdateViewGraph();
}

void ProgressPage::StartNext() {
    ++current_;
    StartCurrent();
}

// A file that a listing has removed since it was queued is passed over.
void ProgressPage::StartCurrent() {
    for (; current_ < entries_.size(); ++current_) {
        if (host_.StartTransfer(entries_[current_])) return;
    }
    finished_ = true;
    ShowFinished();
}

void ProgressPage::ShowFinished() const {
    SetDlgItemTextA(Handle(), IDCANCEL, win::LoadText(IDS_OK).c_str());
    const win::Animation animation(Item(IDC_ANIMATION));
    animation.Stop();
    if (errorSeen_) {
        animation.ShowFrame(kFailedFrame);
    } else {
        animation.Play(kSucceededFrame, kSucceededFrame + 1);
    }
}

void ProgressPage::UpdateViewGraph() const {
    const win::ListView list(Item(IDC_TRANSFER_LIST));
    bool completed = false;
    if (const std::optional<int> row = list.Selection()) {
        const std::optional<EntryView> entry = host_.Tree().View(static_cast<EntryId>(list.RowData(*row)));
        completed = entry && entry->status == TransferStatus::Completed && entry->error == kNoError;
    }
    EnableWindow(Item(IDC_VIEW_GRAPH).Handle(), completed);
}

}  // namespace qarv::transfer
