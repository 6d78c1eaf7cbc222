#include "appbar/ui/process_search.h"

#include <tlhelp32.h>

#include "win/module.h"

namespace qarv::appbar {
namespace {

bool IsSamePath(const char* a, const std::string& b) {
    return lstrcmpiA(a, b.c_str()) == 0;
}

std::string ImagePath(DWORD processId) {
    const win::OwnedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    std::string path(4 * MAX_PATH, '\0');
    auto length = static_cast<DWORD>(path.size());
    return process && QueryFullProcessImageNameA(process.get(), 0, path.data(), &length) ? path.substr(0, length) : "";
}

// Only 32-bit Windows has 16-bit tasks, and the library that lists them.
bool HasTaskRunning(DWORD dosMachineId, const std::string& path) {
    struct Search {
        const std::string& path;
        bool found = false;

        static BOOL WINAPI Visit(DWORD, WORD, WORD, char*, char* file, Search* search) {
            search->found = IsSamePath(file, search->path);
            return search->found;
        }
    };
    using EnumerateTasks = INT WINAPI(DWORD, decltype(&Search::Visit), Search*);

    const win::OwnedModule library(LoadLibraryExA("VDMDBG.DLL", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    EnumerateTasks* enumerate = nullptr;
    if (!library || !win::BindExport(library.get(), "VDMEnumTaskWOWEx", enumerate)) return false;
    Search search{path};
    enumerate(dosMachineId, Search::Visit, &search);
    return search.found;
}

}  // namespace

std::optional<DWORD> FindProcessRunning(const std::string& path) {
    const win::OwnedHandle snapshot = win::OwnFile(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32 entry{.dwSize = sizeof entry};
    std::optional<DWORD> found;
    for (bool more = Process32First(snapshot.get(), &entry); more; more = Process32Next(snapshot.get(), &entry)) {
        const DWORD id = entry.th32ProcessID;
        const std::string image = ImagePath(id);
        if (IsSamePath(image.c_str(), path) || (EndsWithNoCase(image, "NTVDM.EXE") && HasTaskRunning(id, path)))
            found = id;
    }
    return found;
}

}  // namespace qarv::appbar
