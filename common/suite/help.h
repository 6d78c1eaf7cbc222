// Help: the pages of the user guide, which lie in the folder "help" beside the programs.
#pragma once

#include "common/suite/programs.h"

namespace qarv::suite {

inline constexpr std::uint32_t kHelpContents = 0;

// Opens the page on that subject in the user's browser. A context without a page of its own opens the program's.
void ShowHelp(HWND owner, Program program, std::uint32_t context = kHelpContents);

}  // namespace qarv::suite
