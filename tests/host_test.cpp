// The real demo where it meets the window library: its window, picture, events, stop signal and sound,
// on a virtual X server and a sound server of the test's own. Every SFML the demo builds against runs these.
#include "soundtrack_fixture.h"
#include "tools/anthem/vorbis_file.h"

#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// The window, the picture and the ways it ends

TEST_F(DemoTest, OpensItsWindowShowsThePictureAndEndsOnEscape)
{
    const Window window = launchShowingSponge();
    ASSERT_NE(window, Window(None));
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(x, window, &attributes));
    EXPECT_EQ(attributes.width, 800);
    EXPECT_EQ(attributes.height, 600);
    EXPECT_EQ(attributes.x, 0);
    EXPECT_EQ(attributes.y, 0);

    // once the leading blanks have passed, the text waves along the bottom
    // strip, below the sponge's box and no higher than row 43
    ASSERT_TRUE(waitUntil([&] { return grabScreen(x).countGreen(0, 799, 0, 47) > 0; }, patience));
    for (int look = 0; look < 3; ++look) {
        const Image shown = grabScreen(x);
        EXPECT_GT(shown.countGreen(0, 799, 48, 583), 5000);
        EXPECT_GT(shown.countGreen(0, 799, 0, 43), 0);
        EXPECT_EQ(shown.countGreen(0, 799, 44, 47), 0);
        for (int row = 584; row < 600; ++row)
            for (int col = 0; col < 800; ++col)
                ASSERT_TRUE(shown.isBlack(col, row)) << col << ", " << row;
    }

    // the demo reads no modifiers: Escape with any held ends it too
    const KeySym modifiers[] = {XK_Shift_L, XK_Control_L, XK_Alt_L};
    for (KeySym modifier : modifiers)
        pressKey(x, modifier);
    tapKey(x, XK_Escape);
    for (KeySym modifier : modifiers)
        releaseKey(x, modifier);
    expectExitsWithZero();
    EXPECT_TRUE(waitUntil([&] { return !waitForWindow(x, "Lattice_Spin", 0.0); }, patience)) << "the window stays";
}

TEST_F(DemoTest, CloseRequestEndsItWithStatusZero)
{
    const Window window = launchShowingSponge();
    ASSERT_NE(window, Window(None));
    sendCloseRequest(x, window);
    expectExitsWithZero();
}

// SIGTERM, how desktops and service managers stop a program, ends the demo as
// a close request does: the frame completes, shutdown runs, the status is 0
// and the window goes.
TEST_F(DemoTest, TerminateSignalEndsItLikeACloseRequest)
{
    ASSERT_NE(launchShowingSponge(), Window(None));
    kill(demo, SIGTERM);
    expectExitsWithZero();
    EXPECT_TRUE(waitUntil([&] { return !waitForWindow(x, "Lattice_Spin", 0.0); }, patience)) << "the window stays";
}

// A thousand other keys, mouse moves and a dozen resizes, all queued at once:
// every one is handled, the view ends at the last size, and Escape still works.
TEST_F(DemoTest, AStormOfEventsIsHandledToTheLast)
{
    const Window window = launchShowingSponge();
    ASSERT_NE(window, Window(None));

    const KeySym others[] = {XK_a, XK_Return, XK_space, XK_F1, XK_Tab, XK_Shift_L, XK_9, XK_Left};
    const unsigned sizes[][2] = {{640, 480}, {1, 1},     {800, 600}, {123, 45},  {799, 599}, {2, 600},
                                 {800, 2},   {400, 300}, {1, 600},   {800, 1},   {700, 500}, {800, 300}};
    for (int i = 0; i < 1000; ++i) {
        sendKeyEvent(x, window, others[i % 8], true);
        XTestFakeMotionEvent(x, 0, (i * 37) % 800, (i * 53) % 600, CurrentTime);
        if (i % 84 == 0)
            XResizeWindow(x, window, sizes[i / 84][0], sizes[i / 84][1]);
    }
    XFlush(x);

    // at 800 x 300 the picture is 400 x 300, 200 columns in, with the sponge's box from its row 24
    const ScreenBox lastPicture{200, 600 - 300, 400, 300};
    ASSERT_TRUE(waitUntil([&] { return textFitsThePicture(grabScreen(x), lastPicture, 24); }, patience))
        << "the view did not end at 800 x 300";
    expectStillDrawing();
    tapKey(x, XK_Escape);
    expectExitsWithZero();
}

// ---------------------------------------------------------------------------
// The picture letterboxed into a window the screen's own size, and after a resize

// A screen of 1920 × 1080 has no 800 × 600 mode: the window takes the whole screen.
struct WideScreenTest : DemoTest {
    WideScreenTest()
    {
        screenWidth = 1920;
        screenHeight = 1080;
    }
};

// The picture as it fills a 1920 × 1080 screen: 16:9 at scale 1.8, bars of
// 240 columns; the box's rows 86.4 and 1051.2 round to 86 and 1051.
const ScreenBox widePicture{240, 0, 1440, 1080};
const ScreenBox wideBox{240, 86, 1440, 965};
// and an 800 × 600 window's
const ScreenBox windowPicture{0, 0, 800, 600};
const ScreenBox windowBox{0, 48, 800, 536};

