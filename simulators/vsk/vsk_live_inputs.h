// What a VSK logger answers in terminal mode when asked for a reading of one of its inputs ("I", the channel digit
// and CR): an analogue input its four hex digits in one burst, a count input two characters and then a character
// for each pulse as it comes, BEL counting up and '-' down.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "simulators/wire/device.h"

namespace qarv::sim {

struct VskPulse {
    Milliseconds after{};  // From the request.
    char character = 7;
};

struct VskLiveInput {
    std::string reading = "0000";  // The hex digits of an analogue input's answer.
    bool counts = false;           // Pulses instead of a reading.
    std::string echo = "I>";       // The two characters that take a count input's request.
    // Each pulse that the logger sends; they are all on their way once the request is heard, so a CR that ends the
    // request stops none of them.
    std::vector<VskPulse> pulses;
    // The answers to the requests after the first, one each, and then from the first again: an input that moves.
    std::vector<std::string> laterReadings;
};

// One burst of an answer, so long after the request.
struct TimedReply {
    Bytes bytes;
    Milliseconds after{};
};

// The answer to a terminal line "I<digit>"; none for a line that is no such request or an input that is not set.
// The request counts from 0 for each input.
[[nodiscard]] std::vector<TimedReply> LiveInputAnswer(const std::vector<std::optional<VskLiveInput>>& inputs,
                                                      std::string_view line, std::uint8_t leadByte,
                                                      std::size_t request = 0);

}  // namespace qarv::sim
