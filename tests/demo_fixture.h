// A test that runs the real demo on its own virtual X server and watches it.
#pragma once

// GoogleTest goes first: Xlib defines macros, such as None, that clash with its names.
#include <gtest/gtest.h>

#include "x_session.h"

#include <algorithm>
#include <cstdlib>

// A rectangle of pixels from its bottom-left corner, rows counted upwards.
struct ScreenBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width - 1; }
    int top() const { return y + height - 1; }
    ScreenBox movedBy(int columns, int rows) const { return {x + columns, y + rows, width, height}; }
};

// The demo under test: the one this build made, or the one LATTICE_DEMO names,
// so that one build's tests can try the demo built against another window
// library, or with the sanitizers, without building themselves again.
inline std::string demoBinary()
{
    const char* other = std::getenv("LATTICE_DEMO");
    return other && *other ? other : DEMO_BINARY;
}

struct DemoTest : ::testing::Test {
    std::string binary = demoBinary(); // what launch() starts
    std::vector<std::string> launcher; // and what runs it, such as Wine, if anything
    std::string folder;
    VirtualScreen screen;
    Display* x = nullptr;
    pid_t demo = -1;
    // the virtual screen's size; a test may set another before SetUp runs
    int screenWidth = 800;
    int screenHeight = 600;

    void SetUp() override
    {
        folder = makeScratchFolder();
        screen = startVirtualScreen(screenWidth, screenHeight);
        x = connectTo(screen.display);
    }

    void TearDown() override
    {
        if (demo > 0 && !waitForEnd(demo, 0.0))
            killAndReap(demo);
        if (x)
            XCloseDisplay(x);
        stopVirtualScreen(screen);
        removeFolder(folder);
    }

    // Arguments and variables for the next launch.
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;

    // Starts the demo in the scratch folder, which holds no soundtrack unless
    // the test put one there, playing into the null audio device, and waits for its window.
    Window launch()
    {
        return launchWithAudio(writeSilentAudioConfig(folder));
    }

    // Starts the demo as launch() does, without waiting for a window.
    void start(std::optional<std::string> audioConfig, std::optional<std::string> soundServer = {})
    {
        demo = startDemo({binary, folder, screen.display, audioConfig, launcher, soundServer, arguments, environment});
    }

    // The same with the OpenAL Soft configuration and the sound server given;
    // with neither, the sound library looks for a real device, and on a machine
    // without one finds none.
    Window launchWithAudio(std::optional<std::string> audioConfig, std::optional<std::string> soundServer = {})
    {
        start(audioConfig, soundServer);
        const std::optional<Window> window = waitForWindow(x, "Lattice_Spin", patience);
        if (!window)
            ADD_FAILURE() << "no window; the demo said: " << readFile(folder + "/stderr.txt");
        return window.value_or(None);
    }

    // launch(), then a wait until the sponge shows; None if either fails.
    Window launchShowingSponge()
    {
        return waitForSponge(launch());
    }

    // The window once the sponge shows in it; None if there is no window or
    // the sponge never shows.
    Window waitForSponge(Window window)
    {
        if (window == None)
            return None;
        if (!waitUntil([&] { return spongeShows(); }, patience)) {
            ADD_FAILURE() << "the sponge never showed; the demo said: "
                          << readFile(folder + "/stderr.txt").substr(0, 2000);
            return None;
        }
        return window;
    }

    // Green within three pixels of each of the box's four edges: the sponge,
    // seen from inside, fills every frame's box with its lines.
    static bool spongeFills(const Image& shown, const ScreenBox& box)
    {
        const int near = 3;
        return shown.countGreen(box.x, box.x + near - 1, box.y, box.top()) > 0 &&
               shown.countGreen(box.right() - near + 1, box.right(), box.y, box.top()) > 0 &&
               shown.countGreen(box.x, box.right(), box.y, box.y + near - 1) > 0 &&
               shown.countGreen(box.x, box.right(), box.top() - near + 1, box.top()) > 0;
    }

    // Whether the whole area lies on the screen shown, as a window on its way to the middle may not.
    static bool onTheScreen(const Image& shown, const ScreenBox& area)
    {
        return area.x >= 0 && area.y >= 0 && area.right() < shown.width && area.top() < shown.height;
    }

    // Pixels that are not black inside the area.
    static int litIn(const Image& shown, const ScreenBox& area)
    {
        int lit = 0;
        for (int row = area.y; row <= area.top(); ++row)
            for (int col = area.x; col <= area.right(); ++col)
                lit += !shown.isBlack(col, row);
        return lit;
    }

