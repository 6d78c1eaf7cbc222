// Stands in for the link kit's connection manager closer: it notes each start, with its arguments, in C:\consvmen.log.
// The file lies in the test's own Wine prefix, so tests that run at once do not mix their notes.
#include <windows.h>

#include <fstream>

// The parameters have the names that the system's declaration gives them.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int) {
    std::ofstream(R"(C:\consvmen.log)", std::ios::app) << lpCmdLine << "\n";
    return 0;
}
