#include "values/ui/print_values.h"

#include <winspool.h>

#include "common/base/text.h"
#include "common/suite/help.h"
#include "values/core/print_plan.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/message_box.h"
#include "win/printing.h"

namespace qarv::values {
namespace {

constexpr std::uint32_t kPrintHelp = 131178;
constexpr std::int64_t kPrintRows = 20;

struct Printer {
    std::string name;
    std::string port;
};

std::vector<Printer> ListPrinters() {
    DWORD size = 0;
    DWORD count = 0;
    constexpr DWORD kWhich = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    EnumPrintersA(kWhich, nullptr, 2, nullptr, 0, &size, &count);
    std::vector<std::uint8_t> buffer(size);
    if (size == 0 || !EnumPrintersA(kWhich, nullptr, 2, buffer.data(), size, &size, &count)) return {};
    const auto* entries = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
    std::vector<Printer> printers;
    for (DWORD k = 0; k < count; ++k) {
        printers.push_back({entries[k].pPrinterName, entries[k].pPortName ? entries[k].pPortName : ""});
    }
    return printers;
}

std::string DefaultPrinter() {
    DWORD size = 0;
    GetDefaultPrinterA(nullptr, &size);
    std::string name(size, '\0');
    if (size == 0 || !GetDefaultPrinterA(name.data(), &size)) return "";
    name.resize(std::strlen(name.c_str()));
    return name;
}

class PrintOptionsDialog : public win::Dialog {
public:
    PrintOptionsDialog(ValuesApp& app, const ValueTable& table) : Dialog(IDD_PRINT_OPTIONS), app_(app), table_(table) {
        OnHelp([this] { suite::ShowHelp(*this, suite::Program::Values, kPrintHelp); });
        OnClick(IDC_PRINT, [this] { Accept(); });
        OnClick(IDC_CANCEL, [this] { Close(IDCANCEL); });
        OnClick(IDC_FROM_TOP, [this] { EnableGroups(); });
        OnClick(IDC_BETWEEN, [this] { EnableGroups(); });
        OnControl(IDC_PRINTERS, LBN_SELCHANGE, [this] { ChoosePrinter(); });
        OnClick(IDC_PRINTER_OPTIONS, [this] { ShowPrinterProperties(); });
        On(WM_VSCROLL, [this](const win::Message& message) {
            Spin(GetDlgCtrlID(reinterpret_cast<HWND>(message.lParam)), LOWORD(message.wParam));
        });
    }

    PrintRange range;

protected:
    // Without a printer the dialog stays empty: there is nothing to print on.
    void OnInit() override {
        if (!FillPrinters()) return;
        Item(IDC_SUBTITLE).SetText(app_.printSubtitle);
        Item<win::Edit>(IDC_SUBTITLE).SetLimit(69);
        const win::ComboBox units = Item<win::ComboBox>(IDC_PRINT_UNIT);
        for (int unit = 0; unit < static_cast<int>(kPeriodUnitSeconds.size()); ++unit) {
            units.Add(app_.texts(IDS_UNIT_1 + unit));
        }
        const Period period = DefaultPeriod(table_.view.rate, kPrintRows);
        Item(IDC_PRINT_PERIOD).SetText(std::to_string(period.number));
        units.Select(static_cast<int>(period.unit));
        range = RangeFromTop(table_.view, period);
        ShowTimes();
        Item<win::Button>(IDC_FROM_TOP).SetChecked(true);
        EnableGroups();
    }

private:
    [[nodiscard]] bool FillPrinters() {
        const win::ListBox list = Item<win::ListBox>(IDC_PRINTERS);
        printers_ = ListPrinters();
        if (printers_.empty()) {
            win::ShowMessage(*this, app_.texts(IDS_NO_PRINTERS), app_.Caption(), MB_ICONSTOP);
            return false;
        }
        const std::string nullPort = app_.winIni.Text("windows", "NullPort");
        std::erase_if(printers_, [&](const Printer& printer) { return !nullPort.empty() && printer.port == nullPort; });
        const std::string chosen = DefaultPrinter();
        for (std::size_t k = 0; k < printers_.size(); ++k) {
            list.Add(Sprintf("%s %s %s", printers_[k].name, app_.texts(IDS_ON), printers_[k].port));
            if (!chosen.empty() && printers_[k].name == chosen) list.Select(static_cast<int>(k));
        }
        return true;
    }

    // The choice is the desktop's default printer from now on.
    void ChoosePrinter() const {
        const auto entry = Item<win::ListBox>(IDC_PRINTERS).Selection();
        if (!entry || *entry >= static_cast<int>(printers_.size())) return;
        SetDefaultPrinterA(printers_[static_cast<std::size_t>(*entry)].name.c_str());
    }

