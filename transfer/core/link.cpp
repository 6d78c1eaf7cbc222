#include "transfer/core/link.h"

#include <algorithm>

namespace qarv::transfer {
namespace {

// The session's end shows in InSession, which the serving loop tests.
void EndSessionIfSilent(ServerConversation& server, Milliseconds now) {
    std::ignore = server.EndIfSilent(now);
}

}  // namespace

Link::Link(LinkEnvironment environment, LinkEvents& events)
    : environment_(std::move(environment)), events_(events), worker_([this] { Run(); }) {}

Link::~Link() {
    Stop();
}

void Link::Stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void Link::SetPort(const std::string& name, bool force) {
    {
        const std::lock_guard lock(mutex_);
        if (name == port_ && !force) return;
        port_ = name;
        reopen_ = true;
    }
    changed_.notify_all();
}

std::string Link::Port() const {
    const std::lock_guard lock(mutex_);
    return port_;
}

std::optional<Link::Ownership> Link::AcquireLink(Milliseconds wait, const std::function<bool()>& giveUp) {
    constexpr Milliseconds kLookAgain = 100ms;
    ++waiters_;
    Ownership ownership(owner_, std::defer_lock);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    bool had = false;
    while (!had && !stopping_ && !(giveUp && giveUp())) {
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= Milliseconds(0)) break;
        had = ownership.try_lock_for(std::min<std::chrono::steady_clock::duration>(left, kLookAgain));
    }
    --waiters_;
    if (!had) return std::nullopt;
    return ownership;
}

bool Link::IsLinkBusy() {
    Ownership ownership(owner_, std::defer_lock);
    return !ownership.try_lock_for(1ms);
}

std::optional<Packet> Link::Ask(Bytes request) {
    std::unique_lock lock(mutex_);
    if (stopping_) return std::nullopt;
    requests_.push_back(std::move(request));
    changed_.notify_all();
    while (!stopping_) {
        if (!replies_.empty()) {
            Packet reply = std::move(replies_.front());
            replies_.pop_front();
            return reply;
        }
        changed_.wait_for(lock, kReplyWait);
    }
    return std::nullopt;
}

void Link::PostLinkActivity(LinkActivity activity) {
    events_.Post(Notice::Activity, static_cast<std::intptr_t>(activity));
}

bool Link::HasQueuedRequests() const {
    const std::lock_guard lock(mutex_);
    return !requests_.empty() || reopen_ || stopping_;
}

void Link::Run() {
    LinkProtocol protocol(environment_.ports, environment_.clock, *this);
    std::optional<ServerConversation> server;
    while (!stopping_) {
        ReopenIfAsked(protocol);
        if (!protocol.IsOpen()) {
            FailQueuedRequests();
            std::unique_lock lock(mutex_);
            changed_.wait_for(lock, 1000ms, [this] { return stopping_ || reopen_ || !requests_.empty(); });
            continue;
        }
        SendQueuedRequests(protocol);
        if (stopping_) break;
        Packet request;
        if (!protocol.ReceiveFrame(request, this) || stopping_) continue;
        if (!server) server.emplace(environment_.files, environment_.drives, environment_.defaultFolder());
        Serve(protocol, *server, request);
        if (server && !server->InSession()) server.reset();
    }
    protocol.Close();
}

void Link::ReopenIfAsked(LinkProtocol& protocol) {
    std::string name;
    {
        const std::lock_guard lock(mutex_);
        if (!reopen_) return;
        reopen_ = false;
        name = port_;
    }
    protocol.Close();
    if (!name.empty() && !protocol.Open(name, kBaud)) PostError(kPortDoesNotOpen);
}

// With the port closed nobody would ever answer, so the waiting client is told at once that its exchange failed.
void Link::FailQueuedRequests() {
    bool failed = false;
    {
        const std::lock_guard lock(mutex_);
        if (reopen_) return;
        while (!requests_.empty()) {
            requests_.pop_front();
            replies_.push_back(Packet{.failed = true});
            failed = true;
        }
    }
    if (!failed) return;
    changed_.notify_all();
    events_.Post(Notice::ExchangeFailed, 0);
}

void Link::SendQueuedRequests(LinkProtocol& protocol) {
    while (!stopping_) {
        Packet request;
        {
            const std::lock_guard lock(mutex_);
            if (requests_.empty()) return;
            if (!replies_.empty() && replies_.back().failed) return;  // Until the failure has been taken.
            request.data = requests_.front();
        }
        Packet reply;
        const bool answered = protocol.Transact(request, reply);
        bool empty = false;
        {
            const std::lock_guard lock(mutex_);
            reply.failed = !answered;
            if (!requests_.empty()) requests_.pop_front();
            replies_.push_back(std::move(reply));
            empty = requests_.empty();
        }
        changed_.notify_all();
        if (!answered) events_.Post(Notice::ExchangeFailed, 0);
        if (empty) {
            events_.Post(Notice::RepliesReady, 0);
            return;
        }
    }
}

// A peer's session drops what a client of this copy had asked; the client is told that its exchange failed rather
// than left waiting.
void Link::EmptyQueues() {
    {
        const std::lock_guard lock(mutex_);
        replies_.clear();
        for (; !requests_.empty(); requests_.pop_front()) replies_.push_back(Packet{.failed = true});
    }
    changed_.notify_all();
}

void Link::Serve(LinkProtocol& protocol, ServerConversation& server, Packet& request) {
    ServerConversation::Outcome outcome = server.Handle(request, environment_.clock.Ticks());
    if (outcome.reply) protocol.SendFrameThatTransactRetries(*outcome.reply);
    if (!outcome.sessionOpened) return;

    events_.Send(Notice::SessionOpened, 0);
    EmptyQueues();
    while (!stopping_ && server.InSession()) {
        Packet next;
        if (protocol.ReceiveFrame(next, nullptr) && !stopping_) {
            outcome = server.Handle(next, environment_.clock.Ticks());
            if (outcome.reply) protocol.SendFrameThatTransactRetries(*outcome.reply);
        }
        EndSessionIfSilent(server, environment_.clock.Ticks());
    }
    EmptyQueues();
    if (!stopping_) events_.Send(Notice::SessionEnded, 0);
}

}  // namespace qarv::transfer
