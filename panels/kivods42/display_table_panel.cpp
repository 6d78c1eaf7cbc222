// The window of a packet logger's display table: the items that the logger's own display steps through, edited from
// the panel's menu, with a clipboard format of their own.
#include <fmt/format.h>

#include "panels/core/display_table.h"
#include "panels/kivods42/ids.h"
#include "panels/skeleton/panel_window.h"
#include "win/clipboard.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/message_box.h"
#include "win/module.h"

namespace qarv::panels {
namespace {

constexpr char kItemsFormat[] = "Qarv - Display Table Items";
constexpr int kTables = 16;
constexpr std::size_t kTableNameAtEnd = 15;
constexpr double kModeBand = 11;

// What the lines of the list and of the editor are made from: the names and kinds of the image's tables.
struct TableNames {
    std::array<std::string, kTables> names;
    std::array<std::optional<int>, kTables> kinds;
};

TableNames NamesOf(const LoggerImage& image) {
    TableNames tables;
    for (int t = 0; t < kTables; ++t) {
        tables.names[static_cast<std::size_t>(t)] = win::LoadText(IDS_INVALID_TABLE);
        const LoggerTable* table = image.FindTableRecord(t);
        if (table == nullptr) continue;
        tables.kinds[static_cast<std::size_t>(t)] = table->kind;
        if (table->kind == 0) {
            tables.names[static_cast<std::size_t>(t)] = win::LoadText(IDS_DISPLAY_MASTER);
        } else if ((table->kind >= 1 && table->kind <= 4) || table->kind == 10) {
            const ByteView data = table->data;
            const ByteView name = data.size() >= kTableNameAtEnd ? data.last(kTableNameAtEnd) : data;
            tables.names[static_cast<std::size_t>(t)] = std::string(UpToNul(AsText(name)));
        }
    }
    return tables;
}

std::string UserMessageLine(std::string_view message) {
    std::string line = win::LoadText(IDS_USER_MESSAGE_LINE);
    const std::size_t quote = line.find('"');
    // The message as it is stored: a text that the display cannot show is shown as it is, not as it would be typed.
    std::string stored(message.substr(0, std::min(message.size(), kUserMessageSize)));
    stored.resize(kUserMessageSize, ' ');
    if (quote != std::string::npos) line.replace(quote + 1, kUserMessageSize, stored);
    return line;
}

std::string LineText(std::uint8_t code, std::string_view message, const TableNames& tables) {
    if (code < kFirstFixedMessage) {
        const int t = code >> 4;
        const int reading = code & 0x0F;
        const std::string name = reading <= 12 ? win::LoadText(IDS_READING_FIRST + reading) : "";
        const bool offered = OffersReading(tables.kinds[static_cast<std::size_t>(t)], reading);
        return fmt::format("{:<20.20} : {} {}", tables.names[static_cast<std::size_t>(t)], name,
                           offered ? "" : win::LoadText(IDS_READING_INVALID));
    }
    if (code < kUserMessage)
        return win::LoadText(IDS_MESSAGE_LINE) + '"' + win::LoadText(IDS_FIXED_MESSAGE_FIRST + code - 224) + '"';
    if (code == kUserMessage) return UserMessageLine(message);
    return win::FormatText(IDS_INVALID_COMMAND, static_cast<int>(code));
}

// Eight characters for the logger's display, typed in capitals.
class UserMessageDialog final : public win::Dialog {
public:
    explicit UserMessageDialog(std::string& message) : Dialog(IDD_USER_MESSAGE), message_(message) {
        OnClick(IDC_DISPLAY_OK, [this] {
            message_ = DisplayableMessage(Item(IDC_USER_MESSAGE_TEXT).Text());
            Close(1);
        });
        OnClick(IDC_DISPLAY_CANCEL, [this] { Close(0); });
    }

protected:
    void OnInit() override {
        Item(IDC_USER_MESSAGE_TEXT).SetFont(static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT)));
        Item(IDC_USER_MESSAGE_TEXT).SetText(message_);
        Item<win::Edit>(IDC_USER_MESSAGE_TEXT).SetLimit(static_cast<int>(kUserMessageSize));
    }
    void OnOk() override { Item(IDC_DISPLAY_OK).Send(BM_CLICK); }
    void OnCancel() override { Close(0); }

private:
    std::string& message_;
};