    static int litOutside(const Image& shown, const ScreenBox& area)
    {
        return litIn(shown, {0, 0, shown.width, shown.height}) - litIn(shown, area);
    }

    // The picture and the sponge's box of a window, each given in the window
    // from its bottom left, in screen coordinates from the screen's bottom left.
    std::pair<ScreenBox, ScreenBox> onScreen(Window window, const ScreenBox& picture, const ScreenBox& box)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(x, window, &attributes);
        int left = 0, top = 0;
        Window child;
        XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &left, &top, &child);
        const int bottom = screenHeight - top - attributes.height;
        return {picture.movedBy(left, bottom), box.movedBy(left, bottom)};
    }

    // Waits until the window is `width` × `height` and shows the picture
    // composed in it: the sponge filling its box, black bars, a black band
    // above, and the text in the strip below with nothing above it. The
    // picture and its box are given in the window from its bottom left.
    void expectComposed(Window window, int width, int height, const ScreenBox& inPicture, const ScreenBox& inBox)
    {
        XWindowAttributes attributes{};
        ASSERT_TRUE(waitUntil(
            [&] {
                return XGetWindowAttributes(x, window, &attributes) && attributes.width == width &&
                       attributes.height == height;
            },
            patience))
            << "the window is " << attributes.width << " x " << attributes.height;
        // Frames drawn before the demo has seen a resize still show the size
        // before, and a window may still be on its way to where it goes.
        const auto composedNow = [&](const Image& shown) {
            const auto [picture, box] = onScreen(window, inPicture, inBox);
            return onTheScreen(shown, picture) && spongeFills(shown, box) &&
                   textFitsThePicture(shown, picture, box.y - picture.y);
        };
        ASSERT_TRUE(waitUntil([&] { return composedNow(grabScreen(x)); }, patience)) << "never composed";
        const Image shown = grabScreen(x);
        const auto [picture, box] = onScreen(window, inPicture, inBox);
        ASSERT_TRUE(onTheScreen(shown, picture)) << "the window went off the screen";
        const ScreenBox topBand{picture.x, box.top() + 1, picture.width, picture.top() - box.top()};
        EXPECT_TRUE(spongeFills(shown, box));
        EXPECT_TRUE(textFitsThePicture(shown, picture, box.y - picture.y))
            << "the text's highest row: " << shown.highestGreenRow(picture.y, box.y - 1) - picture.y;
        EXPECT_EQ(litOutside(shown, picture), 0) << "the bars, and the screen around the window";
        EXPECT_EQ(litIn(shown, topBand), 0) << "the top band";
    }

    // True once the sponge shows inside its box; on a smaller screen, inside as much of it as the screen holds.
    bool spongeShows()
    {
        const Image shown = grabScreen(x);
        return shown.countGreen(0, std::min(shown.width, 800) - 1, 48, std::min(shown.height - 1, 583)) > 5000;
    }

    // True when the scroller's text shows in the strip of the picture standing
    // at `picture` on the screen, up to its row 43 of every 600, and in none of
    // the rows above those that still lie below the sponge's box, which starts
    // `boxBottom` rows up the picture.
    static bool textFitsThePicture(const Image& shown, const ScreenBox& picture, int boxBottom)
    {
        const int textTop = picture.y + 43 * picture.height / 600;
        return shown.countGreen(picture.x, picture.right(), picture.y, textTop) > 0 &&
               shown.countGreen(0, shown.width - 1, textTop + 1, picture.y + boxBottom - 1) == 0;
    }

    void expectExitsWithZero(double seconds = patience)
    {
        const std::optional<Ending> ending = waitForEnd(demo, seconds);
        ASSERT_TRUE(ending.has_value()) << "still running after " << seconds << " s";
        EXPECT_TRUE(ending->exitedWith(0)) << "exit status " << ending->status << ", signal " << ending->signal;
        demo = -1;
    }

    // The demo goes on: a new frame shows, and it has not ended.
    void expectStillDrawing()
    {
        const Image before = grabScreen(x);
        EXPECT_TRUE(waitUntil([&] { return grabScreen(x).rgb != before.rgb; }, patience)) << "no new frame";
        EXPECT_FALSE(waitForEnd(demo, 0.0).has_value()) << "the demo ended";
    }
};
