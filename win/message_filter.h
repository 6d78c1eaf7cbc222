// How this thread's COM calls wait, and when it turns those of others away. It never shows a "server busy" box.
#pragma once

#include <functional>

#include "win/com.h"

namespace qarv::win {

// In force while it lives. Our own calls wait for as long as they take, and are repeated for a while if turned away.
class MessageFilter : Pinned {
public:
    // While the function says so, other programs are told to call again later.
    explicit MessageFilter(std::function<bool()> isBusy = nullptr);
    ~MessageFilter();

private:
    ComPtr<IMessageFilter> previous_;
};

}  // namespace qarv::win
