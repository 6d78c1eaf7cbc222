#include "simulators/vsk/vsk_live_inputs.h"

namespace qarv::sim {

namespace {

constexpr Milliseconds kAnswerAfter = 20ms;

}  // namespace

std::vector<TimedReply> LiveInputAnswer(const std::vector<std::optional<VskLiveInput>>& inputs, std::string_view line,
                                        std::uint8_t leadByte, std::size_t request) {
    if (line.size() != 2 || line[0] != 'I' || line[1] < '1' || line[1] > '8') return {};
    const auto channel = static_cast<std::size_t>(line[1] - '1');
    if (channel >= inputs.size() || !inputs[channel]) return {};
    const VskLiveInput& input = *inputs[channel];
    std::vector<TimedReply> replies;
    if (!input.counts) {
        const std::size_t turn = request % (1 + input.laterReadings.size());
        const std::string& reading = turn == 0 ? input.reading : input.laterReadings[turn - 1];
        Bytes answer;
        if (leadByte != 0) answer.push_back(leadByte);
        answer.insert(answer.end(), reading.begin(), reading.end());
        answer.push_back('\r');
        replies.push_back({answer, kAnswerAfter});
        return replies;
    }
    replies.push_back({Bytes(input.echo.begin(), input.echo.end()), kAnswerAfter});
    for (const VskPulse& pulse : input.pulses) {
        replies.push_back({Bytes{static_cast<std::uint8_t>(pulse.character)}, pulse.after});
    }
    return replies;
}

}  // namespace qarv::sim
