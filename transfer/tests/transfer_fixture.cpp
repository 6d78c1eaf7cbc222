#include "transfer/tests/transfer_fixture.h"

#include <gtest/gtest.h>

namespace qarv::transfer::test {

void PeerServer::Hear(ByteView bytes, unsigned /*baud*/, sim::WireTime at) {
    ring_.Append(bytes);
    for (;;) {
        Packet request;
        const ParseResult result = ring_.Parse(request);
        if (result == ParseResult::NoFrame) {
            ring_.Drop(1);
            continue;
        }
        if (result != ParseResult::Frame) return;
        ++framesHeard_;
        if (AsText(request.data).starts_with("DEFP")) ++defaultFolderQuestions_;
        const auto now = std::chrono::duration_cast<Milliseconds>(at);
        (void)conversation_.EndIfSilent(now);
        const ServerConversation::Outcome outcome = conversation_.Handle(request, now);
        if (outcome.reply) Reply(EncodeFrame(outcome.reply->sequence, outcome.reply->data), at, 1ms);
    }
}

std::optional<Packet> DirectRequests::Ask(Bytes request) {
    Packet packet{.data = std::move(request)};
    Packet reply;
    reply.failed = !protocol_.Transact(packet, reply);
    return reply;
}

Cable::Cable(bool inRealTime) : clock(inRealTime ? static_cast<Clock&>(wallClock) : fakeClock) {
    ports.Attach(1, server);
    EXPECT_TRUE(protocol.Open("COM1", 57600));
}

}  // namespace qarv::transfer::test
