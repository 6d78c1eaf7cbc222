// Every dialog of every shipped program and library, in each language that it carries: no text is wider or taller
// than its control. Each dialog is made from its template alone, measured in its own font and photographed. The
// windows that the programs lay out in code (route pages, lists, panels) are measured as the programs show them.
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/builders/data_file_builder.h"
#include "tests/builders/hex.h"
#include "tests/builders/image_builder.h"
#include "tests/rig/remote_memory.h"
#include "tests/rig/rig.h"
#include "win/dialog_template.h"
#include "win/dispatch.h"
#include "win/gdi.h"
#include "win/list_view.h"
#include "win/screen.h"
#include "win/unicode.h"

namespace qarv {
namespace {

struct Language {
    LANGID id;
    const char* name;
};

constexpr Language kLanguages[] = {
    {MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), "en"},
    {MAKELANGID(LANG_DUTCH, SUBLANG_NEUTRAL), "nl"},
    {MAKELANGID(LANG_PORTUGUESE, SUBLANG_PORTUGUESE_BRAZILIAN), "pt_BR"},
    {MAKELANGID(LANG_FRENCH, SUBLANG_NEUTRAL), "fr"},
    {MAKELANGID(LANG_SPANISH, SUBLANG_NEUTRAL), "es"},
    {MAKELANGID(LANG_POLISH, SUBLANG_NEUTRAL), "pl"},
};

// The English session measures the templates of every language; the session of another language measures its own,
// as a user of that language sees them.
std::vector<Language> SessionsTemplateLanguages() {
    const std::string session = rig::EnvironmentValue("QARV_LANG").value_or("");
    if (session.empty()) return {std::begin(kLanguages), std::end(kLanguages)};
    std::vector<Language> own;
    for (const Language& language : kLanguages) {
        const std::string name = language.name;
        if (session == name || session.starts_with(name + "_")) own.push_back(language);
    }
    if (own.empty()) throw std::runtime_error("no templates of the session's language " + session);
    return own;
}

// Room that a control takes besides its text: a button's frame, a check box's box, a group box's corner.
constexpr int kButtonMargin = 6;
constexpr int kCheckMargin = 18;
constexpr int kGroupMargin = 24;

INT_PTR CALLBACK BareDialog(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The size that the text needs in the font: on one line, or wrapped to the width given.
SIZE Measure(HFONT font, const std::wstring& text, int wrapWidth, UINT flags) {
    const win::WindowDc dc(nullptr);
    const win::Selection selected(dc, font);
    RECT area{0, 0, wrapWidth > 0 ? wrapWidth : 10000, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_CALCRECT | DT_EXPANDTABS | flags | (wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    return {area.right - area.left, area.bottom - area.top};
}

// What of the control's text does not fit in the font, or nothing.
std::optional<std::string> Clipping(HWND control, HFONT font) {
    const std::wstring text = TextOf(control);
    if (text.empty()) return std::nullopt;
    RECT box{};
    GetClientRect(control, &box);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
    const std::wstring kind = ClassOf(control);
    bool clipped = false;
    if (kind == L"Static") {
        const DWORD type = style & SS_TYPEMASK;
        if (type > SS_RIGHT && type != SS_LEFTNOWORDWRAP) return std::nullopt;
        if (style & (SS_ENDELLIPSIS | SS_PATHELLIPSIS | SS_WORDELLIPSIS)) return std::nullopt;
        const UINT prefix = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
        const SIZE need = Measure(font, text, type == SS_LEFTNOWORDWRAP ? 0 : box.right, prefix);
        clipped = need.cx > box.right || need.cy > box.bottom;
    } else if (kind == L"Button") {
        const DWORD type = style & BS_TYPEMASK;
        if (style & BS_MULTILINE) {
            const SIZE need = Measure(font, text, box.right - kCheckMargin, 0);
            clipped = need.cy > box.bottom;
        } else if (type == BS_GROUPBOX) {
            clipped = Measure(font, text, 0, 0).cx + kGroupMargin > box.right;
        } else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
            clipped = Measure(font, text, 0, 0).cx + kButtonMargin > box.right;
        } else if (type <= BS_AUTORADIOBUTTON || type == BS_AUTO3STATE) {
            clipped = Measure(font, text, 0, 0).cx + kCheckMargin > box.right;
        }
    }
    if (!clipped) return std::nullopt;
    return win::Narrow(text);
}

// The style of a DIALOGEX lies after its version, signature, help id and extended style.
DWORD StyleOf(const DLGTEMPLATE* layout) {
    const auto* words = reinterpret_cast<const WORD*>(layout);
    if (words[1] != 0xFFFF) return layout->style;
    DWORD style = 0;
    std::memcpy(&style, words + 6, sizeof style);
    return style;
}

struct Finding {
    std::string where;
    std::string text;
};

// Every dialog of one module in one language; those that need a class of the program's own are left out.
void CheckDialogs(HMODULE module, const std::string& moduleName, const Language& language,
                  std::vector<Finding>& clipped, int& checked) {
    std::vector<WORD> ids;
    EnumResourceNamesW(
        module, MAKEINTRESOURCEW(5),  // RT_DIALOG
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) -> BOOL {
            if (IS_INTRESOURCE(name)) reinterpret_cast<std::vector<WORD>*>(found)->push_back(LOWORD(name));
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&ids));
    for (const WORD id : ids) {
        HRSRC found = FindResourceExW(module, MAKEINTRESOURCEW(5), MAKEINTRESOURCEW(id), language.id);
        if (!found) continue;
        // In the message font, as the programs show their dialogs.
        const win::DialogTemplate layout(std::span(static_cast<const WORD*>(LockResource(LoadResource(module, found))),
                                                   SizeofResource(module, found) / sizeof(WORD)));
        // A page is a child window, made in a frame of its own.
        const bool page = (StyleOf(layout.Get()) & WS_CHILD) != 0;
        const HWND frame = page ? CreateWindowExW(WS_EX_TOOLWINDOW, L"Static", L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                                                  nullptr, nullptr, nullptr)
                                : nullptr;
        HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), layout.Get(), frame, BareDialog, 0);
        if (!dialog) {
            ADD_FAILURE() << fmt::format("{} {} dialog {} cannot be made", moduleName, language.name, id);
            if (frame) DestroyWindow(frame);
            continue;
        }
        ++checked;
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (auto text = Clipping(child, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)))) {
                clipped.push_back(
                    {fmt::format("{} {} dialog {} control {}", moduleName, language.name, id, GetDlgCtrlID(child)),
                     *text});
            }
        }
        if (frame) {
            RECT bounds{};
            GetWindowRect(dialog, &bounds);
            SetWindowPos(frame, HWND_TOP, 0, 0, win::Width(bounds), win::Height(bounds), SWP_SHOWWINDOW);
        }
        SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        rig::Window(dialog).Screenshot(fmt::format("layout-{}-{}-{}", language.name, moduleName, id));
        DestroyWindow(frame ? frame : dialog);
    }
}

