// The two things that the library looks up in a logger's configuration image.
#pragma once

#include <optional>

#include "datafiles/api/data_info.h"
#include "datafiles/core/environment.h"

namespace qarv::datafiles {

// The samples of each day, from one up to but not including the other, over which flow is inferred.
struct InferenceWindow {
    int from = 0;
    int to = 0;
};

// For a data file named like "1234_01.DAT". Tells the user when the image cannot be read.
[[nodiscard]] std::optional<InferenceWindow> ReadFlowInferenceWindow(Environment& environment,
                                                                     std::string_view fileName);

// Sets the labels of a state series to those in its logger's notepad, or else to "LOW" and "HIGH".
void ReadLoggerStateLabels(Environment& environment, Edition edition, DataInfo& info);

}  // namespace qarv::datafiles