    void ShowPrinterProperties() const {
        std::string name = DefaultPrinter();
        HANDLE printer = nullptr;
        if (name.empty() || !OpenPrinterA(name.data(), &printer, nullptr)) return;
        PrinterProperties(*this, printer);
        ClosePrinter(printer);
    }

    void EnableGroups() const {
        const bool between = Item<win::Button>(IDC_BETWEEN).IsChecked();
        EnableItems({IDC_PRINT_START, IDC_PRINT_END, IDC_SPIN_START_ROW, IDC_SPIN_END_ROW, IDC_SPIN_START_DAY,
                     IDC_SPIN_END_DAY},
                    between);
        EnableItems({IDC_PRINT_PERIOD, IDC_PRINT_UNIT}, !between);
    }

    void ShowTimes() const {
        Item(IDC_PRINT_START).SetText(FormatRowTime(range.start, table_.Texts()) + ' ');
        Item(IDC_PRINT_END).SetText(FormatRowTime(range.end, table_.Texts()) + ' ');
    }

    void Spin(int id, int request) {
        if (request != SB_LINEUP && request != SB_LINEDOWN) return;
        const int steps = request == SB_LINEDOWN ? 1 : -1;
        const bool byDay = id == IDC_SPIN_START_DAY || id == IDC_SPIN_END_DAY;
        if (id == IDC_SPIN_START_ROW || id == IDC_SPIN_START_DAY) {
            range.start = StepPrintTime(table_.view, range.start, byDay, steps);
        } else if (id == IDC_SPIN_END_ROW || id == IDC_SPIN_END_DAY) {
            range.end = StepPrintTime(table_.view, range.end, byDay, steps);
        }
        ShowTimes();
    }

    void Accept() {
        app_.printSubtitle = Item(IDC_SUBTITLE).Text().substr(0, 69);
        if (Item<win::Button>(IDC_BETWEEN).IsChecked()) {
            range = RangeBetween(table_.view, range.start, range.end);
            Close(IDOK);
            return;
        }
        const auto number = ParseInteger(Item(IDC_PRINT_PERIOD).Text());
        const auto unit = Item<win::ComboBox>(IDC_PRINT_UNIT).Selection();
        if (!number || *number < 1 || *number > 1'000'000'000 || !unit) {
            win::ShowMessage(*this, app_.texts(IDS_PRINT_PERIOD_INVALID), app_.Caption(), MB_ICONWARNING);
            return;
        }
        range = RangeFromTop(table_.view, {*number, static_cast<PeriodUnit>(*unit)});
        Close(IDOK);
    }

    ValuesApp& app_;
    const ValueTable& table_;
    std::vector<Printer> printers_;
};

// Where things go on a page, in the printer's units.
struct PageGeometry {
    int x0 = 0;       // The left margin: an inch.
    int across = 80;  // Characters.
    int charWidth = 1;
    int lineHeight = 1;
    int lines = 0;  // On a page.

