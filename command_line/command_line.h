// What the demo's and the recorder's command lines share: an option's name and value, sizes, whole numbers and
// the level, read the same way in both, so that a text one program takes the other takes too.
#pragma once

#include "scene/whole_number.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Whether `word` is the option `name`, alone ("--fps") or with its value
// joined after "=" ("--fps=30").
bool isOption(const std::string& word, const std::string& name);

// The value joined to the option `name` after "=", if `word` has one ("" for "--fps=").
std::optional<std::string> joinedValue(const std::string& word, const std::string& name);

// The value of the option `name` that words[index] is: the one joined after
// "=", or else the next word, which `index` then moves onto. None when the
// option is the last word and has nothing joined.
std::optional<std::string> optionValue(const std::vector<std::string>& words, std::size_t& index,
                                       const std::string& name);

struct PixelSize {
    int width = 0;
    int height = 0;
};

// "WIDTHxHEIGHT", such as "1920x1080": each side a plain decimal from 1 to `largestSide`.
std::optional<PixelSize> readSize(const std::string& text, int largestSide);

// The sponge's level that an option's value names, by the scene's one reading
// of a level. Empty, or what is wrong with the text, as both programs say it.
std::string readLevelValue(const std::string& text, int& level);
