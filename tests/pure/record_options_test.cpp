// The recorder's command line as read, for the forms a user may type and the mistakes a user may make.
#include "record/options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Puts a program name in front of the words, because the parser gets its arguments as main would,
// with the name at index 0. The pointer array is gone once the call returns, but the words in
// these tests are string literals, which live as long as the program. No null pointer follows the
// last entry, so the count passed is what marks the end.
CommandLine parse(const std::vector<const char*>& words)
{
    std::vector<const char*> argv = {"lattice_record"};
    argv.insert(argv.end(), words.begin(), words.end());
    return parseCommandLine(int(argv.size()), argv.data());
}

// One accepted command line and what must be read from it. The last three fields have defaults, so
// a row that types neither a level nor a size can leave them out.
struct GoodCommandLine {
    const char* name;
    std::vector<const char*> words; // after the program's name
    double seconds;
    int fps;
    double start;
    OutputKind kind;
    const char* output;
    // Start times rate: JoinedValues starts at 3 s and 20 frames a second, so 60 frames come
    // before the kept ones.
    long preRoll;
    // Seconds times rate: SpacedValues asks for 2.5 s at 30 frames a second, so 75.
    long kept;
    // Fields are filled in order, so a row that gives a size has to write out the level before it.
    // Those rows say 3 without typing --level, which ties them to the parser's default: change
    // that default and they fail.
    int level = demoLevel;
    const char* size = "800x600";
    bool sizeAsked = false;
};

// GoogleTest finds this by the argument's type and prints the row's name in its messages, where it
// would otherwise dump the struct's bytes.
void PrintTo(const GoodCommandLine& line, std::ostream* out)
{
    *out << line.name;
}

// The names become parts of test names, so each must be unique in its table and hold no spaces or
// punctuation.
const GoodCommandLine goodCommandLines[] = {
    {"Defaults", {"out.mp4"}, 10.0, 60, 0.0, OutputKind::mp4, "out.mp4", 0, 600},
    {"SpacedValues", {"--seconds", "2.5", "--fps", "30", "clip.gif"}, 2.5, 30, 0.0, OutputKind::gif, "clip.gif", 0, 75},
    {"JoinedValues", {"--start=3", "--fps=20", "--seconds=4", "d/f%06d.png"}, 4.0, 20, 3.0, OutputKind::pngSequence,
     "d/f%06d.png", 60, 80},
    {"OutputAfterDoubleDash", {"--", "-x.mp4"}, 10.0, 60, 0.0, OutputKind::mp4, "-x.mp4", 0, 600},
    {"OptionsAfterOutput", {"x.gif", "--fps", "50"}, 10.0, 50, 0.0, OutputKind::gif, "x.gif", 0, 500},
    {"Level", {"--level", "4", "deep.mp4"}, 10.0, 60, 0.0, OutputKind::mp4, "deep.mp4", 0, 600, 4},
    {"LevelJoined", {"--level=1", "f%06d.png"}, 10.0, 60, 0.0, OutputKind::pngSequence, "f%06d.png", 0, 600, 1},
    {"Size", {"--size", "3840x2160", "4k.mp4"}, 10.0, 60, 0.0, OutputKind::mp4, "4k.mp4", 0, 600, 3, "3840x2160",
     true},
    {"SizeUpright", {"--size=1080x1920", "phone.mp4"}, 10.0, 60, 0.0, OutputKind::mp4, "phone.mp4", 0, 600, 3,
     "1080x1920", true},
    // the design size asked for is a GIF of that size, not halved
    {"SizeOfTheDesign", {"--size", "800x600", "big.gif"}, 10.0, 60, 0.0, OutputKind::gif, "big.gif", 0, 600, 3,
     "800x600", true},
    // only H.264 needs even sides
    {"SizeOddForFrames", {"--size", "1x1", "f%06d.png"}, 10.0, 60, 0.0, OutputKind::pngSequence, "f%06d.png", 0, 600,
     3, "1x1", true},
    {"SizeOddForAGif", {"--size", "401x301", "odd.gif"}, 10.0, 60, 0.0, OutputKind::gif, "odd.gif", 0, 600, 3,
     "401x301", true},
    // past H.264's side, and past what the software rasteriser draws, which only a context can tell
    {"SizeWideForFrames", {"--size", "16386x16", "f%06d.png"}, 10.0, 60, 0.0, OutputKind::pngSequence, "f%06d.png", 0,
     600, 3, "16386x16", true},
    // as large as ffmpeg takes a frame
    {"SizeLargest", {"--size", "16384x16128", "f%06d.png"}, 10.0, 60, 0.0, OutputKind::pngSequence, "f%06d.png", 0,
     600, 3, "16384x16128", true},
};

