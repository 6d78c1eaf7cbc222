// A call of the chooser's method by its id, from a thread of its own, so that the test can work the dialog meanwhile.
#pragma once

#include <future>

#include "tests/rig/rig.h"
#include "win/dispatch.h"

namespace qarv::chooser {

struct Arguments {
    std::int16_t tab = -1;
    std::string folder;
    std::string file;
    std::int16_t mode = 0;
    HWND parent = nullptr;
};

inline void RegisterChooser() {
    if (rig::WaitForExit(rig::Start("qvcommon32.exe")) != 0) rig::Fail("The chooser did not register.");
}

class Call {
public:
    // Returns when the dialog is shown. A call that comes back without showing it fails the test with its answer.
    explicit Call(const Arguments& arguments)
        : answer_(std::async(std::launch::async, Invoke, arguments)), dialog_(WaitForDialog()) {}

    // A test that fails with the dialog still open would otherwise wait for ever on the call, and report nothing.
    ~Call() {
        if (answer_.valid() && answer_.wait_for(0s) != std::future_status::ready && dialog_.Exists()) {
            dialog_.Post(WM_COMMAND, IDCANCEL);
        }
    }

    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    const rig::Window* operator->() const { return &dialog_; }

    std::string Answer() {
        WAIT_UNTIL(answer_.wait_for(0s) == std::future_status::ready);
        return answer_.get();
    }

    std::string Press(int button) {
        dialog_.Click(button);
        return Answer();
    }

private:
    rig::Window WaitForDialog() {
        rig::Window dialog;
        WAIT_UNTIL((dialog = rig::WindowTitled("Select Data File")) != nullptr ||
                   answer_.wait_for(0s) == std::future_status::ready);
        if (dialog == nullptr) rig::Fail("The chooser answered \"" + answer_.get() + "\" without showing its dialog.");
        return dialog;
    }

    static std::string Invoke(const Arguments& with) {
        const win::OleApartment apartment;
        const auto chooser = win::CreateDispatch("Qvcommon32.Application");
        if (!chooser) return "no object";
        const std::int32_t parent = HandleToLong(with.parent);
        auto answer = win::CallMethod(*chooser, 1, {with.tab, with.folder, with.file, parent, with.mode});
        return answer && answer->Raw().vt == VT_BSTR ? answer->Text() : "no text";
    }

    std::future<std::string> answer_;
    rig::Window dialog_;
};

}  // namespace qarv::chooser
