// The words of a command line, as the demo and the recorder both read them.
#include "command_line/command_line.h"

#include "scene/cube.h"

// Recognises option words and parses their values, reporting failure as an empty optional or, for
// a level, as a message. A value is either joined to its option by = or is the next word.
bool isOption(const std::string& word, const std::string& name)
{
    return word == name || word.compare(0, name.size() + 1, name + "=") == 0;
}

std::optional<std::string> joinedValue(const std::string& word, const std::string& name)
{
    // A bare name has no joined value, but a name ending in = yields an empty string, not nullopt.
    if (word.size() <= name.size() || !isOption(word, name))
        return std::nullopt;
    return word.substr(name.size() + 1);
}

std::optional<std::string> optionValue(const std::vector<std::string>& words, std::size_t& index,
                                       const std::string& name)
{
    // The word at index must already be known to match name, since a mismatch also falls through
    // to the next word.
    if (const std::optional<std::string> joined = joinedValue(words[index], name))
        return joined;
    if (index + 1 >= words.size())
        return std::nullopt;
    // Leaves index on the value, so the caller's next step passes it.
    return words[++index];
}

std::optional<PixelSize> readSize(const std::string& text, int largestSide)
{
    const std::size_t x = text.find('x');
    if (x == std::string::npos)
        return std::nullopt;
    const std::optional<long> width = readWholeNumber(text.substr(0, x), 1, largestSide);
    const std::optional<long> height = readWholeNumber(text.substr(x + 1), 1, largestSide);
    if (!width || !height)
        return std::nullopt;
    return PixelSize{int(*width), int(*height)};
}

std::string readLevelValue(const std::string& text, int& level)
{
    // On failure level keeps its old value.
    if (const std::optional<int> read = readLevel(text)) {
        level = *read;
        return "";
    }
    return "the level must be a whole number from " + std::to_string(lowestLevel) + " to " +
           std::to_string(highestLevel) + (text.empty() ? ", and none was given" : ", not '" + text + "'");
}
