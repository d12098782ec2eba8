// The entry for xscreensaver's settings program starts the launcher with a command line the demo accepts as a screensaver's.
#include "app/options.h"
#include "harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::string config = readFile(PACKAGING_FOLDER "/lattice-spin.xml");

// Every value of the attribute `name` in the configuration, in order.
std::vector<std::string> attributeValues(const std::string& name)
{
    const std::regex attribute("\\s" + name + "=\"([^\"]*)\"");
    std::vector<std::string> values;
    for (std::sregex_iterator match(config.begin(), config.end(), attribute), end; match != end; ++match)
        values.push_back((*match)[1]);
    return values;
}

// The words the settings program puts after the command: the fixed ones, and
// the sound option's when it is ticked.
std::vector<std::string> commandLine(bool soundTicked)
{
    std::vector<std::string> words;
    const std::regex fixed("<command\\s+arg=\"([^\"]*)\"");
    for (std::sregex_iterator match(config.begin(), config.end(), fixed), end; match != end; ++match)
        words.push_back((*match)[1]);
    std::smatch sound;
    if (soundTicked && std::regex_search(config, sound, std::regex("<boolean\\s+id=\"sound\"[^>]*\\sarg-set=\"([^\"]*)\"")))
        words.push_back(sound[1]);
    return words;
}

TEST(HackConfig, NamesTheLauncherOnThePath)
{
    const std::vector<std::string> names = attributeValues("name");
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

} // namespace