// The item to show: every reading that its table offers, the fixed messages and the user message.
class DisplayEditor final : public win::Dialog {
public:
    DisplayEditor(std::string caption, std::uint8_t& code, std::string& message, const TableNames& tables)
        : Dialog(IDD_DISPLAY_EDITOR), caption_(std::move(caption)), code_(code), message_(message), tables_(tables) {
        OnControl(IDC_EDITOR_LINES, LBN_SELCHANGE, [this] { EnableEdit(); });
        OnControl(IDC_EDITOR_LINES, LBN_DBLCLK, [this] {
            if (SelectedCode() == kUserMessage) EditMessage();
        });
        OnClick(IDC_EDITOR_EDIT, [this] { EditMessage(); });
        OnClick(IDC_DISPLAY_OK, [this] {
            if (const auto chosen = SelectedCode()) {
                code_ = *chosen;
                Close(*chosen);
            }
        });
        OnClick(IDC_DISPLAY_CANCEL, [this] { Close(0); });
    }

protected:
    void OnInit() override {
        SetText(caption_);
        const win::ListBox lines = Item<win::ListBox>(IDC_EDITOR_LINES);
        // The lines are columns of characters.
        lines.SetFont(static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT)));
        for (int code = 1; code <= kUserMessage; ++code) {
            const auto c = static_cast<std::uint8_t>(code);
            if (c < kFirstFixedMessage && !OffersReading(tables_.kinds[static_cast<std::size_t>(c >> 4)], c & 0x0F))
                continue;
            codes_.push_back(c);
            lines.Add(LineText(c, message_, tables_));
            if (c == code_) lines.Select(static_cast<int>(codes_.size()) - 1);
        }
        EnableEdit();
    }
    void OnOk() override { Item(IDC_DISPLAY_OK).Send(BM_CLICK); }
    void OnCancel() override { Close(0); }

private:
    [[nodiscard]] std::optional<std::uint8_t> SelectedCode() const {
        const auto line = Item<win::ListBox>(IDC_EDITOR_LINES).Selection();
        if (!line || static_cast<std::size_t>(*line) >= codes_.size()) return std::nullopt;
        return codes_[static_cast<std::size_t>(*line)];
    }

    void EnableEdit() const { Item(IDC_EDITOR_EDIT).Enable(SelectedCode() == kUserMessage); }

    void EditMessage() {
        UserMessageDialog(message_).RunModal(handle_);
        const win::ListBox lines = Item<win::ListBox>(IDC_EDITOR_LINES);
        const int line = static_cast<int>(codes_.size()) - 1;  // The user message comes last.
        lines.Remove(line);
        lines.Insert(line, UserMessageLine(message_));
        lines.Select(line);
        EnableEdit();
    }

    std::string caption_;
    std::uint8_t& code_;
    std::string& message_;
    const TableNames& tables_;
    std::vector<std::uint8_t> codes_;
};

