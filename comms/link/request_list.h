// A batch of requests to a logger, sent one after another, and the replies that came back for them.
#pragma once

#include <optional>
#include <vector>

#include "common/base/bytes.h"

namespace qarv::comms {

enum class RequestKind : std::uint8_t {
    Packet = 2,
    TextLine = 4,  // A line of text and a CR, without a check. No reply is ever accepted for it.
    Summed = 5,
    SummedAfterWake = 6,  // The logger is woken first.
    SummedListing = 7,    // One of a series that an end-of-listing reply ends early.
};

struct Request {
    RequestKind kind{};
    Bytes frame;  // As it goes on the wire; its check is filled when it is sent.
};

// Requests and their replies share one budget, in bytes, as the logger's buffers do: a builder refuses what would
// pass it, and the list then stays as it was.
class RequestList {
public:
    static constexpr std::size_t kCapacity = 7000;

    void Reset(std::uint16_t loggerId);

    [[nodiscard]] bool AddText(std::string_view text);
    [[nodiscard]] bool AddRead(std::uint16_t address, std::uint8_t count);
    // Where the data go; empty when refused.
    [[nodiscard]] ByteSpan AddWrite(std::uint16_t address, std::uint8_t count);
    // Where the n command bytes go; empty when refused.
    [[nodiscard]] ByteSpan AddSummed(RequestKind kind, std::size_t n, std::size_t replyBudget);
    // The same, filled.
    [[nodiscard]] bool AddSummed(RequestKind kind, ByteView command, std::size_t replyBudget);

    [[nodiscard]] std::uint16_t LoggerId() const { return loggerId_; }
    [[nodiscard]] const std::vector<Request>& Requests() const { return requests_; }
    [[nodiscard]] bool Empty() const { return requests_.empty(); }
    [[nodiscard]] std::size_t Used() const { return used_; }
    [[nodiscard]] std::size_t Budget() const { return budget_; }

private:
    [[nodiscard]] bool Fits(std::size_t more) const { return budget_ + used_ + more <= kCapacity; }
    ByteSpan Add(RequestKind kind, Bytes frame, std::size_t recordSize, std::size_t replyBudget);

    std::uint16_t loggerId_ = 0;
    std::vector<Request> requests_;
    std::size_t used_ = 0;
    std::size_t budget_ = 3;
};

// The class of an accepted reply.
enum class FrameClass : std::uint8_t { Packet = 2, Summed = 3, EndOfListing = 4 };

struct Reply {
    FrameClass frameClass{};
    Bytes frame;  // Its check included.
};

// One reply for each request that got one, in the order of the requests.
class ReplyList {
public:
    void Clear() { replies_.clear(); }
    void Add(Reply reply) { replies_.push_back(std::move(reply)); }

    // The frame of reply n, counted from 1.
    [[nodiscard]] std::optional<ByteView> Frame(std::size_t n) const;
    // The data of a summed reply n: after the length and address, without the sum.
    [[nodiscard]] ByteView SummedData(std::size_t n) const;

    [[nodiscard]] std::size_t Count() const { return replies_.size(); }
    [[nodiscard]] const std::vector<Reply>& Replies() const { return replies_; }

private:
    std::vector<Reply> replies_;
};

}  // namespace qarv::comms
