// The answers and broadcasts of a job, as a test reads them: "402 42", "100" for each run of data-changed broadcasts,
// "809 0x002a0001".
#pragma once

#include <fmt/format.h>

#include <string>
#include <vector>

#include "comms/jobs/worker.h"

namespace qarv::comms::test {

class RecordedReplies final : public JobReplies {
public:
    void Answer(Command code, std::uint16_t loggerId) override {
        log.push_back(fmt::format("{} {}", static_cast<int>(code), loggerId));
        lastAnswer = log.back();
    }

    void Broadcast(Command code, std::uint32_t param) override {
        if (code == Command::DataChanged) {
            ++dataChanged;
            if (log.empty() || log.back() != "100") log.push_back("100");
        } else {
            log.push_back(fmt::format("{} {:#010x}", static_cast<int>(code), param));
        }
    }

    std::vector<std::string> log;
    std::string lastAnswer;  // Of the requester's answers, the latest: "400 42".
    int dataChanged = 0;     // Every one of them.
};

}  // namespace qarv::comms::test
