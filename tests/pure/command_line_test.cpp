// The command-line words both programs share: an option's value spaced or joined, sizes, and the level, which
// the demo and the recorder take or refuse alike.
#include "app/options.h"
#include "command_line/command_line.h"
#include "record/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct OptionWords {
    const char* name;
    std::vector<std::string> words; // the option is the first
    std::optional<std::string> value;
    std::size_t indexAfter; // where the reading left off: on the value's own word, or still on the option
};

void PrintTo(const OptionWords& row, std::ostream* out)
{
    *out << row.name;
}

const OptionWords optionWords[] = {
    {"Spaced", {"--fps", "30", "out.mp4"}, "30", 1},
    {"Joined", {"--fps=30", "out.mp4"}, "30", 0},
    {"JoinedEmpty", {"--fps=", "30"}, "", 0},
    {"JoinedHoldingAnEquals", {"--fps=a=b"}, "a=b", 0},
    {"Last", {"--fps"}, std::nullopt, 0},
    // the word after an option is its value, whatever it looks like, as getopt has it
    {"SpacedLikeAnOption", {"--fps", "--level"}, "--level", 1},
    {"SpacedEmpty", {"--fps", ""}, "", 1},
};

struct OptionWordsTest : ::testing::TestWithParam<OptionWords> {};

TEST_P(OptionWordsTest, GivesTheValueSpacedOrJoined)
{
    const OptionWords& row = GetParam();
    ASSERT_TRUE(isOption(row.words[0], "--fps"));
    std::size_t index = 0;
    EXPECT_EQ(optionValue(row.words, index, "--fps"), row.value);
    EXPECT_EQ(index, row.indexAfter);
}

INSTANTIATE_TEST_SUITE_P(Forms, OptionWordsTest, ::testing::ValuesIn(optionWords),
                         [](const auto& info) { return info.param.name; });

TEST(IsOption, NamesOnlyTheWholeNameAloneOrJoined)
{
    EXPECT_TRUE(isOption("--window", "--window"));
    EXPECT_TRUE(isOption("--window=640x480", "--window"));
    EXPECT_FALSE(isOption("--window-id", "--window"));
    EXPECT_FALSE(isOption("--windows", "--window"));
    EXPECT_FALSE(isOption("--windo", "--window"));
    EXPECT_FALSE(isOption("-window", "--window"));
    EXPECT_FALSE(isOption("--window", "--window-id"));
    EXPECT_EQ(joinedValue("--window", "--window"), std::nullopt);
    EXPECT_EQ(joinedValue("--window=", "--window"), "");
}

struct SizeText {
    const char* text;
    std::optional<std::pair<int, int>> size; // none: refused
};

const SizeText sizeTexts[] = {
    {"1920x1080", std::pair{1920, 1080}},
    {"1080x1920", std::pair{1080, 1920}},
    {"1x1", std::pair{1, 1}},
    {"16384x16384", std::pair{16384, 16384}},
    {"01920x0600", std::pair{1920, 600}},
    {"16385x1", std::nullopt},
    {"1x16385", std::nullopt},
    {"0x600", std::nullopt},
    {"800x0", std::nullopt},
    {"800", std::nullopt},
    {"800x", std::nullopt},
    {"x600", std::nullopt},
    {"x", std::nullopt},
    {"", std::nullopt},
    {"800X600", std::nullopt},
    {"800x600x3", std::nullopt},
    {" 800x600", std::nullopt},
    {"800 x 600", std::nullopt},
    {"+800x600", std::nullopt},
    {"-800x600", std::nullopt},
    {"800.5x600", std::nullopt},
    {"99999999999999999999999x600", std::nullopt},
};

TEST(ReadSize, TakesWidthByHeightInPlainDecimals)
{
    for (const SizeText& row : sizeTexts) {
        const std::optional<PixelSize> read = readSize(row.text, 16384);
        ASSERT_EQ(read.has_value(), row.size.has_value()) << "'" << row.text << "'";
        if (read) {
            EXPECT_EQ(read->width, row.size->first) << row.text;
            EXPECT_EQ(read->height, row.size->second) << row.text;
        }
    }
}

// Every text of a level, spaced and joined, in the demo and in the recorder:
// each program takes it as the same level, or both refuse it with the same reason.
struct LevelTyped {
    const char* text;
    int level; // 0: refused
};

const LevelTyped levelsTyped[] = {
    {"1", 1}, {"4", 4}, {"03", 3},
    {"0", 0}, {"5", 0}, {" 3", 0}, {"3 ", 0}, {"+3", 0}, {"-3", 0}, {"3.0", 0}, {"three", 0}, {"", 0},
    {"99999999999999999999", 0},
};

TEST(LevelWords, AreReadAlikeByTheDemoAndTheRecorder)
{
    for (const LevelTyped& row : levelsTyped) {
        for (const bool joined : {false, true}) {
            SCOPED_TRACE(std::string(joined ? "joined" : "spaced") + " '" + row.text + "'");
            const std::vector<std::string> level =
                joined ? std::vector<std::string>{std::string("--level=") + row.text}
                       : std::vector<std::string>{"--level", row.text};
            const DemoCommandLine demo = parseDemoCommandLine(level, nullptr);
            std::vector<const char*> argv = {"lattice_record"};
            for (const std::string& word : level)
                argv.push_back(word.c_str());
            argv.push_back("out.mp4");
            const CommandLine recorder = parseCommandLine(int(argv.size()), argv.data());
            if (row.level == 0) {
                EXPECT_NE(demo.error.find("the level must be a whole number from 1 to 4"), std::string::npos)
                    << demo.error;
                EXPECT_EQ(recorder.error, demo.error);
            } else {
                EXPECT_EQ(demo.error, "");
                EXPECT_EQ(recorder.error, "");
                EXPECT_EQ(demo.options.level, row.level);
                EXPECT_EQ(recorder.options.level, row.level);
            }
        }
    }
}

} // namespace
