// The comms handler's debug log. Any thread may write to it.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "common/base/clock.h"
#include "common/base/file_system.h"

namespace qarv::comms {

enum class LogCategory { Port = 1, PortClose = 2, General = 11, PortOpen = 12, Thread = 17 };
enum class Importance { Detail = 1, Normal = 4, PortProblem = 5, Always = 99 };

class DebugLog {
public:
    DebugLog(FileSystem& files, Clock& clock, std::string path)
        : files_(files), clock_(clock), path_(std::move(path)) {}

    // Otherwise only the lines of Importance::Always are written.
    void SetVerbose(bool verbose) { verbose_ = verbose; }

    // The file is open only for the line, so that it can be read or deleted at any time. A line that cannot be written
    // is lost.
    void Write(LogCategory category, std::string_view text, Importance importance);
    void Write(std::string_view text, Importance importance = Importance::Normal) {
        Write(LogCategory::General, text, importance);
    }

private:
    FileSystem& files_;
    Clock& clock_;
    std::string path_;
    std::atomic<bool> verbose_ = false;
    std::mutex mutex_;
};

}  // namespace qarv::comms
