// The handheld maker's engine behind the interface that the Workabout operations drive, and the one callback object
// through which its completions reach the operation in front.
#pragma once

#include <functional>
#include <memory>

#include "local/core/operations.h"

namespace qarv::local {

// Where completions go while an operation runs. Only one runs at a time: the operation dialogs are modal.
struct EngineListener {
    std::function<void(const EngineEvent&)> onEvent;
    std::function<void(int percent)> onCopyProgress;
};

// Makes this the target of the engine's completions; none drops them.
void ListenToEngine(std::shared_ptr<EngineListener> listener);

// An engine made through COM; none when the class is not registered or lacks the interfaces.
[[nodiscard]] std::unique_ptr<HandheldEngine> CreatePsionEngine();

}  // namespace qarv::local