TEST_F(WideScreenTest, ThePictureIsLetterboxedAndFollowsAResize)
{
    const Window window = launch();
    ASSERT_NE(window, Window(None));
    expectComposed(window, 1920, 1080, widePicture, wideBox);
    // taller than 4:3: bars above and below
    resizeWindow(x, window, 600, 800);
    expectComposed(window, 600, 800, {0, 175, 600, 450}, {0, 211, 600, 402});
    tapKey(x, XK_Escape);
    expectExitsWithZero();
}

// True when the pointer, wherever it stands, shows as more than blank pixels.
bool cursorShows(Display* x)
{
    int eventBase = 0, errorBase = 0;
    if (!XFixesQueryExtension(x, &eventBase, &errorBase))
        return false;
    XFixesCursorImage* cursor = XFixesGetCursorImage(x);
    if (!cursor)
        return false;
    bool shows = false;
    for (int i = 0; i < cursor->width * cursor->height; ++i)
        shows = shows || (cursor->pixels[i] >> 24) != 0; // alpha
    XFree(cursor);
    return shows;
}

// F11 from fullscreen gives an 800 × 600 window in the middle of the screen,
// with the cursor; Alt+Enter gives fullscreen again, without it. The picture
// is whole in each: the sponge's display list lives on in every new context.
TEST_F(WideScreenTest, FullscreenAndAWindowTakeTurns)
{
    Window window = launchShowingSponge();
    ASSERT_NE(window, Window(None));
    expectComposed(window, 1920, 1080, widePicture, wideBox);
    EXPECT_FALSE(cursorShows(x)) << "in fullscreen";

    tapKey(x, XK_F11);
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::optional<Window> now = waitForWindow(x, "Lattice_Spin", 0.0);
            XWindowAttributes attributes{};
            return now && XGetWindowAttributes(x, *now, &attributes) && attributes.width == 800 &&
                   (window = *now, true);
        },
        patience))
        << "no 800 x 600 window after F11";
    expectComposed(window, 800, 600, windowPicture, windowBox);
    EXPECT_EQ(onScreen(window, windowPicture, windowBox).first.x, 560) << "not in the middle";
    EXPECT_TRUE(cursorShows(x)) << "in a window";

    pressKey(x, XK_Alt_L);
    tapKey(x, XK_Return);
    releaseKey(x, XK_Alt_L);
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::optional<Window> now = waitForWindow(x, "Lattice_Spin", 0.0);
            XWindowAttributes attributes{};
            return now && XGetWindowAttributes(x, *now, &attributes) && attributes.width == 1920 &&
                   (window = *now, true);
        },
        patience))
        << "not fullscreen after Alt+Enter";
    expectComposed(window, 1920, 1080, widePicture, wideBox);
    EXPECT_FALSE(cursorShows(x)) << "in fullscreen again";

    tapKey(x, XK_Escape);
    expectExitsWithZero();
}

// A window of the size asked for, in the middle of the screen, letterboxed.
TEST_F(WideScreenTest, AWindowOfAGivenSize)
{
    arguments = {"--window=640x360"};
    const Window window = launch();
    ASSERT_NE(window, Window(None));
    // 16:9: the picture 480 wide, 80 columns in; the box's rows 28.8 and 350.4 round to 29 and 350
    expectComposed(window, 640, 360, {80, 0, 480, 360}, {80, 29, 480, 321});
    tapKey(x, XK_Escape);
    expectExitsWithZero();
}

// The desktop's own size, with the screen's mode left as it is: on a 5:4
// screen, bars of 32 rows above and below the picture.
struct FiveByFourScreenTest : DemoTest {
    FiveByFourScreenTest()
    {
        screenWidth = 1280;
        screenHeight = 1024;
    }
};

TEST_F(FiveByFourScreenTest, TheDesktopsOwnModeLetterboxed)
{
    arguments = {"--desktop"};
    const Window window = launch();
    ASSERT_NE(window, Window(None));
    expectComposed(window, 1280, 1024, {0, 32, 1280, 960}, {0, 109, 1280, 857});
    tapKey(x, XK_Escape);
    expectExitsWithZero();
    // the screen, asked afresh, is still the size it was
    XWindowAttributes root{};
    ASSERT_TRUE(XGetWindowAttributes(x, DefaultRootWindow(x), &root));
    EXPECT_EQ(root.width, 1280);
    EXPECT_EQ(root.height, 1024);
}

// ---------------------------------------------------------------------------
// The soundtrack, heard

TEST_F(SoundtrackTest, PlaysAnthemOggFromItsStart)
{
    fs::copy_file(ANTHEM_OGG, folder + "/anthem.ogg");
    Samples played;
    ASSERT_NO_FATAL_FAILURE(playAndRecord(5.5, played));
    const Samples anthem = decodeOgg(ANTHEM_OGG);
    ASSERT_GE(anthem.size(), frames(30.0));

    // The piece begins at the first sound and plays on at its own rate, to
    // within two frames.
    const AnthemHeard heard = hearAnthemOpening(played, anthem);
    ASSERT_EQ(heard.halfSeconds.size(), 6u) << "nothing was heard";
    for (const PlaceHeard& half : heard.halfSeconds) {
        EXPECT_GT(half.score, 0.9);
        EXPECT_LE(std::labs(half.offBy), 2);
    }
    EXPECT_LT(heard.unplayed.score, 0.5);
}

