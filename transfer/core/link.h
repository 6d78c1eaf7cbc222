// The one link object of a copy of the program: a worker thread that owns the port, carries the client's requests
// over it one at a time, and serves a peer that opens a session. Clients hold the link for a whole conversation.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "transfer/core/link_protocol.h"
#include "transfer/core/server.h"

namespace qarv::transfer {

// The notices that the link and the engine send to the windows, as the first word of their message.
enum class Notice : int {
    ExchangeFailed = 0,
    RepliesReady = 1,
    SessionOpened = 2,  // Sent: the sender waits until the window has handled it.
    SessionEnded = 3,   // Sent.
    Activity = 4,
    Error = 5,
    EntryChanged = 1000,
    StatusChanged = 1001,
    TransferEnded = 1002,
    ListingEnded = 2000,
};

// The error kind that the worker reports when its port does not open.
inline constexpr int kPortDoesNotOpen = 999;

// Where notices go. Post does not wait; Send waits until the window has handled the notice.
class LinkEvents {
public:
    virtual ~LinkEvents() = default;
    virtual void Post(Notice notice, std::intptr_t argument) = 0;
    virtual void Send(Notice notice, std::intptr_t argument) = 0;
    // The receive ring is full: the default beep tells that bytes are being held back.
    virtual void Beep() {}
};

// The client's side of a conversation: one request, its reply.
class Requests {
public:
    virtual ~Requests() = default;
    [[nodiscard]] virtual bool IsStopping() const = 0;

    // None when the link stopped meanwhile; a reply marked failed when no valid one came.
    [[nodiscard]] virtual std::optional<Packet> Ask(Bytes request) = 0;
};

// What the worker needs from the machine, beside the port.
struct LinkEnvironment {
    SerialPorts& ports;
    Clock& clock;
    FileSystem& files;  // What a server serves.
    const Drives& drives;
    std::function<std::string()> defaultFolder;  // Read when a session opens.
};

class Link final : public Requests, private LinkOwner, private AbortSource {
public:
    static constexpr unsigned kBaud = 57600;
    static constexpr Milliseconds kOwnerWait = 600000ms;
    static constexpr Milliseconds kReplyWait = 5000ms;

    Link(LinkEnvironment environment, LinkEvents& events);
    ~Link() override;
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // The worker closes and reopens its port when the name changed, or when forced. An empty name leaves it closed.
    void SetPort(const std::string& name, bool force);
    [[nodiscard]] std::string Port() const;

    // Held by a client for a whole conversation. None when it was not had in time, or the caller gave up waiting.
    using Ownership = std::unique_lock<std::timed_mutex>;
    [[nodiscard]] std::optional<Ownership> AcquireLink(Milliseconds wait = kOwnerWait,
                                                       const std::function<bool()>& giveUp = {});
    [[nodiscard]] bool IsLinkBusy();
    [[nodiscard]] int WaiterCount() const { return waiters_; }

    void SetBusy(bool busy) { busy_ = busy; }
    [[nodiscard]] bool IsBusy() const { return busy_; }

    [[nodiscard]] bool IsStopping() const override { return stopping_; }
    [[nodiscard]] std::optional<Packet> Ask(Bytes request) override;

    void PostError(int kind) { events_.Post(Notice::Error, kind); }

    // Ends the worker and waits for it. Waiting clients are answered as stopped.
    void Stop();

private:
    // LinkOwner
    void PostLinkActivity(LinkActivity activity) override;
    void RingFull() override { events_.Beep(); }
    // AbortSource
    [[nodiscard]] bool HasQueuedRequests() const override;

    void Run();
    void ReopenIfAsked(LinkProtocol& protocol);
    void SendQueuedRequests(LinkProtocol& protocol);
    void FailQueuedRequests();
    void Serve(LinkProtocol& protocol, ServerConversation& server, Packet& request);
    void EmptyQueues();

    LinkEnvironment environment_;
    LinkEvents& events_;

    mutable std::mutex mutex_;  // Guards what follows, up to the atomics.
    std::condition_variable changed_;
    std::deque<Bytes> requests_;
    std::deque<Packet> replies_;
    std::string port_;
    bool reopen_ = false;

    std::timed_mutex owner_;
    std::atomic<int> waiters_ = 0;
    std::atomic<bool> busy_ = false;
    std::atomic<bool> stopping_ = false;
    std::thread worker_;
};

}  // namespace qarv::transfer
