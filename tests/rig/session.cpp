#include "tests/rig/session.h"

#include <winsock2.h>

#include <stdexcept>

namespace qarv::rig {
namespace {

SOCKET Connect() {
    WSADATA details{};
    WSAStartup(MAKEWORD(2, 2), &details);

    sockaddr_in address{.sin_family = AF_INET};
    address.sin_port = htons(static_cast<u_short>(std::stoi(EnvironmentValue("QARV_RIG_PORT").value_or("0"))));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

    const SOCKET link =
        WSASocketA(AF_INET, SOCK_STREAM, 0, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    const int on = 1;
    setsockopt(link, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    if (connect(link, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("This test must be started through tests/rig/wine_session.py.");
    }
    return link;
}

}  // namespace

SessionLink::SessionLink(std::string_view service, std::string_view arguments) : socket_(Connect()) {
    Send(AsBytes(fmt::format("{} {} {}\n", EnvironmentValue("QARV_RIG_KEY").value_or(""), service, arguments)));
}

SessionLink::~SessionLink() {
    closesocket(socket_);
}

void SessionLink::Send(ByteView bytes) const {
    send(socket_, AsText(bytes).data(), static_cast<int>(bytes.size()), 0);
}

bool SessionLink::HasData(Milliseconds within) const {
    WSAPOLLFD wanted{.fd = socket_, .events = POLLRDNORM};
    return WSAPoll(&wanted, 1, static_cast<int>(within.count())) > 0;
}

Bytes SessionLink::Receive(std::size_t count) const {
    Bytes bytes(count);
    std::size_t filled = 0;
    while (filled < count) {
        const int got = recv(socket_, reinterpret_cast<char*>(&bytes[filled]), static_cast<int>(count - filled), 0);
        if (got <= 0) break;
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
}

std::string SessionLink::ReceiveAll() const {
    std::string all;
    for (Bytes piece; !(piece = Receive(4096)).empty();) all += AsText(piece);
    return all;
}

std::string SessionLink::HangUp() const {
    shutdown(socket_, SD_SEND);
    return ReceiveAll();
}

std::string RunOnHost(const std::string& command) {
    return SessionLink("shell", command).ReceiveAll();
}

std::optional<std::string> EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace qarv::rig