TEST_F(SoundtrackTest, StartsAShortSoundtrackOverAgainAndAgain)
{
    const std::string fixture = folder + "/anthem.ogg";
    writeOggVorbis(fixture, toneBurst(), toneBurst());
    const Samples decoded = decodeOgg(fixture);
    ASSERT_EQ(decoded.size(), kRate) << "the fixture is not the one second it was made";

    Samples captured;
    ASSERT_NO_FATAL_FAILURE(playAndRecord(5.0, captured));
    const float peak = peakOf(captured);
    ASSERT_GT(peak, 0.05f) << "nothing was heard";

    const std::vector<std::size_t> onsets = burstOnsets(captured, 0.1f * peak);
    ASSERT_GE(onsets.size(), 4u) << "fewer than three repeats";
    for (std::size_t i = 1; i < onsets.size(); ++i) {
        std::cout << "burst " << i << " starts " << onsets[i] - onsets[i - 1] << " frames after the one before\n";
        // the loop neither drops nor adds frames at the seam
        EXPECT_NEAR(double(onsets[i] - onsets[i - 1]), double(decoded.size()), 2.0) << "burst " << i;
    }
    // and it keeps on coming round up to the end of the capture
    EXPECT_GE(onsets.back() + 2 * decoded.size(), captured.size());
    const Match tone = bestMatch(captured, stretch(decoded, 0.0, 0.3));
    std::cout << std::fixed << std::setprecision(4) << "the fixture's burst found with a score of " << tone.score
              << "\n";
    EXPECT_GT(tone.score, 0.9);
}

// ---------------------------------------------------------------------------
// Soundtracks the demo cannot play: it runs on, silent, and still ends on Escape

struct BadSoundtrack {
    const char* name;
    void (*put)(const std::string& path); // writes the soundtrack in place
    bool withDevice;                      // false: no sound server and no sound card, so no audio device
};

const BadSoundtrack badSoundtracks[] = {
    // the library would spin for ever on a folder and block for ever on a pipe
    {"ADirectory", [](const std::string& path) { fs::create_directory(path); }, true},
    // only made, never opened here: a reader would wait for a writer for ever
    {"ANamedPipe", [](const std::string& path) { mkfifo(path.c_str(), 0644); }, true},
    // the library's decoder turns it down
    {"RandomBytes", [](const std::string& path) { writeFile(path, randomBytes(64 * 1024, 1)); }, true},
    // the real soundtrack, with nothing to play it on
    {"NoAudioDevice", [](const std::string& path) { fs::copy_file(ANTHEM_OGG, path); }, false},
};

void PrintTo(const BadSoundtrack& bad, std::ostream* out)
{
    *out << bad.name;
}

struct BadSoundtrackTest : SoundtrackTest, ::testing::WithParamInterface<BadSoundtrack> {};

TEST_P(BadSoundtrackTest, RunsSilentAndEndsOnEscape)
{
    const BadSoundtrack& bad = GetParam();
    bad.put(folder + "/anthem.ogg");
    const Window window = bad.withDevice ? launchOnServer() : waitForSponge(launchWithAudio(std::nullopt));
    ASSERT_NE(window, Window(None));

    // A stream that failed would complain again and again. Whatever the
    // libraries say once at start-up is said by the tenth frame; twenty frames
    // later standard error has not grown.
    const std::string errors = folder + "/stderr.txt";
    for (int frame = 0; frame < 10; ++frame)
        ASSERT_NO_FATAL_FAILURE(expectStillDrawing());
    const auto saidAtStart = fs::file_size(errors);
    for (int frame = 0; frame < 20; ++frame)
        ASSERT_NO_FATAL_FAILURE(expectStillDrawing());
    std::cout << bad.name << ": " << saidAtStart << " bytes of standard error at start-up\n";
    EXPECT_EQ(fs::file_size(errors), saidAtStart) << readFile(errors).substr(0, 2000);
    if (bad.withDevice) {
        EXPECT_TRUE(hasPlaybackStream(server)) << "the demo holds no stream on the sound server";
    }

    tapKey(x, XK_Escape);
    ASSERT_NO_FATAL_FAILURE(expectExitsWithZero());

    if (!bad.withDevice) {
        // the library says once that there is no device, and the music never
        // makes it complain about calls on no device
        EXPECT_EQ(readFile(folder + "/stderr.txt").find("OpenAL call failed"), std::string::npos);
        return;
    }
    const Samples heard = recordedMono(recording);
    ASSERT_GE(heard.size(), frames(1.0)) << "the sound server did not run";
    EXPECT_EQ(peakOf(heard), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Soundtracks, BadSoundtrackTest, ::testing::ValuesIn(badSoundtracks),
                         [](const ::testing::TestParamInfo<BadSoundtrack>& info) { return info.param.name; });

} // namespace
