#include "tests/rig/suite_folder.h"

#include <tlhelp32.h>

#include "common/base/path.h"
#include "tests/rig/session.h"
#include "tests/rig/wait.h"
#include "win/disk.h"
#include "win/module.h"
#include "win/unicode.h"

namespace qarv::rig {
namespace {

struct StartedProgram {
    std::string path;
    win::OwnedHandle process;
};

// What this test has started, so that a report can say which of them ended behind its back.
std::vector<StartedProgram>& StartedPrograms() {
    static std::vector<StartedProgram> started;
    return started;
}

void Remember(const std::string& path, const win::Process& process) {
    HANDLE copy = nullptr;
    const HANDLE self = GetCurrentProcess();
    constexpr DWORD kAccess = SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE;
    if (DuplicateHandle(self, process.Handle(), self, &copy, kAccess, FALSE, 0)) {
        StartedPrograms().push_back({path, win::OwnedHandle(copy)});
    }
}

}  // namespace

std::string DescribeEndedPrograms() {
    std::string description;
    for (const auto& [path, process] : StartedPrograms()) {
        DWORD code = STILL_ACTIVE;
        if (GetExitCodeProcess(process.get(), &code) && code != STILL_ACTIVE) {
            description += fmt::format("  {} (exit code {:#x})\n", path, code);
        }
    }
    return description.empty() ? "" : "Programs that have ended:\n" + description;
}

std::string DescribeRunningPrograms() {
    // Those that COM or another program started are not among the test's own, and may be what it waits for.
    std::string description = "Programs running:";
    const win::OwnedHandle snapshot = win::OwnFile(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32 entry{.dwSize = sizeof entry};
    for (bool more = Process32First(snapshot.get(), &entry); more; more = Process32Next(snapshot.get(), &entry)) {
        description += fmt::format(" {} ({:#x})", entry.szExeFile, entry.th32ProcessID);
    }
    return description + "\n";
}

void EndStartedPrograms() {
    for (const auto& [path, process] : StartedPrograms()) {
        if (WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT && TerminateProcess(process.get(), 1)) {
            WaitForSingleObject(process.get(), INFINITE);
        }
    }
    StartedPrograms().clear();
}

std::string SuitePath(std::string_view name) {
    return JoinPath(R"(C:\Field Software\QARV Lite)", name);
}

std::string TestBinaryPath(std::string_view name) {
    return JoinPath(win::ProgramFolder(), name);
}

win::Process Start(const std::string& program, const std::string& arguments) {
    const std::string path = FolderOf(program).empty() ? SuitePath(program) : program;
    auto process = win::StartProgram(path, arguments, {.folder = FolderOf(path)});
    if (!process) Fail(fmt::format("Cannot start {} (error {}).", path, GetLastError()));
    Remember(path, *process);
    return std::move(*process);
}

DWORD WaitForExit(const win::Process& process) {
    WaitUntil("a program to end", [&] { return !IsRunning(process); });
    return *process.Wait(0ms);
}

bool IsRunning(const win::Process& process) {
    return !process.Wait(0ms);
}

bool IsRunning(std::string_view program) {
    const win::OwnedHandle snapshot = win::OwnFile(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32 entry{.dwSize = sizeof entry};
    for (bool more = Process32First(snapshot.get(), &entry); more; more = Process32Next(snapshot.get(), &entry)) {
        if (EqualNoCase(entry.szExeFile, program)) return true;
    }
    return false;
}

void PutFile(const std::string& path, ByteView bytes) {
    win::Disk disk;
    if (!disk.EnsureFolder(FolderOf(path)) || !WriteWholeFile(disk, path, bytes)) Fail("Cannot write " + path);
}

void PutFile(const std::string& path, std::string_view text) {
    PutFile(path, AsBytes(text));
}

bool FileExists(const std::string& path) {
    return win::Disk().Exists(path);
}

Bytes FileBytes(const std::string& path) {
    // Read from outside Wine, which knows nothing of sharing: a look at a file must not lock the program out of it.
    using UnixName = char* CDECL(const wchar_t*);
    UnixName* unixName = nullptr;
    if (!FileExists(path) || !win::BindExport(GetModuleHandleA("kernel32"), "wine_get_unix_file_name", unixName))
        return {};
    char* name = unixName(win::Widen(path).c_str());
    const std::string contents = SessionLink("file", name != nullptr ? name : "").ReceiveAll();
    HeapFree(GetProcessHeap(), 0, name);
    return ToBytes(contents);
}

std::string FileText(const std::string& path) {
    return std::string(AsText(FileBytes(path)));
}

}  // namespace qarv::rig
