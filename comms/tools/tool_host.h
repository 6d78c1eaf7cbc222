// What a logger tool's conversation needs of the dialog that it runs beside: a way to report progress (the codes of
// message 1020, each tool with its own) and the questions that it puts to the user on the way.
#pragma once

#include <cstdint>
#include <optional>

namespace qarv::comms {

enum class ToolQuestion {
    StopLogging,          // "You are about to stop the logger logging..."
    StartLogging,         // "Starting the logger will delete any data left in the logger..."
    ResetSure,            // "About to perform the logger reset..."
    StopLoggerForConfig,  // "Stop Logger" or "Exit Configuration".
    LoseData,             // "Lose Data" or "Exit Config": the logger holds data not yet read.
    ResetAfterConfig,     // "Configuration Successful. Do you want to reset the logger?"
};

class ToolHost {
public:
    virtual ~ToolHost() = default;

    // Only posts: the dialog reads what the conversation left once the code arrives.
    virtual void Post(std::uint32_t code, std::int64_t detail = 0) = 0;

    // True for Yes.
    [[nodiscard]] virtual bool Ask(ToolQuestion question) = 0;

    // The new ID of a packet logger's reset, offered the current one; 0 when the user gives up.
    [[nodiscard]] virtual std::uint16_t AskResetId(std::uint16_t current) = 0;
};

}  // namespace qarv::comms
