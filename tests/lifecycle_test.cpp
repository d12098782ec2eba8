// The real demo under stop signals and floods of events: it ends in order or keeps going.
#include "demo_fixture.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <signal.h>

namespace {

// Ctrl+C and a kill from a terminal end the demo as a close request does:
// the frame completes, shutdown runs, the status is 0 and the window goes.
TEST_F(DemoTest, StopSignalsEndItLikeACloseRequest)
{
    const struct {
        int signal;
        const char* name;
    } signals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}};
    for (const auto& stop : signals) {
        SCOPED_TRACE(stop.name);
        ASSERT_NE(launchShowingSponge(), Window(None));
        kill(demo, stop.signal);
        expectExitsWithZero();
        EXPECT_FALSE(waitForWindow(x, "Lattice_Spin", 0.5).has_value());
    }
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

    ASSERT_TRUE(waitUntil([&] { return textFitsAViewOfHeight(grabScreen(x), 300); }, patience))
        << "the view did not end at 800 x 300";
    expectStillRunning();
    tapKey(x, XK_Escape);
    expectExitsWithZero();
}

// Shrunk to a single pixel, the demo goes on drawing; grown back, it shows the sponge again.
TEST_F(DemoTest, ASinglePixelWindowKeepsItRunning)
{
    const Window window = launchShowingSponge();
    ASSERT_NE(window, Window(None));
    resizeWindow(x, window, 1, 1);
    expectStillRunning();
    resizeWindow(x, window, 800, 600);
    EXPECT_TRUE(waitUntil([&] { return spongeShows(); }, patience));
    expectStillRunning();
    tapKey(x, XK_Escape);
    expectExitsWithZero();
}

} // namespace
