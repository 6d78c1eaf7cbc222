// How deeply definitions that open other definitions may nest: a bracket of a sum, the left-hand side of an operator,
// a sum file that a sum names, a part list whose entry is a sum. Each level is a call within the last, so a file that
// goes deeper is refused rather than read until the stack runs out.
#pragma once

#include <cstddef>

namespace qarv {

// A sum holds at most 52 operands, one for each letter that the sum file editor gives them, and each operand adds at
// most an operator and a bracket: about a hundred levels, with room left for sums of sums.
inline constexpr std::size_t kDeepestNesting = 256;

}  // namespace qarv