TEST(DialogLayout, NoTextIsClippedInAnyLanguage) {
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // So many templates at least, that the check cannot pass by finding none: every language's, or those of the
    // language that carries the fewest (Polish, in Tunebench, its panels, Graph and the library's dialogs).
    constexpr int kLeastOfEveryLanguage = 100;
    constexpr int kLeastOfOneLanguage = 30;
    const std::vector<Language> languages = SessionsTemplateLanguages();
    std::vector<Finding> clipped;
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(rig::SuitePath(""))) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".exe" && extension != ".dll") continue;
        HMODULE module =
            LoadLibraryExW(entry.path().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        if (!module) continue;
        for (const Language& language : languages) {
            CheckDialogs(module, entry.path().stem().string(), language, clipped, checked);
        }
        FreeLibrary(module);
    }
    EXPECT_GT(checked, languages.size() > 1 ? kLeastOfEveryLanguage : kLeastOfOneLanguage);
    for (const Finding& finding : clipped) ADD_FAILURE() << finding.where << ": \"" << finding.text << "\"";
}

// ---- Windows as the programs show them

// Commands of the programs' menus; the windows are found by their classes, so that the checks hold in any language.
constexpr int kAddInfoColumn = 32833;  // Graph: Line, Add Info Column.
constexpr int kTunebenchExit = 101;    // Tunebench: File, Exit.

// The room that a list gives a text besides the text itself, as its own fitting of a column leaves it: a heading
// or a later column's cell, and the label of the first column, which lies beside the row's picture.
constexpr int kListTextMargin = 12;
constexpr int kListLabelMargin = 10;

class LiveCheck {
public:
    explicit LiveCheck(std::vector<Finding>& clipped) : clipped_(clipped) {}

    // Every control within the window, measured in a copy of the font that the program gave it.
    void Check(const rig::Window& window, const std::string& where) {
        window.Settle();
        ++checked_;
        const rig::RemoteMemory memory(window);
        for (const rig::Window& item : window.Descendants()) {
            if (!item.IsVisible()) continue;
            const std::string place = fmt::format("{} control {} ({})", where, item.Id(), win::Narrow(ClassOf(item)));
            if (auto text = Clipping(item, FontOf(item, memory))) clipped_.push_back({place, *text});
            if (ClassOf(item) == WC_LISTVIEWW) CheckList(item, place);
            if (ClassOf(item) == L"#32770") CheckPage(item, place);
        }
    }

