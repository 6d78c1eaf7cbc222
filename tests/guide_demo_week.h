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
// With a name, the search for the logger, which no port chosen before leads to, is photographed under it.
[[nodiscard]] DemoFiles DownloadTheDemosWeek(const std::string& searchPicture = "");

}  // namespace qarv::guide
