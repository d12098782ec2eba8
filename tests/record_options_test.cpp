// The recorder's command line as read, for the forms a user may type and the mistakes a user may make.
#include "record/options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Builds the argument list as main would receive it, with the program's name at index 0 and the
// typed words from index 1. The pointer array is gone once this returns, so the CommandLine handed
// back must not refer to it.
CommandLine parse(const std::vector<const char*>& words)
{
    std::vector<const char*> argv = {"lattice_record"};
    argv.insert(argv.end(), words.begin(), words.end());
    // No null pointer follows the last word here, so the parser has to stop by the count, even
    // when an option that needs a value comes last.
    return parseCommandLine(int(argv.size()), argv.data());
}

// One accepted command line and what must come of it. A row states every option's value, so the
// ones not typed are checked against their defaults.
struct GoodCommandLine {
    const char* name;
    std::vector<const char*> words; // after the program's name
    double seconds;
    int fps;
    double start;
    OutputKind kind;
    const char* output;
    // Frames skipped before the recording, start times fps: in JoinedValues 3 s at 20 fps gives
    // 60.
    long preRoll;
    // Frames recorded, seconds times fps: in SpacedValues 2.5 s at 30 fps gives 75.
    long kept;
    // Stays last, so that rows which don't type a level can leave it out and expect the default.
    int level = demoLevel;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name when a test fails,
// not the bytes of the struct.
void PrintTo(const GoodCommandLine& line, std::ostream* out)
{
    *out << line.name;
}

const GoodCommandLine goodCommandLines[] = {
    {"Defaults", {"out.mp4"}, 10.0, 60, 0.0, OutputKind::mp4, "out.mp4", 0, 600},
    {"SpacedValues", {"--seconds", "2.5", "--fps", "30", "clip.gif"}, 2.5, 30, 0.0, OutputKind::gif, "clip.gif", 0, 75},
    {"JoinedValues", {"--start=3", "--fps=20", "--seconds=4", "d/f%06d.png"}, 4.0, 20, 3.0, OutputKind::pngSequence,
     "d/f%06d.png", 60, 80},
    {"OutputAfterDoubleDash", {"--", "-x.mp4"}, 10.0, 60, 0.0, OutputKind::mp4, "-x.mp4", 0, 600},
    {"OptionsAfterOutput", {"x.gif", "--fps", "50"}, 10.0, 50, 0.0, OutputKind::gif, "x.gif", 0, 500},
    {"Level", {"--level", "4", "deep.mp4"}, 10.0, 60, 0.0, OutputKind::mp4, "deep.mp4", 0, 600, 4},
    {"LevelJoined", {"--level=1", "f%06d.png"}, 10.0, 60, 0.0, OutputKind::pngSequence, "f%06d.png", 0, 600, 1},
};

struct GoodCommandLineTest : ::testing::TestWithParam<GoodCommandLine> {};

TEST_P(GoodCommandLineTest, ReadsWhatWasTyped)
{
    const GoodCommandLine& good = GetParam();
    const CommandLine line = parse(good.words);
    // Stops the test here on a refused line, since comparing its options would only bury the
    // reason under further failures.
    ASSERT_EQ(line.error, "");
    EXPECT_FALSE(line.helpWanted);
    EXPECT_EQ(line.options.seconds, good.seconds);
    EXPECT_EQ(line.options.fps, good.fps);
    EXPECT_EQ(line.options.start, good.start);
    EXPECT_EQ(line.options.kind, good.kind);
    EXPECT_EQ(line.options.output, good.output);
    EXPECT_EQ(preRollFrames(line.options), good.preRoll);
    EXPECT_EQ(keptFrames(line.options), good.kept);
    EXPECT_EQ(line.options.level, good.level);
}

// The row names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Forms, GoodCommandLineTest, ::testing::ValuesIn(goodCommandLines),
                         [](const auto& info) { return info.param.name; });

