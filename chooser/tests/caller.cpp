// Asks for files as the viewers do, and writes the answer to C:\answer.txt.
#include "common/base/text.h"
#include "common/suite/chooser_client.h"
#include "win/disk.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR folder, int) {
    using namespace qarv;
    const auto paths = suite::SelectDataFiles({.folder = folder, .severalFiles = true});
    win::Disk disk;
    return paths && WriteWholeFile(disk, R"(C:\answer.txt)", AsBytes(Join(*paths, "|"))) ? EXIT_SUCCESS : EXIT_FAILURE;
}
