// The real demo on a virtual X server: what it shows and how it ends.
#include "demo_fixture.h"

#include <X11/keysym.h>

#include <ostream>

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
        demo = startDemo({DEMO_BINARY, folder, display, writeSilentAudioConfig(folder), {}, {}});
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

// On a screen without an 800 × 600 mode the window takes the screen's own
// size; a resize gives it yet another. Either way the picture keeps its 4:3
// composition, uniformly scaled into the largest centred region, between
// black bars: the top band stays black, the sponge fills its box, and the
// text waves in the strip below it.
struct ScreenCase {
    const char* name;
    int screenWidth, screenHeight;
    int windowWidth, windowHeight; // a resize when it is not the screen's size
    ScreenBox picture;             // in the window, from its bottom left
    ScreenBox spongeBox;           // the same
};

const ScreenCase screenCases[] = {
    // 16:9 at scale 1.8: bars of 240 columns; the box's rows 86.4 and 1051.2 round to 86 and 1051
    {"Wide1920x1080", 1920, 1080, 1920, 1080, {240, 0, 1440, 1080}, {240, 86, 1440, 965}},
    // 4:3 at scale 1.28 and 0.8: no bars
    {"Large1024x768", 1024, 768, 1024, 768, {0, 0, 1024, 768}, {0, 61, 1024, 687}},
    {"Small640x480", 640, 480, 640, 480, {0, 0, 640, 480}, {0, 38, 640, 429}},
    // from the screen's own size back to the demo's: exactly the unscaled picture
    {"ResizedBackTo800x600", 1920, 1080, 800, 600, {0, 0, 800, 600}, {0, 48, 800, 536}},
    // half the height: half the picture, 200 columns in
    {"ResizedTo800x300", 800, 600, 800, 300, {200, 0, 400, 300}, {200, 24, 400, 268}},
    // taller than 4:3: bars above and below
    {"ResizedTo600x800", 1920, 1080, 600, 800, {0, 175, 600, 450}, {0, 211, 600, 402}},
};

void PrintTo(const ScreenCase& size, std::ostream* out)
{
    *out << size.name;
}

struct ScreenSizeTest : DemoTest, ::testing::WithParamInterface<ScreenCase> {
    ScreenSizeTest()
    {
        screenWidth = GetParam().screenWidth;
        screenHeight = GetParam().screenHeight;
    }
};

// Green within three pixels of each of the box's four edges: the sponge, seen
// from inside, fills every frame's box with its lines.
bool spongeFills(const Image& shown, const ScreenBox& box)
{
    const int near = 3;
    return shown.countGreen(box.x, box.x + near - 1, box.y, box.top()) > 0 &&
           shown.countGreen(box.right() - near + 1, box.right(), box.y, box.top()) > 0 &&
           shown.countGreen(box.x, box.right(), box.y, box.y + near - 1) > 0 &&
           shown.countGreen(box.x, box.right(), box.top() - near + 1, box.top()) > 0;
}

// Pixels that are not black inside the area, or outside it.
int litIn(const Image& shown, const ScreenBox& area)
{
    int lit = 0;
    for (int row = area.y; row <= area.top(); ++row)
        for (int col = area.x; col <= area.right(); ++col)
            lit += !shown.isBlack(col, row);
    return lit;
}

int litOutside(const Image& shown, const ScreenBox& area)
{
    int lit = 0;
    for (int row = 0; row < shown.height; ++row)
        for (int col = 0; col < shown.width; ++col)
            lit += !shown.isBlack(col, row);
    return lit - litIn(shown, area);
}

TEST_P(ScreenSizeTest, ThePictureKeepsItsCompositionBetweenBlackBars)
{
    const ScreenCase& size = GetParam();
    const Window window = launch();
    ASSERT_NE(window, Window(None));
    if (size.windowWidth != size.screenWidth || size.windowHeight != size.screenHeight)
        resizeWindow(x, window, unsigned(size.windowWidth), unsigned(size.windowHeight));
    XWindowAttributes attributes{};
    ASSERT_TRUE(waitUntil(
        [&] {
            return XGetWindowAttributes(x, window, &attributes) && attributes.width == size.windowWidth &&
                   attributes.height == size.windowHeight;
        },
        patience))
        << "the window is " << attributes.width << " x " << attributes.height;

    // from the window to the screen: its bottom row stands this many rows up the screen
    const int bottom = size.screenHeight - attributes.y - attributes.height;
    const ScreenBox picture = size.picture.movedBy(attributes.x, bottom);
    const ScreenBox box = size.spongeBox.movedBy(attributes.x, bottom);
    // the rows above the box, and those between the text's highest and the box
    const ScreenBox topBand{picture.x, box.top() + 1, picture.width, picture.top() - box.top()};
    const int textTop = picture.y + 43 * picture.height / 600;
    const ScreenBox aboveText{picture.x, textTop + 1, picture.width, box.y - textTop - 1};

    // Frames drawn before the demo has seen a resize still show the picture of
    // the size before; the text shows once the leading blanks have passed.
    const auto composed = [&](const Image& shown) {
        return spongeFills(shown, box) && textFitsThePicture(shown, picture, box.y - picture.y);
    };
    if (!waitUntil([&] { return composed(grabScreen(x)); }, patience)) {
        const Image shown = grabScreen(x);
        FAIL() << "never composed: sponge filling its box " << spongeFills(shown, box) << ", text in its strip "
               << textFitsThePicture(shown, picture, box.y - picture.y);
    }
    for (int look = 0; look < 3; ++look) {
        const Image shown = grabScreen(x);
        EXPECT_TRUE(spongeFills(shown, box));
        EXPECT_EQ(litOutside(shown, picture), 0) << "the bars";
        EXPECT_EQ(litIn(shown, topBand), 0) << "the top band";
        EXPECT_EQ(litIn(shown, aboveText), 0) << "between the text and the sponge's box";
        EXPECT_GT(shown.countGreen(picture.x, picture.right(), picture.y, textTop), 0) << "no text in its strip";
    }
    expectStillRunning();
    tapKey(x, XK_Escape);
    expectExitsWithZero();
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenSizeTest, ::testing::ValuesIn(screenCases),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

} // namespace
