// All that a graph needs of the world around it.
#pragma once

#include "common/formats/units.h"
#include "datafiles/api/data_library.h"
#include "graph/core/command_line.h"

namespace qarv::graph {

// The program that shows the graph.
class Host {
public:
    virtual ~Host() = default;

    // A text of the string table.
    [[nodiscard]] virtual std::string Text(int id) const = 0;

    // Shows such a text as a warning.
    virtual void Warn(int id) = 0;

    // The path with no 8.3 names in it. The library finds a logger's labels by the long name of its data file.
    [[nodiscard]] virtual std::string LongPath(const std::string& path) const = 0;
};

struct Environment {
    Host& host;
    datafiles::DataLibrary& library;
    FileSystem& files;
    Profile& settings;  // GRAPH.INI
    UnitConversions& conversions;
    std::string dataFolder;
    std::string logFolder;  // Where the line types are kept.
    StartupOptions options;
};

}  // namespace qarv::graph
