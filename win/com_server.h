// Serving a COM class from a program: its registry entries, its class factory, and knowing when nobody needs it.
#pragma once

#include <functional>
#include <vector>

#include "win/com.h"

namespace qarv::win {

struct ClassEntry {
    std::string key;  // Below the classes' root.
    std::string value;
};

// The entries by which COM finds this program as the server of a class.
[[nodiscard]] std::vector<ClassEntry> LocalServerEntries(REFCLSID id, const std::string& progId,
                                                         const std::string& description);

// Writes the entries for this user.
bool RegisterClassEntries(const std::vector<ClassEntry>& entries);

// Whether COM started the program, which it says with /Embedding or /Automation.
[[nodiscard]] bool IsStartedByCom(std::string_view commandLine);

// Offers a class for a single use: each further client gets a process of its own.
class ComServer : Pinned {
public:
    // Held by each object that is served, and by each client that locks the server.
    using Lock = std::shared_ptr<void>;
    using Factory = std::function<ComPtr<IUnknown>(Lock)>;

    // The second function runs when the last lock goes.
    ComServer(Factory create, std::function<void()> onUnused);
    ~ComServer();

    [[nodiscard]] bool Offer(REFCLSID id);

    [[nodiscard]] Lock TakeLock();
    [[nodiscard]] bool IsInUse() const { return !lock_.expired(); }

private:
    class ClassFactory;

    Factory create_;
    std::shared_ptr<std::function<void()>> onUnused_;
    std::weak_ptr<void> lock_;
    std::vector<Lock> clientLocks_;
    DWORD registration_ = 0;
};

}  // namespace qarv::win