struct GoodCommandLineTest : ::testing::TestWithParam<GoodCommandLine> {};

// The checks on single options make sense only for a line that was accepted, so a refusal stops
// the test at once and shows its reason.
TEST_P(GoodCommandLineTest, ReadsWhatWasTyped)
{
    const GoodCommandLine& good = GetParam();
    const CommandLine line = parse(good.words);
    ASSERT_EQ(line.error, "");
    EXPECT_FALSE(line.helpWanted);
    // Exact equality works for these doubles because the values typed, such as 2.5, have an exact
    // binary form. A row with 0.1 would depend on how the text is rounded.
    EXPECT_EQ(line.options.seconds, good.seconds);
    EXPECT_EQ(line.options.fps, good.fps);
    EXPECT_EQ(line.options.start, good.start);
    EXPECT_EQ(line.options.kind, good.kind);
    EXPECT_EQ(line.options.output, good.output);
    EXPECT_EQ(preRollFrames(line.options), good.preRoll);
    EXPECT_EQ(keptFrames(line.options), good.kept);
    EXPECT_EQ(line.options.level, good.level);
    EXPECT_EQ(std::to_string(line.options.width) + "x" + std::to_string(line.options.height), good.size);
    // Defaults and SizeOfTheDesign both end up at 800x600, and only this flag tells the typed size
    // from the one left alone.
    EXPECT_EQ(line.options.sizeAsked, good.sizeAsked);
}

INSTANTIATE_TEST_SUITE_P(Forms, GoodCommandLineTest, ::testing::ValuesIn(goodCommandLines),
                         [](const auto& info) { return info.param.name; });

// Only the flags are checked here, not the error, since some of these lines name no output. After
// the double dash, --help is a plain word, just as -x.mp4 is in the table above.
TEST(CommandLineTest, HelpIsAnOptionOnlyBeforeTheDoubleDash)
{
    EXPECT_TRUE(parse({"--seconds", "2", "--help", "out.mp4"}).helpWanted);
    EXPECT_TRUE(parse({"-h"}).helpWanted);
    EXPECT_TRUE(parse({"--version"}).versionWanted);
    EXPECT_FALSE(parse({"--", "--help"}).helpWanted);
}

// A command line that must be refused. The text is only searched for within the reason, so a short
// entry pins the option at fault and a long one pins the wording too.
struct BadCommandLine {
    const char* name;
    std::vector<const char*> words;
    const char* says; // in the reason given
};

void PrintTo(const BadCommandLine& line, std::ostream* out)
{
    *out << line.name;
}

