// How much time a new graph shows, and whether it fits its axes to the data: section "range" of GRAPH.INI.
#pragma once

#include "common/base/profile.h"
#include "graph/core/axis_steps.h"

namespace qarv::graph {

struct StartupSettings {
    int number = 0;
    TimeUnit unit = TimeUnit::Week;
    bool autoscale = true;
};

[[nodiscard]] StartupSettings ReadStartupSettings(const Profile& profile);
void WriteStartupSettings(Profile& profile, const StartupSettings& settings);

// Also writes back the defaults of what is missing.
[[nodiscard]] Seconds StartupSpan(Profile& profile);

}  // namespace qarv::graph
