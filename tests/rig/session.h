// The way out of Wine: the services of wine_session.py, which runs each test.
#pragma once

#include <optional>
#include <string>

#include "common/base/bytes.h"
#include "common/base/clock.h"
#include "win/handles.h"

namespace qarv::rig {

class SessionLink : win::Pinned {
public:
    SessionLink(std::string_view service, std::string_view arguments);
    ~SessionLink();

    void Send(ByteView bytes) const;
    [[nodiscard]] bool HasData(Milliseconds within) const;

    // Fewer bytes only when the service has ended.
    [[nodiscard]] Bytes Receive(std::size_t count) const;
    [[nodiscard]] std::string ReceiveAll() const;

    // Returns when the service has cleared up, with what it said meanwhile.
    std::string HangUp() const;

private:
    UINT_PTR socket_;
};

// Runs a Linux command in the folder that is C:\ and returns its output.
std::string RunOnHost(const std::string& command);

[[nodiscard]] std::optional<std::string> EnvironmentValue(const char* name);

}  // namespace qarv::rig
