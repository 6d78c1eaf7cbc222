// Every dialog of every shipped program and library, in each language that it carries: no text is wider or taller
// than its control. Each dialog is made from its template alone, measured in its own font and photographed.
#include <commctrl.h>

#include <algorithm>
#include <filesystem>

#include "tests/rig/rig.h"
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

// The size that the text needs, in the control's font: on one line, or wrapped to the width given.
SIZE Measure(HWND control, const std::wstring& text, int wrapWidth, UINT flags) {
    HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT area{0, 0, wrapWidth > 0 ? wrapWidth : 10000, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_CALCRECT | DT_EXPANDTABS | flags | (wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return {area.right - area.left, area.bottom - area.top};
}

// What of the control's text does not fit, or nothing.
std::optional<std::string> Clipping(HWND control) {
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
        const SIZE need = Measure(control, text, type == SS_LEFTNOWORDWRAP ? 0 : box.right, prefix);
        clipped = need.cx > box.right || need.cy > box.bottom;
    } else if (kind == L"Button") {
        const DWORD type = style & BS_TYPEMASK;
        if (style & BS_MULTILINE) {
            const SIZE need = Measure(control, text, box.right - kCheckMargin, 0);
            clipped = need.cy > box.bottom;
        } else if (type == BS_GROUPBOX) {
            clipped = Measure(control, text, 0, 0).cx + kGroupMargin > box.right;
        } else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
            clipped = Measure(control, text, 0, 0).cx + kButtonMargin > box.right;
        } else if (type <= BS_AUTORADIOBUTTON || type == BS_AUTO3STATE) {
            clipped = Measure(control, text, 0, 0).cx + kCheckMargin > box.right;
        }
    }
    if (!clipped) return std::nullopt;
    return win::Narrow(text);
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
        const auto* layout = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(module, found)));
        HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), layout, nullptr, BareDialog, 0);
        if (!dialog) continue;
        ++checked;
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (auto text = Clipping(child)) {
                clipped.push_back(
                    {fmt::format("{} {} dialog {} control {}", moduleName, language.name, id, GetDlgCtrlID(child)),
                     *text});
            }
        }
        SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        rig::Window(dialog).Screenshot(fmt::format("layout-{}-{}-{}", language.name, moduleName, id));
        DestroyWindow(dialog);
    }
}

TEST(DialogLayout, NoTextIsClippedInAnyLanguage) {
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    std::vector<Finding> clipped;
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(rig::SuitePath(""))) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".exe" && extension != ".dll") continue;
        HMODULE module =
            LoadLibraryExW(entry.path().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        if (!module) continue;
        for (const Language& language : kLanguages) {
            CheckDialogs(module, entry.path().stem().string(), language, clipped, checked);
        }
        FreeLibrary(module);
    }
    EXPECT_GT(checked, 100);
    for (const Finding& finding : clipped) ADD_FAILURE() << finding.where << ": \"" << finding.text << "\"";
}

}  // namespace
}  // namespace qarv