// Help counts after other options and also with no output named. After the double dash the same
// word is an ordinary argument.
TEST(CommandLineTest, HelpIsAnOptionOnlyBeforeTheDoubleDash)
{
    EXPECT_TRUE(parse({"--seconds", "2", "--help", "out.mp4"}).helpWanted);
    EXPECT_TRUE(parse({"-h"}).helpWanted);
    EXPECT_TRUE(parse({"--version"}).versionWanted);
    EXPECT_FALSE(parse({"--", "--help"}).helpWanted);
}

struct BadCommandLine {
    const char* name;
    std::vector<const char*> words;
    // Matched as a substring, so a row may pin just the option's name or a whole phrase with the
    // rejected value quoted.
    const char* says; // in the reason given
};

void PrintTo(const BadCommandLine& line, std::ostream* out)
{
    *out << line.name;
}

// Several rows stand just past a limit, such as 3601 seconds or 1001 fps. TooShortForOneFrame
// passes as a number, but 0.001 s at the default 60 fps is only 0.06 of a frame.
const BadCommandLine badCommandLines[] = {
    {"NegativeSeconds", {"--seconds", "-1", "out.mp4"}, "--seconds"},
    {"ZeroSeconds", {"--seconds", "0", "out.mp4"}, "--seconds"},
    {"SecondsNotANumber", {"--seconds", "ten", "out.mp4"}, "--seconds"},
    {"SecondsWithUnit", {"--seconds=2s", "out.mp4"}, "--seconds"},
    {"SecondsNotFinite", {"--seconds", "inf", "out.mp4"}, "--seconds"},
    {"SecondsOverAnHour", {"--seconds", "3601", "out.mp4"}, "--seconds"},
    {"NegativeFps", {"--fps", "-60", "out.mp4"}, "--fps"},
    {"ZeroFps", {"--fps", "0", "out.mp4"}, "--fps"},
    {"FractionalFps", {"--fps", "29.97", "out.mp4"}, "--fps"},
    {"FpsPastAThousand", {"--fps", "1001", "out.mp4"}, "--fps"},
    {"NegativeStart", {"--start", "-1", "out.mp4"}, "--start"},
    {"LevelZero", {"--level", "0", "out.mp4"}, "the level must be a whole number from 1 to 4, not '0'"},
    {"LevelPastTheDeepest", {"--level=5", "out.mp4"}, "the level must be a whole number from 1 to 4, not '5'"},
    {"LevelFractional", {"--level", "3.5", "out.mp4"}, "from 1 to 4, not '3.5'"},
    {"LevelNegative", {"--level", "-3", "out.mp4"}, "from 1 to 4, not '-3'"},
    {"LevelMissing", {"out.mp4", "--level"}, "from 1 to 4, and none was given"},
    {"LevelAfterASpace", {"--level", " 3", "out.mp4"}, "from 1 to 4, not ' 3'"},
    {"TooShortForOneFrame", {"--seconds", "0.001", "out.mp4"}, "no frame"},
    {"OptionWithoutItsValue", {"out.mp4", "--fps"}, "--fps"},
    {"UnknownOption", {"--speed", "2", "out.mp4"}, "unknown option '--speed'"},
    {"NoOutput", {"--seconds", "1"}, "no OUTPUT"},
    {"TwoOutputs", {"a.mp4", "b.mp4"}, "one OUTPUT only"},
    {"UnknownKindOfOutput", {"out.avi"}, "must end in .mp4 or .gif"},
    {"NothingButAnEnding", {".mp4"}, "must end in .mp4 or .gif"},
    {"FramePatternNotPng", {"f%06d.jpg"}, "must end in .png"},
    {"FramePatternInAFolderName", {"f%06d/x.png"}, "belongs in the file name"},
};

struct BadCommandLineTest : ::testing::TestWithParam<BadCommandLine> {};

TEST_P(BadCommandLineTest, SaysWhatIsWrong)
{
    const CommandLine line = parse(GetParam().words);
    EXPECT_FALSE(line.helpWanted);
    // A bad line accepted by mistake fails here too, because no row's text can be found in an
    // empty error.
    EXPECT_NE(line.error.find(GetParam().says), std::string::npos) << line.error;
}

INSTANTIATE_TEST_SUITE_P(Mistakes, BadCommandLineTest, ::testing::ValuesIn(badCommandLines),
                         [](const auto& info) { return info.param.name; });

} // namespace
