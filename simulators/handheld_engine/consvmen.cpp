// Stands in for the link kit's connection manager closer: it notes each start, with its arguments, beside itself.
#include <windows.h>

#include <fstream>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR arguments, int) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string log = path;
    log = log.substr(0, log.rfind('\\') + 1) + "consvmen.log";
    std::ofstream(log, std::ios::app) << arguments << "\n";
    return 0;
}
