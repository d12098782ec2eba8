// The real demo where it meets the window library: its window, picture, events, stop signal and
// modes, on a virtual X server of the test's own. Every SFML the demo builds against runs these.
#include "tests/support/demo_fixture.h"

#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>
#include <signal.h>

#include <iostream>
#include <optional>

namespace {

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

    // once the leading blanks have passed, the text waves along its strip
    expectComposed(window, 800, 600);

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

    const KeySym others[] = {XK_a, XK_Return, XK_b, XK_F1, XK_Tab, XK_Shift_L, XK_9, XK_Left};
    const unsigned sizes[][2] = {{640, 480}, {1, 1},     {800, 600}, {123, 45},  {799, 599}, {2, 600},
                                 {800, 2},   {400, 300}, {1, 600},   {800, 1},   {700, 500}, {800, 300}};
    for (int i = 0; i < 1000; ++i) {
        sendKeyEvent(x, window, others[i % 8], true);
        XTestFakeMotionEvent(x, 0, (i * 37) % 800, (i * 53) % 600, CurrentTime);
        if (i % 84 == 0)
            XResizeWindow(x, window, sizes[i / 84][0], sizes[i / 84][1]);
    }
    XFlush(x);

    ASSERT_NO_FATAL_FAILURE(expectComposed(window, 800, 300)) << "the view did not end at 800 x 300";
    expectStillDrawing();
    tapKey(x, XK_Escape);
    expectExitsWithZero();
}

// ---------------------------------------------------------------------------
// Seen and unseen, and the frame-rate readout

// The processor time the demo uses over `seconds` of the wall clock, as a
// share of one core.
double shareOfACore(pid_t demo, double seconds)
{
    const double startedAt = steadySeconds(), usedBefore = processorSeconds(demo);
    waitUntil([] { return false; }, seconds);
    return (processorSeconds(demo) - usedBefore) / secondsSince(startedAt);
}

// Unmapped, as a window manager hides a window it minimises, the demo draws
// nothing and waits, using next to no processor time; mapped again, it draws
// at once.
TEST_F(DemoTest, RestsWhileItsWindowIsUnmapped)
{
    const Window window = launchShowingSponge();
    ASSERT_NE(window, Window(None));
    const double shown = shareOfACore(demo, 2.0);

    XUnmapWindow(x, window);
    XFlush(x);
    ASSERT_TRUE(waitUntil([&] { return !spongeShows(); }, patience)) << "the window stays on the screen";
    // the frame it was drawing as the window went may still be on its way
    double unseen = 1.0;
    EXPECT_TRUE(waitUntil([&] { return (unseen = shareOfACore(demo, 4.0)) < 0.05; }, patience))
        << "unmapped, it still uses " << 100.0 * unseen << " % of a core";
    std::cout << "the demo used " << 100.0 * shown << " % of a core shown and " << 100.0 * unseen
              << " % over four seconds unmapped\n";

    XMapWindow(x, window);
    XFlush(x);
    ASSERT_TRUE(waitUntil([&] { return spongeShows(); }, patience)) << "mapped again, it draws nothing";
    expectStillDrawing();
    tapKey(x, XK_Escape);
    expectExitsWithZero();
}

// With --fps the band above the sponge's box, black without it, shows the
// frames a second at its left, in the demo's own green lines.
TEST_F(DemoTest, ShowsTheFrameRateAboveThePictureWhenAsked)
{
    arguments = {"--fps"};
    ASSERT_NE(launchShowingSponge(), Window(None));
    const PixelBox band = readoutBoxIn(pictureRegion(800, 600));
    ASSERT_TRUE(waitUntil([&] { return grabScreen(x).countGreen(0, 799, band.y, 599) > 100; }, patience))
        << "no readout in the band";
    const Image shown = grabScreen(x);
    EXPECT_EQ(shown.countGreen(400, 799, band.y, 599), 0) << "beyond the band's left half";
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

TEST_F(WideScreenTest, ThePictureIsLetterboxedAndFollowsAResize)
{
    const Window window = launch();
    ASSERT_NE(window, Window(None));
    expectComposed(window, 1920, 1080);
    // taller than 4:3: bars above and below
    resizeWindow(x, window, 600, 800);
    expectComposed(window, 600, 800);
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
    expectComposed(window, 1920, 1080);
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
    expectComposed(window, 800, 600);
    EXPECT_EQ(pictureOnScreen(window).x, (1920 - 800) / 2) << "not in the middle";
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
    expectComposed(window, 1920, 1080);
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
    expectComposed(window, 640, 360);
    tapKey(x, XK_Escape);
    expectExitsWithZero();
}

// Windows of the smallest sizes: a picture of a pixel, and one of two by
// three, whose sponge box holds a pixel or none; the demo draws on in them
// (its processor time grows, frame after frame) and ends on a close request.
TEST_F(DemoTest, DrawsOnInTheSmallestWindows)
{
    for (const char* size : {"--window=1x1", "--window=2x3"}) {
        arguments = {size};
        const Window window = launch();
        ASSERT_NE(window, Window(None)) << size;
        const double used = processorSeconds(demo);
        EXPECT_TRUE(waitUntil([&] { return processorSeconds(demo) > used + 0.05; }, patience)) << size << " drew nothing";
        EXPECT_FALSE(waitForEnd(demo, 0.0).has_value()) << size << ": the demo ended";
        // a close request: a window of a pixel may not have the keyboard
        sendCloseRequest(x, window);
        expectExitsWithZero();
    }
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
    expectComposed(window, 1280, 1024);
    tapKey(x, XK_Escape);
    expectExitsWithZero();
    // the screen, asked afresh, is still the size it was
    XWindowAttributes root{};
    ASSERT_TRUE(XGetWindowAttributes(x, DefaultRootWindow(x), &root));
    EXPECT_EQ(root.width, 1280);
    EXPECT_EQ(root.height, 1024);
}

} // namespace
