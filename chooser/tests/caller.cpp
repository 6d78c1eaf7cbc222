// Asks for files as the viewers do, and writes the answer to C:\answer.txt.
#include "common/base/text.h"
#include "common/suite/chooser_client.h"
#include "win/disk.h"

// The parameters have the names that the system's declaration gives them.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int) {
    using namespace qarv;
    const auto paths = suite::SelectDataFiles({.folder = lpCmdLine, .severalFiles = true});
    win::Disk disk;
    return paths && WriteWholeFile(disk, R"(C:\answer.txt)", AsBytes(Join(*paths, "|"))) ? EXIT_SUCCESS : EXIT_FAILURE;
}
