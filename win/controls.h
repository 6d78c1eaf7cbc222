// Views of the simple controls. Like WindowRef they own nothing; entries are counted from 0.
#pragma once

#include <optional>

#include "win/handles.h"
#include "win/window_ref.h"

namespace qarv::win {

class Control : public WindowRef {
public:
    explicit Control(HWND handle = nullptr) : WindowRef(handle) {}

protected:
    // Controls answer -1 for "none".
    [[nodiscard]] static std::optional<int> AsIndex(LRESULT answer);
};

class Button : public Control {
public:
    using Control::Control;

    [[nodiscard]] bool IsChecked() const { return Send(BM_GETCHECK) == BST_CHECKED; }
    void SetChecked(bool checked) const { Send(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED); }
};

class Edit : public Control {
public:
    using Control::Control;

    void SetLimit(int characters) const { Send(EM_LIMITTEXT, characters); }
    void SetReadOnly(bool readOnly) const { Send(EM_SETREADONLY, readOnly); }
    void SelectAll() const { Send(EM_SETSEL, 0, -1); }

    // Whether the user has changed the text since the program set it.
    [[nodiscard]] bool IsModified() const { return Send(EM_GETMODIFY) != 0; }
};

// Combo boxes and list boxes differ only in their messages.
struct ListMessages {
    UINT add, insert, remove, clear, count, selection, select, textLength, text, findExact;
};

template <ListMessages kMessages>
class BasicList : public Control {
public:
    using Control::Control;

    int Add(const std::string& text) const { return static_cast<int>(Send(kMessages.add, 0, text.c_str())); }
    void Insert(int index, const std::string& text) const { Send(kMessages.insert, index, text.c_str()); }
    void Remove(int index) const { Send(kMessages.remove, index); }
    void Clear() const { Send(kMessages.clear); }

    void SetEntries(const std::vector<std::string>& texts) const {
        Clear();
        for (const std::string& text : texts) Add(text);
    }

    [[nodiscard]] int Count() const { return static_cast<int>(Send(kMessages.count)); }
    [[nodiscard]] std::optional<int> Selection() const { return AsIndex(Send(kMessages.selection)); }
    void Select(std::optional<int> index) const { Send(kMessages.select, index.value_or(-1)); }

    [[nodiscard]] std::string EntryText(int index) const {
        std::string text(AsIndex(Send(kMessages.textLength, index)).value_or(0) + 1, '\0');
        text.resize(AsIndex(Send(kMessages.text, index, text.data())).value_or(0));
        return text;
    }

    // For entries that are data, such as names. Case is ignored.
    [[nodiscard]] std::optional<int> Find(const std::string& text) const {
        return AsIndex(Send(kMessages.findExact, -1, text.c_str()));
    }
};

using ComboBox = BasicList<ListMessages{CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_GETCOUNT,
                                        CB_GETCURSEL, CB_SETCURSEL, CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_FINDSTRINGEXACT}>;
using ListBox = BasicList<ListMessages{LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_GETCOUNT,
                                       LB_GETCURSEL, LB_SETCURSEL, LB_GETTEXTLEN, LB_GETTEXT, LB_FINDSTRINGEXACT}>;

class ProgressBar : public Control {
public:
    using Control::Control;

    void SetRange(int low, int high) const { Send(PBM_SETRANGE32, low, high); }
    void SetPosition(int position) const { Send(PBM_SETPOS, position); }
};

class UpDown : public Control {
public:
    using Control::Control;

    void SetRange(int low, int high) const { Send(UDM_SETRANGE32, low, high); }
    void SetPosition(int position) const { Send(UDM_SETPOS32, 0, position); }
    [[nodiscard]] int Position() const { return static_cast<int>(Send(UDM_GETPOS32)); }
};

class Animation : public Control {
public:
    using Control::Control;

    static constexpr int kLastFrame = -1;
    static constexpr int kForever = -1;

    // An AVI resource of this module.
    bool Open(int id) const;
    void Play(int from = 0, int to = kLastFrame, int times = kForever) const {
        Send(ACM_PLAY, times, MAKELONG(from, to));
    }
    void ShowFrame(int frame) const { Play(frame, frame, 1); }
    void Stop() const { Send(ACM_STOP); }
};

class TabControl : public Control {
public:
    using Control::Control;

    void Add(std::string text, int image = -1) const;
    void SetImages(HIMAGELIST images) const { Send(TCM_SETIMAGELIST, 0, images); }
    [[nodiscard]] int Selection() const { return static_cast<int>(Send(TCM_GETCURSEL)); }
    void Select(int index) const { Send(TCM_SETCURSEL, index); }

    // Where the pages go, in the coordinates of the tab control's parent.
    [[nodiscard]] RECT PageBounds() const;
};

}  // namespace qarv::win
