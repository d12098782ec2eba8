// The entry for xscreensaver's settings program starts the launcher with a command line the demo accepts as a screensaver's.
#include "app/options.h"
#include "harness/harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string config = readFile(PACKAGING_FOLDER "/lattice-spin.xml");

// The value of each attribute `name` in the elements whose start is `element`
// ("<command", "<boolean id=\"sound\""), in order.
std::vector<std::string> attributeValues(const std::string& element, const std::string& name)
{
    std::vector<std::string> values;
    for (std::size_t at = config.find(element); at != std::string::npos; at = config.find(element, at + 1)) {
        const std::size_t close = config.find('>', at);
        const std::size_t value = config.find(" " + name + "=\"", at);
        if (value == std::string::npos || value > close)
            continue;
        const std::size_t start = value + name.size() + 3;
        values.push_back(config.substr(start, config.find('"', start) - start));
    }
    return values;
}

// The words the settings program puts after the command: the fixed ones, and
// each tick box's when it is ticked.
std::vector<std::string> commandLine(bool soundTicked, bool frameRateTicked = false)
{
    std::vector<std::string> words = attributeValues("<command", "arg");
    const std::pair<bool, const char*> boxes[] = {{soundTicked, "<boolean id=\"sound\""},
                                                  {frameRateTicked, "<boolean id=\"showfps\""}};
    for (const auto& [ticked, box] : boxes)
        if (ticked)
            for (const std::string& word : attributeValues(box, "arg-set"))
                words.push_back(word);
    return words;
}

// The level box's one attribute `name`, or empty if it has none or there is no such box.
std::string levelBox(const std::string& name)
{
    const std::vector<std::string> values = attributeValues("<number id=\"level\"", name);
    return values.size() == 1 ? values[0] : "";
}

// The level box's argument with `level` in the place of its %, as words.
std::vector<std::string> levelWords(int level)
{
    std::vector<std::string> words;
    std::istringstream argument(levelBox("arg"));
    for (std::string word; argument >> word;)
        words.push_back(word == "%" ? std::to_string(level) : word);
    return words;
}

TEST(HackConfig, NamesTheLauncherOnThePath)
{
    const std::vector<std::string> names = attributeValues("<screensaver", "name");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(PACKAGING_FOLDER "/" + names[0]))
        << "'" << names[0] << "' is not the launcher that the package puts on the PATH";
}

TEST(HackConfig, DrawsIntoTheScreensaversWindowSilentUnlessTheSoundIsTicked)
{
    for (const bool ticked : {false, true}) {
        SCOPED_TRACE(ticked ? "sound ticked" : "sound not ticked");
        const DemoCommandLine line = parseDemoCommandLine(commandLine(ticked), "0x2a00007");
        ASSERT_EQ(line.error, "");
        EXPECT_EQ(line.options.stage, Stage::hosted);
        EXPECT_EQ(line.options.hostWindow, 0x2a00007UL);
        EXPECT_EQ(line.options.sound, ticked);
    }
}

TEST(HackConfig, ShowsTheFrameRateWhenItsBoxIsTicked)
{
    for (const bool ticked : {false, true}) {
        SCOPED_TRACE(ticked ? "frame rate ticked" : "frame rate not ticked");
        const DemoCommandLine line = parseDemoCommandLine(commandLine(false, ticked), "0x2a00007");
        ASSERT_EQ(line.error, "");
        EXPECT_EQ(line.options.showFrameRate, ticked);
        EXPECT_EQ(line.options.stage, Stage::hosted);
    }
}

// The settings program offers the levels the demo takes, and leaves the
// argument out when the box shows its default: the demo's own level must be
// that default.
TEST(HackConfig, OffersEveryLevelAndDefaultsToTheDemosOwn)
{
    EXPECT_EQ(levelBox("low"), std::to_string(lowestLevel));
    EXPECT_EQ(levelBox("high"), std::to_string(highestLevel));
    EXPECT_EQ(levelBox("default"), std::to_string(demoLevel));
    EXPECT_EQ(parseDemoCommandLine(commandLine(false), "0x2a00007").options.level, demoLevel);
    for (int level = lowestLevel; level <= highestLevel; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::vector<std::string> words = commandLine(false);
        const std::vector<std::string> chosen = levelWords(level);
        ASSERT_FALSE(chosen.empty()) << "no level box with an argument";
        words.insert(words.end(), chosen.begin(), chosen.end());
        const DemoCommandLine line = parseDemoCommandLine(words, "0x2a00007");
        ASSERT_EQ(line.error, "");
        EXPECT_EQ(line.options.level, level);
        EXPECT_EQ(line.options.stage, Stage::hosted);
    }
}

} // namespace
