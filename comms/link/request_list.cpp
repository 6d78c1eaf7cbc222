#include "comms/link/request_list.h"

#include "comms/link/frames.h"

namespace qarv::comms {

namespace {
constexpr std::size_t kRecordHeader = 3;  // Length and kind, as the list keeps each record.
}  // namespace

void RequestList::Reset(std::uint16_t loggerId) {
    loggerId_ = loggerId;
    requests_.clear();
    used_ = 0;
    budget_ = 3;
}

ByteSpan RequestList::Add(RequestKind kind, Bytes frame, std::size_t recordSize, std::size_t replyBudget) {
    used_ += recordSize;
    budget_ += replyBudget;
    requests_.push_back({kind, std::move(frame)});
    return requests_.back().frame;
}

bool RequestList::AddText(std::string_view text) {
    constexpr std::size_t kLineReply = 270;
    if (!Fits(text.size() + 277)) return false;
    Bytes frame = ToBytes(text);
    frame.push_back('\r');
    Add(RequestKind::TextLine, std::move(frame), text.size() + 1 + kRecordHeader, kLineReply);
    return true;
}

bool RequestList::AddRead(std::uint16_t address, std::uint8_t count) {
    if (!Fits(285)) return false;
    Add(RequestKind::Packet, packet::ReadRequest(loggerId_, address, count), packet::kReadRequestSize + kRecordHeader,
        count + 11u);
    return true;
}

ByteSpan RequestList::AddWrite(std::uint16_t address, std::uint8_t count) {
    if (!Fits(count + 284u)) return {};
    const ByteSpan frame = Add(RequestKind::Packet, packet::WriteRequest(loggerId_, address, count),
                               count + packet::kOverhead + kRecordHeader, 12);
    return frame.subspan(6, count);
}

ByteSpan RequestList::AddSummed(RequestKind kind, std::size_t n, std::size_t replyBudget) {
    if (n > summed::kMaxCommand || !Fits(n + 279)) return {};
    Bytes frame(n + 3);
    frame[0] = static_cast<std::uint8_t>(n + 2);
    frame[1] = LowByte(loggerId_);
    const ByteSpan record = Add(kind, std::move(frame), n + 3 + kRecordHeader, replyBudget + 6);
    return record.subspan(2, n);
}

bool RequestList::AddSummed(RequestKind kind, ByteView command, std::size_t replyBudget) {
    if (command.empty()) return false;
    const ByteSpan data = AddSummed(kind, command.size(), replyBudget);
    if (data.empty()) return false;
    std::copy(command.begin(), command.end(), data.begin());
    return true;
}

std::optional<ByteView> ReplyList::Frame(std::size_t n) const {
    if (n < 1 || n > replies_.size()) return std::nullopt;
    return ByteView(replies_[n - 1].frame);
}

ByteView ReplyList::SummedData(std::size_t n) const {
    const auto frame = Frame(n);
    return frame ? summed::ReplyData(*frame) : ByteView{};
}

}  // namespace qarv::comms
