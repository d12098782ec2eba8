// A test that runs the real demo on its own virtual X server and watches it.
#pragma once

// GoogleTest goes first: Xlib defines macros, such as None, that clash with its names.
#include <gtest/gtest.h>

#include "harness/composition.h"
#include "harness/x_session.h"

#include <algorithm>
#include <cstdlib>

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

    // Where the window's picture stands on the screen: the picture of a
    // drawing of the window's size, moved to where the window is.
    PixelBox pictureOnScreen(Window window)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(x, window, &attributes);
        int left = 0, top = 0;
        Window child;
        XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &left, &top, &child);
        const PixelBox inWindow = pictureRegion(attributes.width, attributes.height);
        return {left + inWindow.x, screenHeight - top - attributes.height + inWindow.y, inWindow.width,
                inWindow.height};
    }

    // Waits until the window is `width` × `height` and shows the picture
    // composed in it. Frames drawn before the demo has seen a resize still show
    // the size before, and a window may still be on its way to where it goes.
    void expectComposed(Window window, int width, int height)
    {
        XWindowAttributes attributes{};
        ASSERT_TRUE(waitUntil(
            [&] {
                return XGetWindowAttributes(x, window, &attributes) && attributes.width == width &&
                       attributes.height == height;
            },
            patience))
            << "the window is " << attributes.width << " x " << attributes.height;
        Composition seen;
        EXPECT_TRUE(waitUntil([&] { return isComposed(seen = compositionOf(grabScreen(x), pictureOnScreen(window))); },
                              patience))
            << describe(seen);
    }

    // True once the sponge shows inside its box; on a smaller screen, inside as much of it as the screen holds.
    bool spongeShows()
    {
        const Image shown = grabScreen(x);
        const PixelBox box = spongeBoxIn(pictureRegion(800, 600));
        return shown.countGreen(0, std::min(shown.width, box.width) - 1, box.y,
                                std::min(shown.height, box.y + box.height) - 1) > 5000;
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