class DisplayModeDialog final : public win::Dialog {
public:
    explicit DisplayModeDialog(DisplayTable& table) : Dialog(IDD_DISPLAY_MODE), table_(table) {
        OnClick(IDC_MODE_MANUAL, [this] { Item(IDC_MODE_SECONDS).Enable(false); });
        OnClick(IDC_MODE_AUTOMATIC, [this] { Item(IDC_MODE_SECONDS).Enable(true); });
        OnClick(IDC_DISPLAY_OK, [this] {
            if (Item<win::Button>(IDC_MODE_AUTOMATIC).IsChecked()) {
                table_.EnterAutomatic(Item(IDC_MODE_SECONDS).Text());
            } else {
                table_.SetManual();
            }
            Close(1);
        });
        OnClick(IDC_DISPLAY_CANCEL, [this] { Close(0); });
    }

protected:
    void OnInit() override {
        const bool automatic = table_.Mode() != 0;
        Item<win::Button>(automatic ? IDC_MODE_AUTOMATIC : IDC_MODE_MANUAL).SetChecked(true);
        Item(IDC_MODE_SECONDS).SetText(std::to_string(automatic ? table_.Mode() / 10 : 5));
        Item(IDC_MODE_SECONDS).Enable(automatic);
    }
    void OnOk() override { Item(IDC_DISPLAY_OK).Send(BM_CLICK); }
    void OnCancel() override { Close(0); }

private:
    DisplayTable& table_;
};

