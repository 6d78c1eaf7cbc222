// Tells whether another copy of a program runs, by a named mapping that the first copy holds.
#pragma once

#include "win/handles.h"
#include "win/window_ref.h"

namespace qarv::win {

class SingleInstance {
public:
    enum class Outcome { First, AlreadyRunning, Failed };
    enum class Contents { None, MainWindow };

    explicit SingleInstance(const char* name, Contents contents = Contents::None);

    [[nodiscard]] Outcome Result() const { return outcome_; }

    // The first copy leaves its window in the mapping, for later ones to bring to the front.
    void Publish(HWND window) const;
    [[nodiscard]] WindowRef FirstCopysWindow() const { return firstCopysWindow_; }

    // Lets another copy start.
    void Release() { mapping_.reset(); }

private:
    OwnedHandle mapping_;
    Outcome outcome_ = Outcome::Failed;
    WindowRef firstCopysWindow_;
};

}  // namespace qarv::win
