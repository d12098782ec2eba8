#include "scene/whole_number.h"

std::optional<long> readWholeNumber(std::string_view text, long lowest, long highest)
{
    if (text.empty())
        return std::nullopt;
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // held just past the highest, so that no run of digits overflows
        value = value * 10 + (c - '0');
        if (value > highest)
            value = highest + 1;
    }
    if (value < lowest || value > highest)
        return std::nullopt;
    return value;
}