class DisplayTablePanel final : public PanelWindow {
public:
    DisplayTablePanel() : itemsFormat_(win::ClipboardFormat(kItemsFormat)) {
        OnClick(ID_DISPLAY_EDIT, [this] { EditItem(); });
        OnClick(ID_DISPLAY_INSERT, [this] { NewItem(IDS_INSERT_ITEM, Caret()); });
        OnClick(ID_DISPLAY_ADD, [this] { NewItem(IDS_ADD_ITEM, std::nullopt); });
        OnClick(ID_DISPLAY_DELETE, [this] {
            table_->Delete(SelectedLines());
            Fill(0);
        });
        OnClick(ID_DISPLAY_COPY, [this] { CopySelected(); });
        OnClick(ID_DISPLAY_CUT, [this] {
            CopySelected();
            table_->Delete(SelectedLines());
            Fill(0);
        });
        OnClick(ID_DISPLAY_PASTE, [this] { PasteItems(); });
        OnClick(ID_DISPLAY_MODE, [this] {
            DisplayModeDialog(*table_).RunModal(Root());
            ShowMode();
        });
        OnControl(IDC_DISPLAY_ITEMS, LBN_DBLCLK, [this] { EditItem(); });
        On(WM_SIZE, [this](const win::Message& message) -> win::Reply {
            const int top = PixelsY(kModeBand);
            MoveWindow(Item(IDC_DISPLAY_ITEMS), 0, top, LOWORD(message.lParam),
                       std::max(0, HIWORD(message.lParam) - top), TRUE);
            return win::kUnhandled;
        });
        On(WM_SETFOCUS, [this] { Item(IDC_DISPLAY_ITEMS).Focus(); });
        On(WM_SYSCOMMAND, [](const win::Message& message) -> win::Reply {
            if ((message.wParam & 0xFFF0) == SC_MAXIMIZE) return 0;
            return win::kUnhandled;
        });
    }

private:
    bool Build() override {
        LoggerTable* table = OwnTable();
        if (table == nullptr) return false;
        table_ = DisplayTable::Of(*table);
        if (!table_) return false;
        const win::WindowRef list = AddControl("LISTBOX", IDC_DISPLAY_ITEMS, {}, "",
                                               WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_MULTIPLESEL |
                                                   LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | WS_TABSTOP);
        list.SetFont(static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT)));
        Fill(0);
        ShowMode();
        return true;
    }

    std::string StrategyName() const override { return win::LoadText(IDS_DISPLAY_STRATEGY); }
    std::string TableName() const override { return win::LoadText(IDS_DISPLAY_TABLE_NAME); }

    void Paste(const LoggerImage& clipboard, int sourceTable) override {
        const LoggerTable* source = clipboard.FindTableRecord(sourceTable);
        if (source == nullptr) return;
        LoggerTable copy = *source;
        if (const auto view = DisplayTable::Of(copy)) table_->PasteFrom(*view);
    }

    void Fill(int caret) {
        const win::ListBox list = Item<win::ListBox>(IDC_DISPLAY_ITEMS);
        list.Clear();
        tables_ = NamesOf(Image());
        items_ = table_->Items();
        for (const DisplayItem& item : items_) list.Add(LineText(item.code, item.message, tables_));
        list.Send(LB_SETCARETINDEX, caret);
    }

    void ShowMode() {
        ClearLabels();
        const int mode = table_->Mode();
        AddLabel(4, 1,
                 mode == 0 ? win::LoadText(IDS_MODE_MANUAL_LINE) : win::FormatText(IDS_MODE_AUTOMATIC_LINE, mode / 10));
        Invalidate();
    }

    [[nodiscard]] std::size_t Caret() const {
        return static_cast<std::size_t>(std::max<LRESULT>(0, Item(IDC_DISPLAY_ITEMS).Send(LB_GETCARETINDEX)));
    }

    [[nodiscard]] std::vector<std::size_t> SelectedLines() const {
        std::vector<std::size_t> lines;
        const win::ListBox list = Item<win::ListBox>(IDC_DISPLAY_ITEMS);
        for (int line = 0; line < list.Count(); ++line)
            if (list.Send(LB_GETSEL, line) > 0) lines.push_back(static_cast<std::size_t>(line));
        return lines;
    }

    void EditItem() {
        const std::size_t j = Caret();
        if (j >= items_.size()) return;
        std::uint8_t code = items_[j].code;
        std::string message = items_[j].code == kUserMessage ? items_[j].message : std::string(kUserMessageSize, ' ');
        if (DisplayEditor(win::LoadText(IDS_EDIT_ITEM), code, message, tables_).RunModal(Root()) <= 0) return;
        if (!table_->Edit(j, code, message)) MessageBeep(MB_ICONWARNING);
        Fill(static_cast<int>(j));
    }

    // Before the caret's item, or after the last one.
    void NewItem(int caption, std::optional<std::size_t> before) {
        std::uint8_t code = 0;
        std::string message(kUserMessageSize, ' ');
        if (DisplayEditor(win::LoadText(caption), code, message, tables_).RunModal(Root()) > 0) {
            const bool fitted =
                before && *before < items_.size() ? table_->Insert(*before, code, message) : table_->Add(code, message);
            // A new item that does not fit before the table's end is refused.
            if (!fitted) MessageBeep(MB_ICONWARNING);
        }
        // An insertion marks the table even when it was cancelled.
        table_->MarkModified();
        Fill(static_cast<int>(before.value_or(items_.size())));
    }

    void CopySelected() const {
        std::vector<DisplayItem> chosen;
        for (const std::size_t line : SelectedLines())
            if (line < items_.size()) chosen.push_back(items_[line]);
        win::CopyToClipboardIfFree(handle_, {{itemsFormat_, EncodeDisplayItems(chosen)}});
    }

    void PasteItems() {
        const auto block = win::ClipboardHas(itemsFormat_) ? win::ReadClipboard(handle_, itemsFormat_) : std::nullopt;
        const auto itemBytes = block ? DecodeDisplayItems(*block) : std::nullopt;
        if (!itemBytes) {
            win::ShowError(handle_, win::LoadText(IDS_NO_DISPLAY_ITEMS), win::LoadText(IDS_PASTE_DISPLAY_ITEMS));
            return;
        }
        const std::size_t j = Caret();
        if (!table_->PasteItems(j, *itemBytes)) MessageBeep(MB_ICONWARNING);
        Fill(static_cast<int>(j));
    }

    UINT itemsFormat_;
    std::optional<DisplayTable> table_;
    std::vector<DisplayItem> items_;
    TableNames tables_;
};

}  // namespace

const PanelLibrary& ThisPanelLibrary() {
    static const PanelLibrary library{
        .menu = IDM_KIVODS42, .make = [] { return std::make_unique<DisplayTablePanel>(); }, .iconName = IDI_KIVODS42};
    return library;
}

}  // namespace qarv::panels
