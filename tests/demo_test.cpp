// The real demo on a virtual X server: what it shows and how it ends.
#include "demo_fixture.h"

#include <X11/keysym.h>

namespace {

TEST_F(DemoTest, OpensAnEightHundredBySixHundredWindowTitledLatticeSpin)
{
    const Window window = launch();
    ASSERT_NE(window, Window(None));
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(x, window, &attributes));
    EXPECT_EQ(attributes.width, 800);
    EXPECT_EQ(attributes.height, 600);
    EXPECT_EQ(attributes.x, 0);
    EXPECT_EQ(attributes.y, 0);
}

TEST_F(DemoTest, ShowsTheSpongeInsideItsBoxAndKeepsTheTopRowsBlack)
{
    ASSERT_NE(launchShowingSponge(), Window(None));
    for (int look = 0; look < 3; ++look) {
        const Image shown = grabScreen(x);
        EXPECT_GT(shown.countGreen(0, 799, 48, 583), 5000);
        EXPECT_EQ(shown.countGreen(0, 799, 584, 599), 0);
        for (int row = 584; row < 600; ++row)
            for (int col = 0; col < 800; col += 5)
                ASSERT_TRUE(shown.isBlack(col, row)) << col << ", " << row;
    }
}

// The clock drives the turn: some time later, the sponge stands differently.
TEST_F(DemoTest, TheSpongeTurnsAsTimePasses)
{
    ASSERT_NE(launchShowingSponge(), Window(None));
    const Image before = grabScreen(x);
    const auto changedPixels = [&] {
        const Image after = grabScreen(x);
        int changed = 0;
        for (int row = 48; row <= 583; ++row)
            for (int col = 0; col < 800; ++col)
                changed += before.isGreen(col, row) != after.isGreen(col, row);
        return changed;
    };
    EXPECT_TRUE(waitUntil([&] { return changedPixels() > 5000; }, patience));
}

// Escape ends the demo, with any modifier held; it runs with no soundtrack beside it.
TEST_F(DemoTest, EscapeEndsItWithStatusZero)
{
    const KeySym modifiers[] = {NoSymbol, XK_Shift_L, XK_Control_L, XK_Alt_L};
    for (KeySym modifier : modifiers) {
        SCOPED_TRACE(modifier == NoSymbol ? "Escape alone" : XKeysymToString(modifier));
        ASSERT_NE(launchShowingSponge(), Window(None));
        if (modifier != NoSymbol)
            pressKey(x, modifier);
        tapKey(x, XK_Escape);
        if (modifier != NoSymbol)
            releaseKey(x, modifier);
        expectExitsWithZero();
    }
}

TEST_F(DemoTest, CloseRequestEndsItWithStatusZero)
{
    const Window window = launchShowingSponge();
    ASSERT_NE(window, Window(None));
    sendCloseRequest(x, window);
    expectExitsWithZero();
}

TEST_F(DemoTest, OtherKeysAndEscapesReleaseAreIgnored)
{
    const Window window = launchShowingSponge();
    ASSERT_NE(window, Window(None));
    const KeySym others[] = {XK_a, XK_q, XK_space, XK_Return, XK_F4, XK_BackSpace, XK_Shift_L};
    for (KeySym key : others)
        tapKey(x, key);
    // a release of Escape with no press before it
    sendKeyEvent(x, window, XK_Escape, false);
    expectStillRunning();
    EXPECT_TRUE(spongeShows());

    tapKey(x, XK_Escape);
    expectExitsWithZero();
}

TEST_F(DemoTest, WithNoDisplayItEndsAtOnceWithStatusZero)
{
    const std::optional<std::string> displays[] = {std::nullopt, std::string(":4242")};
    for (const auto& display : displays) {
        SCOPED_TRACE(display.value_or("DISPLAY unset"));
        demo = startDemo({DEMO_BINARY, folder, display, writeSilentAudioConfig(folder), {}});
        expectExitsWithZero();
    }
}

// Once the leading blanks have passed, the text waves along the bottom strip,
// below the sponge's box and no higher than row 43.
TEST_F(DemoTest, ScrollerTextShowsInTheBottomStrip)
{
    ASSERT_NE(launch(), Window(None));
    ASSERT_TRUE(waitUntil([&] { return grabScreen(x).countGreen(0, 799, 0, 47) > 0; }, patience));
    for (int look = 0; look < 3; ++look) {
        const Image shown = grabScreen(x);
        EXPECT_GT(shown.countGreen(0, 799, 0, 43), 0);
        EXPECT_EQ(shown.countGreen(0, 799, 44, 47), 0);
    }
}

// Shrunk to 800 × 300, the window keeps the top left of the screen and the view
// follows it: the text lands in the bottom 22 rows of the smaller window, and
// the strip above them, still below the sponge's box, stays dark.
TEST_F(DemoTest, ResizeMovesTheTextWithTheViewport)
{
    const Window window = launchShowingSponge();
    ASSERT_NE(window, Window(None));
    resizeWindow(x, window, 800, 300);
    XWindowAttributes attributes;
    ASSERT_TRUE(waitUntil(
        [&] { return XGetWindowAttributes(x, window, &attributes) && attributes.height == 300; }, patience));

    // Frames drawn before the demo has seen the resize still use the whole
    // 600-row view, which puts the text up to 43 rows into the window.
    const int bottom = 600 - 300; // the window's bottom row, counted from the screen's bottom
    ASSERT_TRUE(waitUntil([&] { return textFitsAViewOfHeight(grabScreen(x), 300); }, patience));
    for (int look = 0; look < 3; ++look) {
        const Image shown = grabScreen(x);
        EXPECT_TRUE(textFitsAViewOfHeight(shown, 300));
        EXPECT_GT(shown.countGreen(0, 799, bottom + 48, 599), 5000) << "no sponge above the strip";
        EXPECT_EQ(shown.countGreen(0, 799, 0, bottom - 1), 0) << "green below the window";
    }
    expectStillRunning();
    tapKey(x, XK_Escape);
    expectExitsWithZero();
}

} // namespace
