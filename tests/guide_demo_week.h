// The demo's week, read from its logger through Wirehand into the suite's data folder, as a user's first Read Data
// leaves it: the pictures of the desk programs show these files.
#pragma once

#include <string>

namespace qarv::guide {

struct DemoFiles {
    std::string pressure;
    std::string flow;
};

// Serves the demo's logger on COM3, answers "Create File" for each channel, and ends Wirehand once the job is done.
[[nodiscard]] DemoFiles DownloadTheDemosWeek();

}  // namespace qarv::guide
