// Whole numbers read from text, one way for every reader: a level in an
// address, a frame rate or a size on a command line.
#pragma once

#include <optional>
#include <string_view>

// A plain decimal whole number, digits and nothing else (no sign, no space),
// from `lowest` to `highest` (below a tenth of LONG_MAX); none otherwise.
std::optional<long> readWholeNumber(std::string_view text, long lowest, long highest);