    [[nodiscard]] int Checked() const { return checked_; }

private:
    HFONT FontOf(const rig::Window& control, const rig::RemoteMemory& memory) {
        // Asked on the program's own thread: under Wine, WM_GETFONT sent from another process comes back unanswered.
        const LPARAM theirs = memory.Call("SendMessageW", {control.Handle(), WM_GETFONT, 0, 0, 0});
        auto& copy = fonts_[theirs];
        if (!copy) {
            LOGFONTA details{};
            void* place = memory.Put(details);
            if (theirs == 0 ||
                memory.Call("GetObjectA", {theirs, static_cast<int>(sizeof details), place, 0, 0}) != sizeof details) {
                GetObjectA(GetStockObject(SYSTEM_FONT), sizeof details, &details);  // A control's font by default.
            } else {
                details = memory.Get<LOGFONTA>();
            }
            copy.reset(CreateFontIndirectA(&details));
        }
        return copy.get();
    }

    // Each heading and each cell of a list in report view, measured by the list in its own font.
    void CheckList(const rig::Window& list, const std::string& where) {
        if ((GetWindowLongPtrW(list, GWL_STYLE) & LVS_TYPEMASK) != LVS_REPORT) return;
        const rig::RemoteMemory memory(list);
        const auto widthOf = [&](const std::string& text) {
            struct Text {
                char characters[256];
            } copy{};
            text.copy(copy.characters, sizeof copy.characters - 1);
            return static_cast<int>(list.Send(LVM_GETSTRINGWIDTHA, 0, memory.Put(copy)));
        };
        const int columns = win::ListView(list).ColumnCount();
        for (int column = 0; column < columns; ++column) {
            const LVCOLUMNA request{
                .mask = LVCF_TEXT, .pszText = memory.TextAddress(), .cchTextMax = rig::RemoteMemory::kTextSize};
            list.Send(LVM_GETCOLUMNA, column, memory.Put(request));
            const std::string heading = memory.Text();
            if (widthOf(heading) + kListTextMargin > win::ListView(list).ColumnWidth(column)) {
                clipped_.push_back({where + " heading", heading});
            }
        }
        const auto rows = list.Rows();
        for (int row = 0; row < std::ssize(rows); ++row) {
            for (int column = 0; column < std::ssize(rows[row]); ++column) {
                const std::string& text = rows[row][column];
                if (text.empty()) continue;
                const RECT request{.left = LVIR_LABEL, .top = column};
                list.Send(column == 0 ? LVM_GETITEMRECT : LVM_GETSUBITEMRECT, row, memory.Put(request));
                const int room = win::Width(memory.Get<RECT>()) - (column == 0 ? kListLabelMargin : kListTextMargin);
                if (widthOf(text) > room) {
                    clipped_.push_back({fmt::format("{} row {} column {}", where, row, column), text});
                }
            }
        }
    }

    // A page placed in a tab control either covers the tab's body or is drawn in the body's background, so that no
    // band of another colour shows beside it.
    void CheckPage(const rig::Window& page, const std::string& where) {
        const HWND tabs = GetParent(page);
        if (ClassOf(tabs) != WC_TABCONTROLW) return;
        const rig::RemoteMemory memory(tabs);
        RECT body{};
        GetClientRect(tabs, &body);
        rig::Window(tabs).Send(TCM_ADJUSTRECT, FALSE, memory.Put(body));
        body = memory.Get<RECT>();
        MapWindowPoints(tabs, nullptr, reinterpret_cast<POINT*>(&body), 2);
        RECT bounds{};
        GetWindowRect(page, &bounds);
        // A point of the page by its lower right corner, where no control lies, and one of the body beside it.
        const POINT inside{bounds.right - 2, bounds.bottom - 2};
        const POINT beside = body.right > bounds.right     ? POINT{(bounds.right + body.right) / 2, inside.y}
                             : body.bottom > bounds.bottom ? POINT{inside.x, (bounds.bottom + body.bottom) / 2}
                                                           : inside;
        const win::WindowDc screen(nullptr);
        const COLORREF pageColour = GetPixel(screen, inside.x, inside.y);
        const COLORREF bodyColour = GetPixel(screen, beside.x, beside.y);
        if (pageColour != bodyColour) {
            clipped_.push_back(
                {where, fmt::format("a page of colour {:06x} in a body of colour {:06x}", pageColour, bodyColour)});
        }
    }

