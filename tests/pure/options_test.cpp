// The demo's command line as read: the stages, the sound, the level, screensavers' arguments and the mistakes a
// user may make.
#include "app/options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// One command line the demo accepts, with the options it must yield. The members are filled by
// position, so a row that gives a level must also spell out showFrameRate before it, and the last
// three may be left off when their defaults hold.
struct GoodLine {
    const char* name;
    // The words after the program's name; an empty list is the demo started with no arguments.
    std::vector<std::string> words;
    const char* screensaverWindow; // XSCREENSAVER_WINDOW, or null
    Stage stage;
    // Differs from `stage` when the demo starts in a window: "--desktop --window=640x480" gives
    // Stage::window here with Stage::desktop kept for the switch to full screen.
    Stage fullscreenKind;
    unsigned width, height;
    // 0 in each row whose stage is not Stage::hosted.
    unsigned long hostWindow;
    // On unless muted when the demo has a stage of its own; a hosted stage turns it round, silent
    // unless --sound is given.
    bool sound;
    bool showFrameRate = false;
    // Taken from the demo's own constant, so rows that type no level follow a change of the
    // default.
    int level = demoLevel;
    bool singleList = false;
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as GoodLine.
// Without it a failing row would be shown as raw bytes.
void PrintTo(const GoodLine& line, std::ostream* out)
{
    *out << line.name;
}

// Each name becomes the end of a test's name, so it must be unique in the table and hold only
// letters and digits. WindowIdJoined sets the variable to "5" and still expects 77: the variable
// counts only when a root option asks for it.
const GoodLine goodLines[] = {
    {"Nothing", {}, nullptr, Stage::fullscreen, Stage::fullscreen, 800, 600, 0, true},
    {"Desktop", {"--desktop"}, nullptr, Stage::desktop, Stage::desktop, 800, 600, 0, true},
    {"Window", {"--window"}, nullptr, Stage::window, Stage::fullscreen, 800, 600, 0, true},
    {"WindowOfASize", {"--window=1024x768", "--mute"}, nullptr, Stage::window, Stage::fullscreen, 1024, 768, 0, false},
    // a window first, the desktop's own mode on F11
    {"WindowThenDesktop", {"--desktop", "--window=640x480"}, nullptr, Stage::window, Stage::desktop, 640, 480, 0,
     true},
    {"RootDecimal", {"-root"}, "12345", Stage::hosted, Stage::fullscreen, 800, 600, 12345, false},
    // a host that adds its own -root to the one it was told to give
    {"RootTwice", {"--root", "-root"}, "12345", Stage::hosted, Stage::fullscreen, 800, 600, 12345, false},
    {"RootHexadecimal", {"--root", "--sound"}, "0x2a00007", Stage::hosted, Stage::fullscreen, 800, 600, 0x2a00007,
     true},
    {"WindowIdSpaced", {"--window-id", "0x400001"}, nullptr, Stage::hosted, Stage::fullscreen, 800, 600, 0x400001,
     false},
    {"WindowIdJoined", {"--window-id=77"}, "5", Stage::hosted, Stage::fullscreen, 800, 600, 77, false},
    {"MutedScreensaverStaysSilent", {"--window-id", "9", "--mute"}, nullptr, Stage::hosted, Stage::fullscreen, 800,
     600, 9, false},
    // the frame rate as people ask for it, and as xscreensaver hands it on
    {"FrameRate", {"--fps"}, nullptr, Stage::fullscreen, Stage::fullscreen, 800, 600, 0, true, true},
    {"ScreensaverFrameRate", {"-root", "-fps"}, "7", Stage::hosted, Stage::fullscreen, 800, 600, 7, false, true},
    // the sponge's level, typed either way, and as xscreensaver hands it on
    {"Level", {"--level", "1"}, nullptr, Stage::fullscreen, Stage::fullscreen, 800, 600, 0, true, false, 1},
    {"LevelJoined", {"--window", "--level=4"}, nullptr, Stage::window, Stage::fullscreen, 800, 600, 0, true, false,
     4},
    {"ScreensaverLevel", {"-root", "-level", "2"}, "7", Stage::hosted, Stage::fullscreen, 800, 600, 7, false, false,
     2},
    // the reference drawing
    {"SingleList", {"--single-list", "--level", "4"}, nullptr, Stage::fullscreen, Stage::fullscreen, 800, 600, 0, true,
     false, 4, true},
};

struct GoodLineTest : ::testing::TestWithParam<GoodLine> {};

TEST_P(GoodLineTest, ReadsWhatWasTyped)
{
    const GoodLine& good = GetParam();
    // The variable's value is handed over as an argument, so no row has to change the environment
    // of the test process.
    const DemoCommandLine line = parseDemoCommandLine(good.words, good.screensaverWindow);
    // Fatal, so a refused line reports its error alone and not a string of mismatched options
    // after it.
    ASSERT_EQ(line.error, "");
    EXPECT_FALSE(line.helpWanted);
    EXPECT_FALSE(line.versionWanted);
    EXPECT_EQ(line.options.stage, good.stage);
    EXPECT_EQ(line.options.fullscreenKind, good.fullscreenKind);
    EXPECT_EQ(line.options.width, good.width);
    EXPECT_EQ(line.options.height, good.height);
    EXPECT_EQ(line.options.hostWindow, good.hostWindow);
    EXPECT_EQ(line.options.sound, good.sound);
    EXPECT_EQ(line.options.showFrameRate, good.showFrameRate);
    EXPECT_EQ(line.options.level, good.level);
    EXPECT_EQ(line.options.singleList, good.singleList);
    // These two belong to a Windows screensaver's arguments; no line read by this parser may set
    // them, not even a hosted one.
    EXPECT_FALSE(line.options.endsOnInput);
    EXPECT_FALSE(line.options.nothingToSet);
}

// The lambda names the tests after their rows, as in
// Forms/GoodLineTest.ReadsWhatWasTyped/RootDecimal, where GoogleTest would otherwise number them.
INSTANTIATE_TEST_SUITE_P(Forms, GoodLineTest, ::testing::ValuesIn(goodLines),
                         [](const auto& info) { return info.param.name; });

// Help is found after another option too, and asking for the version must not count as asking for
// help.
TEST(DemoCommandLineTest, AsksForHelpOrTheVersion)
{
    EXPECT_TRUE(parseDemoCommandLine({"--help"}, nullptr).helpWanted);
    EXPECT_TRUE(parseDemoCommandLine({"--mute", "-h"}, nullptr).helpWanted);
    EXPECT_TRUE(parseDemoCommandLine({"--version"}, nullptr).versionWanted);
    EXPECT_FALSE(parseDemoCommandLine({"--version"}, nullptr).helpWanted);
}

struct BadLine {
    const char* name;
    std::vector<std::string> words;
    const char* screensaverWindow;
    // A part of the expected message, not the whole, so the words around it can change without
    // touching the row.
    const char* says;
};

void PrintTo(const BadLine& line, std::ostream* out)
{
    *out << line.name;
}

// In SizeOfZero "0x600" is a width of 0 and a height of 600, not a hexadecimal number. The signed
// and spaced values are here because C's number parsing would take them: strtoul skips blanks,
// accepts "+2" and wraps "-5" to a huge id. LevelJoinedEmpty shows that an empty joined value does
// not borrow the next word. The range 1 to 4 is written out, so a change to the levels has to be
// made here too.
const BadLine badLines[] = {
    {"UnknownOption", {"--fullscreen"}, nullptr, "unknown option '--fullscreen'"},
    {"StrayArgument", {"anthem.ogg"}, nullptr, "'anthem.ogg' is not an option"},
    {"SizeWithoutHeight", {"--window=800"}, nullptr, "--window= takes a size"},
    {"SizeOfZero", {"--window=0x600"}, nullptr, "--window= takes a size"},
    {"SizeTooLarge", {"--window=800x20000"}, nullptr, "--window= takes a size"},
    {"SizeNotANumber", {"--window=widexhigh"}, nullptr, "--window= takes a size"},
    {"RootWithoutItsWindow", {"-root"}, nullptr, "XSCREENSAVER_WINDOW names, and it is not set"},
    {"RootWithAWordForItsWindow", {"--root"}, "screen", "XSCREENSAVER_WINDOW must be a window id"},
    {"WindowIdMissing", {"--window-id"}, nullptr, "--window-id takes a window id"},
    {"WindowIdZero", {"--window-id", "0"}, nullptr, "--window-id takes a window id"},
    {"WindowIdWithGarbage", {"--window-id", "12ab"}, nullptr, "--window-id takes a window id"},
    {"WindowIdNegative", {"--window-id=-5"}, nullptr, "--window-id takes a window id"},
    {"WindowIdHexadecimalNegative", {"--window-id", "0x-5"}, nullptr, "--window-id takes a window id"},
    {"TwoWindowsToDrawInto", {"--root", "--window-id", "5"}, "6", "one window to draw into"},
    {"TwoWindowIds", {"--window-id", "5", "--window-id=6"}, nullptr, "one window to draw into"},
    {"HostedAndAWindowOfItsOwn", {"--window-id", "5", "--window"}, nullptr, "draw into a window they are given"},
    {"LevelZero", {"--level", "0"}, nullptr, "the level must be a whole number from 1 to 4, not '0'"},
    {"LevelPastTheDeepest", {"-root", "-level", "5"}, "7", "the level must be a whole number from 1 to 4, not '5'"},
    {"LevelFractional", {"--level=2.5"}, nullptr, "from 1 to 4, not '2.5'"},
    {"LevelSigned", {"--level", "+2"}, nullptr, "from 1 to 4, not '+2'"},
    {"LevelAfterASpace", {"--level", " 3"}, nullptr, "from 1 to 4, not ' 3'"},
    {"LevelInWords", {"--level", "deep"}, nullptr, "from 1 to 4, not 'deep'"},
    {"LevelMissing", {"--mute", "--level"}, nullptr, "from 1 to 4, and none was given"},
    {"LevelJoinedEmpty", {"--level=", "3"}, nullptr, "from 1 to 4, and none was given"},
};

struct BadLineTest : ::testing::TestWithParam<BadLine> {};

TEST_P(BadLineTest, SaysWhatIsWrong)
{
    const DemoCommandLine line = parseDemoCommandLine(GetParam().words, GetParam().screensaverWindow);
    // No `says` is empty, so a line that is wrongly accepted, with an empty error, fails here as
    // well.
    EXPECT_NE(line.error.find(GetParam().says), std::string::npos) << line.error;
}

INSTANTIATE_TEST_SUITE_P(Mistakes, BadLineTest, ::testing::ValuesIn(badLines),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// A Windows screensaver's arguments

struct ScreensaverLine {
    const char* name;
    std::vector<std::string> words;
    Stage stage;
    // Stays 0 for "/c:4321": the number after /c is not taken as a window to draw into.
    unsigned long hostWindow;
    // True only for the full show; a preview in a host's window must not end on input.
    bool endsOnInput;
    // True for /c and for no argument at all, where `stage` just keeps its default.
    bool nothingToSet;
};

void PrintTo(const ScreensaverLine& line, std::ostream* out)
{
    *out << line.name;
}

// The letter may be in either case, and the preview's window id may follow as its own word or
// after a colon.
const ScreensaverLine screensaverLines[] = {
    {"Show", {"/s"}, Stage::desktop, 0, true, false},
    {"ShowUpperCase", {"/S"}, Stage::desktop, 0, true, false},
    {"PreviewSpaced", {"/p", "1234"}, Stage::hosted, 1234, false, false},
    {"PreviewAfterAColon", {"/P:5678"}, Stage::hosted, 5678, false, false},
    {"Settings", {"/c"}, Stage::fullscreen, 0, false, true},
    {"SettingsForAParent", {"/c:4321"}, Stage::fullscreen, 0, false, true},
    {"NoArgumentAsksForSettings", {}, Stage::fullscreen, 0, false, true},
};

struct ScreensaverLineTest : ::testing::TestWithParam<ScreensaverLine> {};

TEST_P(ScreensaverLineTest, ReadsWhatWindowsSends)
{
    const ScreensaverLine& good = GetParam();
    // Unlike the demo's own parser, this one gets no window variable: a preview's window comes
    // from the words alone.
    const DemoCommandLine line = parseScreensaverCommandLine(good.words);
    ASSERT_EQ(line.error, "");
    EXPECT_EQ(line.options.stage, good.stage);
    EXPECT_EQ(line.options.hostWindow, good.hostWindow);
    EXPECT_EQ(line.options.endsOnInput, good.endsOnInput);
    EXPECT_EQ(line.options.nothingToSet, good.nothingToSet);
    EXPECT_FALSE(line.options.sound) << "a screensaver is silent";
    EXPECT_EQ(line.options.level, demoLevel) << "Windows has no settings to choose another";
}

INSTANTIATE_TEST_SUITE_P(Arguments, ScreensaverLineTest, ::testing::ValuesIn(screensaverLines),
                         [](const auto& info) { return info.param.name; });

// "/p" needs a window id and "window" is not one, "/save" must not pass for "/s" by its first
// letter, and "--help" belongs to the other parser.
TEST(ScreensaverCommandLineTest, RefusesWhatWindowsNeverSends)
{
    // The outer type is written out because a range-for cannot deduce one from nested braces. Each
    // list needs a first word, as the failure message reads words[0]; the empty list is a valid
    // request for settings anyway.
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"/p"}, {"/p", "window"}, {"/x"}, {"/save"}, {"--help"}}) {
        EXPECT_NE(parseScreensaverCommandLine(words).error, "") << words[0];
    }
}

} // namespace
