#include "win/process.h"

#include <shellapi.h>

#include "common/base/path.h"

namespace qarv::win {

std::optional<DWORD> Process::Wait(std::chrono::milliseconds limit) const {
    DWORD code = 0;
    const bool ended = WaitForSingleObject(Handle(), static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0;
    if (!ended || !GetExitCodeProcess(Handle(), &code)) return std::nullopt;
    return code;
}

std::optional<Process> StartProgram(const std::string& path, const std::string& arguments,
                                    const StartOptions& options) {
    return StartCommandLine(Quoted(path) + (arguments.empty() ? "" : " " + arguments), options);
}

std::optional<Process> StartCommandLine(std::string commandLine, const StartOptions& options) {
    STARTUPINFOA startup{
        .cb = sizeof startup, .dwFlags = STARTF_USESHOWWINDOW, .wShowWindow = static_cast<WORD>(options.show)};
    PROCESS_INFORMATION started{};
    const char* folder = options.folder.empty() ? nullptr : options.folder.c_str();
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup, &started)) {
        return std::nullopt;
    }
    const OwnedHandle thread(started.hThread);
    return Process(OwnedHandle(started.hProcess), started.dwProcessId);
}

bool OpenDocument(HWND owner, const std::string& path) {
    SHELLEXECUTEINFOA request{.cbSize = sizeof request,
                              .fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC,
                              .hwnd = owner,
                              .lpFile = path.c_str(),
                              .nShow = SW_SHOWNORMAL};
    return ShellExecuteExA(&request) != FALSE;
}

}  // namespace qarv::win
