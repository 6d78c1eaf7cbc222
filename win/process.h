// Starting other programs.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "win/handles.h"

namespace qarv::win {

struct StartOptions {
    int show = SW_SHOWNORMAL;
    std::string folder;  // The working directory; empty for ours.
};

// A program that was started. It runs on when this goes.
class Process {
public:
    Process(OwnedHandle handle, DWORD id) : handle_(std::move(handle)), id_(id) {}

    [[nodiscard]] HANDLE Handle() const { return handle_.get(); }
    [[nodiscard]] DWORD Id() const { return id_; }

    // The exit code, if it ends within that time.
    std::optional<DWORD> Wait(std::chrono::milliseconds limit) const;

private:
    OwnedHandle handle_;
    DWORD id_;
};

// The path is quoted; the arguments are passed as they are. After a failure GetLastError tells why.
std::optional<Process> StartProgram(const std::string& path, const std::string& arguments = "",
                                    const StartOptions& options = {});

// For a whole command line that the user has configured.
std::optional<Process> StartCommandLine(std::string commandLine, const StartOptions& options = {});

// Opens a document with the program that is associated with it.
bool OpenDocument(HWND owner, const std::string& path);

}  // namespace qarv::win
