// The graph document (".qvg"): which data is shown and how, but no samples. Also the range record of the clipboard.
#pragma once

#include "graph/core/annotation.h"
#include "graph/core/columns.h"
#include "graph/core/layout.h"

namespace qarv::graph {

struct GraphFile {
    std::vector<StoredLine> lines;
    std::string title;
    std::string subtitle;
    Size logicalSize;  // Written, but of no use to a reader.
    GraphRange range;
    int timeDivisions = 0;
    int yDivisions = 0;
    float resolution = kLowResolution;
    Columns columns;
    PerAxis<std::optional<std::size_t>> axisLines;  // Places in `lines`.
    Annotations annotations;
};

// None for a file that is cut short, of another version, or holds a value that cannot be.
[[nodiscard]] std::optional<GraphFile> ReadGraphFile(ByteView bytes);
[[nodiscard]] Bytes EncodeGraphFile(const GraphFile& file);

inline constexpr const char* kGraphRangeFormat = "Graph Range Format";

[[nodiscard]] Bytes EncodeGraphRangeRecord(const GraphRange& range, const CDataLine& firstLine, std::uint32_t window);

}  // namespace qarv::graph