    std::vector<Finding>& clipped_;
    std::map<LPARAM, win::OwnedFont> fonts_;  // Copies of the programs' fonts, by their handles there.
    int checked_ = 0;
};

void CheckLocalPages(LiveCheck& check) {
    const win::Process local = rig::Start("local.exe");
    const rig::Window window = rig::WaitForWindowOfClass("#32770");
    const rig::Window tabs = window.ItemOfClass(WC_TABCONTROLA);
    for (int tab = 0; tab < 3; ++tab) {
        tabs.Select(tab);
        check.Check(window, fmt::format("local page {}", tab));
        window.Screenshot(fmt::format("live-local-{}", tab));
    }
    window.Close();
    rig::WaitForExit(local);
}

void CheckChooserLists(LiveCheck& check) {
    // Names and a site as long as the demo's.
    for (const char* channel : {"01", "02"}) {
        rig::PutFile(fmt::format(R"(C:\layout\Hilltop Reservoir({}).dat)", channel),
                     test::DataFileBuilder(Strategy::Statistics).Site("Hilltop Reservoir").Build());
    }
    rig::WaitForExit(rig::Start("qvcommon32.exe"));  // It registers itself.
    for (const std::int16_t tab : {1, 2}) {
        auto answer = std::async(std::launch::async, [tab] {
            const win::OleApartment apartment;
            if (const auto chooser = win::CreateDispatch("Qvcommon32.Application")) {
                std::ignore = win::CallMethod(
                    *chooser, 1, {tab, std::string(R"(C:\layout)"), std::string(), std::int32_t{0}, std::int16_t{0}});
            }
        });
        const rig::Window dialog = rig::WaitForWindowOfClass("#32770");
        WAIT_UNTIL(dialog.FindItemOfClass(WC_LISTVIEWA).Rows().size() == 2);
        check.Check(dialog, fmt::format("chooser tab {}", tab));
        dialog.Screenshot(fmt::format("live-chooser-{}", tab));
        dialog.Click(IDCANCEL);
        answer.get();
    }
}

void CheckGraphLines(LiveCheck& check) {
    const std::string file = R"(C:\layout\0012_03.dat)";
    rig::PutFile(file, test::DataFileBuilder(Strategy::Count).Site("Hill").Start({2003, 2, 1}).Repeat(2, 4).Build());
    const win::Process graph = rig::Start("Graph.exe", file);
    const rig::Window frame = rig::WaitForWindowOfClass("QarvGraphFrame");
    frame.ChooseCommand(kAddInfoColumn);
    check.Check(frame, "Graph");
    frame.Screenshot("live-graph");
    frame.Close();
    rig::WaitForExit(graph);
}

void CheckPanels(LiveCheck& check) {
    const std::string image = rig::SuitePath(R"(layout\site.lgr)");
    rig::PutFile(image, test::ImageBuilder()
                            .Site("Reservoir")
                            .Table(0, 0, 100)
                            .Table(1, 2, 80)
                            .Set(1, 0, test::Hex("00 96 20 00 05 18"))
                            .Table(5, 33, 40)
                            .Build());
    const win::Process editor = rig::Start("Tunebench.exe", "\"" + image + "\"");
    const rig::Window frame = rig::WaitForWindowOfClass("Tunebench");
    const rig::Window workspace = frame.ItemOfClass("MDIClient");
    for (rig::Window panel = GetWindow(workspace, GW_CHILD); panel; panel = GetWindow(panel, GW_HWNDNEXT)) {
        panel.Post(WM_SYSCOMMAND, SC_RESTORE);
        check.Check(panel, win::Narrow(ClassOf(panel)));
        panel.Screenshot(fmt::format("live-{}", win::Narrow(ClassOf(panel))));
    }
    frame.ChooseCommand(kTunebenchExit);
    rig::WaitForWindowOfClass("#32770").Click(IDOK);
    rig::WaitForExit(editor);
}

TEST(DialogLayout, NothingIsClippedInTheWindowsThatCodeLaysOut) {
    std::vector<Finding> clipped;
    LiveCheck check(clipped);
    CheckLocalPages(check);
    CheckChooserLists(check);
    CheckGraphLines(check);
    CheckPanels(check);
    EXPECT_GE(check.Checked(), 9);
    for (const Finding& finding : clipped) ADD_FAILURE() << finding.where << ": \"" << finding.text << "\"";
}

}  // namespace
}  // namespace qarv