    [[nodiscard]] int Y(std::int64_t line) const { return static_cast<int>(line * lineHeight); }
    [[nodiscard]] int X(int characters) const { return x0 + characters * charWidth; }
};

win::OwnedFont CreatePrinterFont(HDC dc, PageGeometry& page, std::size_t columns) {
    page.x0 = GetDeviceCaps(dc, LOGPIXELSX);
    const int width = GetDeviceCaps(dc, HORZRES) - page.x0;
    page.across = PrintWidth(columns);
    // Courier's characters are three fifths of its height wide.
    const int charWidth = std::max(width / page.across, 1);
    win::OwnedFont font(CreateFontA(-charWidth * 5 / 3, charWidth, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                    DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                    FIXED_PITCH | FF_MODERN, "Courier New"));
    const win::Selection selected(dc, font.get());
    page.charWidth = std::max<int>(win::TextSize(dc, "A").cx, 1);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    page.lineHeight = std::max<int>(metrics.tmHeight + metrics.tmExternalLeading, 1);
    page.lines = GetDeviceCaps(dc, VERTRES) / page.lineHeight;
    return font;
}

void Write(HDC dc, int x, int y, std::string_view text) {
    TextOutA(dc, x, y, text.data(), static_cast<int>(text.size()));
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

class PagePrinter {
public:
    PagePrinter(HDC dc, const PageGeometry& page, const ValuesApp& app, const ValueTable& table,
                std::vector<Moment> times)
        : dc_(dc), page_(page), app_(app), table_(table), times_(std::move(times)) {}

    [[nodiscard]] std::int64_t RowsPerPage() const { return page_.lines - kPrintHeaderLines; }
    [[nodiscard]] std::int64_t Pages() const {
        return PageCount(static_cast<std::int64_t>(times_.size()), page_.lines);
    }

    void PrintPage(std::int64_t index, HFONT font) const {
        const win::Selection selected(dc_, font);
        SetBkMode(dc_, TRANSPARENT);
        PrintHeader(index);
        const std::int64_t first = index * RowsPerPage();
        const std::int64_t end =
            std::min<std::int64_t>(first + RowsPerPage(), static_cast<std::int64_t>(times_.size()));
        for (std::int64_t row = first; row < end; ++row) {
            Write(dc_, page_.x0, page_.Y(row - first + kPrintHeaderLines),
                  PrintRowText(table_, times_[static_cast<std::size_t>(row)]));
        }
        DrawFrame(end - first);
    }

private:
    void PrintHeader(std::int64_t index) const {
        const DataFileHeader& header = table_.Header();
        Write(dc_, page_.x0, page_.Y(0), header.site);
        Write(dc_, page_.x0, page_.Y(1), header.measurand);
        Write(dc_, page_.x0, page_.Y(2), app_.printSubtitle);
        Write(dc_, page_.x0, page_.Y(3), Sprintf(app_.texts(IDS_PAGE_OF), index + 1, Pages()));
        Write(dc_, page_.x0, page_.Y(4), table_.SummaryText());
        Write(dc_, page_.x0, page_.Y(5), table_.Texts().dateTime);
        Write(dc_, page_.X(kTimeWidth), page_.Y(4), table_.ColumnNames());
        Write(dc_, page_.X(kTimeWidth), page_.Y(5), table_.ColumnUnits());
    }

    void DrawFrame(std::int64_t rows) const {
        const int half = page_.charWidth / 2;
        const int top = page_.Y(4);
        const int bottom = page_.Y(kPrintHeaderLines + rows);
        const int right = page_.X(page_.across) - half;
        Line(dc_, page_.x0, bottom, page_.x0, top);
        Line(dc_, page_.x0, top, right, top);
        Line(dc_, page_.x0, page_.Y(kPrintHeaderLines), right, page_.Y(kPrintHeaderLines));
        Line(dc_, page_.X(kTimeWidth) - half, top, page_.X(kTimeWidth) - half, bottom);
        const int columns = static_cast<int>(table_.ShownColumns().size());
        for (int k = 0; k < columns; ++k) {
            const int x = page_.X(10 * k + 29) - half;
            Line(dc_, x, top, x, bottom);
        }
        Line(dc_, right, bottom, page_.x0, bottom);
    }

    HDC dc_;
    const PageGeometry& page_;
    const ValuesApp& app_;
    const ValueTable& table_;
    std::vector<Moment> times_;
};

}  // namespace

void PrintValues(HWND owner, ValuesApp& app, const ValueTable& table, const std::string& title) {
    const std::string caption = app.Caption();
    if (table.ShownColumns().empty()) {
        win::ShowMessage(owner, app.texts(IDS_NO_PRINT_COLUMNS), caption, MB_ICONWARNING);
        return;
    }
    PrintOptionsDialog options(app, table);
    if (options.RunModal(owner) != IDOK) return;

    std::string printer = DefaultPrinter();
    if (printer.empty()) return;
    const win::OwnedDc dc(CreateDCA("WINSPOOL", printer.c_str(), nullptr, nullptr));
    if (!dc) return;

    PageGeometry page;
    const win::OwnedFont font = CreatePrinterFont(dc.get(), page, table.ShownColumns().size());
    const PrintRange range = options.range;
    const PagePrinter pages(dc.get(), page, app, table, PrintRowTimes(table, range.start, range.end));

    win::PrintJob job(owner, dc.get(), {.name = title, .cancelBox = IDD_PRINT_ABORT, .closeGreyed = true});
    const std::int64_t count = pages.Pages();
    if (count < 1) {
        win::ShowMessage(owner, app.texts(IDS_NO_PAGES), caption, MB_ICONWARNING);
        return;
    }
    const TableTexts& texts = table.Texts();
    const auto month = [&](const DateTime& time) {
        return time.month >= 1 && time.month <= 12 ? texts.months[time.month - 1] : std::string();
    };
    const std::string question =
        Sprintf(app.texts(IDS_PRINT_QUESTION), range.start.day, month(range.start), range.start.year % 100,
                range.start.hour, range.start.minute, range.start.second, range.end.day, month(range.end),
                range.end.year % 100, range.end.hour, range.end.minute, range.end.second, count);
    if (win::ShowMessage(owner, question, caption, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    for (std::int64_t index = 0; index < count; ++index) {
        if (!job.PrintPage([&] { pages.PrintPage(index, font.get()); })) return;
    }
    job.Finish();
}

}  // namespace qarv::values
