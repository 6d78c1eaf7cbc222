// Stands in for the link kit's connection manager closer: it notes each start, with its arguments, in C:\consvmen.log.
// The file lies in the test's own Wine prefix, so tests that run at once do not mix their notes.
#include <windows.h>

#include <fstream>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR arguments, int) {
    std::ofstream(R"(C:\consvmen.log)", std::ios::app) << arguments << "\n";
    return 0;
}
