// The suite's programs, which lie in one folder and start each other from there.
#pragma once

#include "win/process.h"

namespace qarv::suite {

enum class Program { Bar, CommsHandler, Local, ConfigEditor, Graph, Values, SumEditor, Chooser, Transfer };

[[nodiscard]] std::string PathOf(Program program);

// The arguments are passed as they are.
std::optional<win::Process> Start(Program program, const std::string& arguments = "",
                                  const win::StartOptions& options = {});

}  // namespace qarv::suite