// Many rows sit just past a limit, so that the neighbouring value is the last one allowed.
// 16384x16130 is two rows of pixels above the 16384x16128 accepted earlier. 16386x16 passes for
// PNG frames but not for an .mp4, and as both its sides are even, only the side limit can refuse
// it. TooShortForOneFrame comes to 0.001 × 60 = 0.06 of a frame at the default rate.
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
    {"SizeMissing", {"out.mp4", "--size"}, "--size takes WIDTHxHEIGHT, such as 1920x1080, each side from 1 to 65535, "
                                           "and none was given"},
    {"SizeOneSide", {"--size", "1920", "out.mp4"}, "--size takes WIDTHxHEIGHT"},
    {"SizeWithoutHeight", {"--size=1920x", "out.mp4"}, "--size takes WIDTHxHEIGHT"},
    {"SizeOfZero", {"--size", "0x600", "out.mp4"}, "--size takes WIDTHxHEIGHT"},
    {"SizeNegative", {"--size", "-800x600", "out.mp4"}, "--size takes WIDTHxHEIGHT"},
    {"SizeWithCapitalX", {"--size", "1920X1080", "out.mp4"}, "not '1920X1080'"},
    {"SizeWithSpaces", {"--size", "1920 x 1080", "out.mp4"}, "not '1920 x 1080'"},
    {"SizeWithAUnit", {"--size", "1920x1080px", "out.mp4"}, "--size takes WIDTHxHEIGHT"},
    {"SizePastAGifsSide", {"--size", "65536x16", "f%06d.png"}, "each side from 1 to 65535, not '65536x16'"},
    {"SizePastH264sSide", {"--size", "16386x16", "out.mp4"}, "an .mp4 takes a --size of sides up to 16384, H.264's "
                                                            "largest; not 16386x16"},
    {"SizeOddForH264", {"--size", "1921x1080", "out.mp4"}, "an .mp4 takes a --size of even sides, as H.264's "
                                                          "yuv420p keeps one colour to each 2 x 2 pixels; not 1921x1080"},
    {"SizeOddHighForH264", {"--size", "1080x1081", "out.mp4"}, "even sides"},
    {"SizePastFfmpegsFrame", {"--size", "16384x16130", "f%06d.png"}, "--size 16384x16130 is more pixels than ffmpeg "
                                                                    "takes in one frame"},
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
    // An accepted line fails here as well: its error would be empty, and no row's text can be
    // found in an empty string. An empty text in a row would match anything and test nothing.
    EXPECT_NE(line.error.find(GetParam().says), std::string::npos) << line.error;
}

INSTANTIATE_TEST_SUITE_P(Mistakes, BadCommandLineTest, ::testing::ValuesIn(badCommandLines),
                         [](const auto& info) { return info.param.name; });

// A size is refused where the offscreen context draws less, as a GL with a
// smaller viewport than the software rasteriser's would.
struct ContextSize {
    const char* name;
    const char* size;
    int largestWidth;
    int largestHeight;
    const char* says; // empty: drawn
};

void PrintTo(const ContextSize& row, std::ostream* out)
{
    *out << row.name;
}

// One row lands exactly on the limit, which is still drawn. The last two each break one side only,
// and HigherThanTheLimit has unequal limits, so swapping width and height would let 2160x8192
// through and fail the test.
const ContextSize contextSizes[] = {
    {"DesignSize", "800x600", 800, 600, ""},
    {"FourK", "3840x2160", 16384, 16384, ""},
    {"AtTheLimit", "4096x4096", 4096, 4096, ""},
    {"WiderThanTheLimit", "4098x2160", 4096, 4096,
     "--size 4098x2160 is more than this OpenGL draws offscreen: at most 4096x4096"},
    {"HigherThanTheLimit", "2160x8192", 8192, 4096,
     "--size 2160x8192 is more than this OpenGL draws offscreen: at most 8192x4096"},
};

struct ContextSizeTest : ::testing::TestWithParam<ContextSize> {};

TEST_P(ContextSizeTest, IsRefusedPastTheContextsLargestDrawing)
{
    const ContextSize& row = GetParam();
    // The size must first pass the parser, which knows nothing of the context's limits. PNG frames
    // keep H.264's own rules on sides out of the result.
    const CommandLine line = parse({"--size", row.size, "f%06d.png"});
    ASSERT_EQ(line.error, "");
    // The whole reason is compared here, not a part of it, so a size that fits must give an empty
    // one.
    EXPECT_EQ(sizeBeyondContext(line.options, row.largestWidth, row.largestHeight), row.says);
}

INSTANTIATE_TEST_SUITE_P(Limits, ContextSizeTest, ::testing::ValuesIn(contextSizes),
                         [](const auto& info) { return info.param.name; });

} // namespace
