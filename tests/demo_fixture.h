// A test that runs the real demo on its own virtual X server and watches it.
#pragma once

// GoogleTest goes first: Xlib defines macros, such as None, that clash with its names.
#include <gtest/gtest.h>

#include "x_session.h"

struct DemoTest : ::testing::Test {
    std::string binary = DEMO_BINARY;  // what launch() starts
    std::vector<std::string> launcher; // and what runs it, such as Wine, if anything
    std::string folder;
    VirtualScreen screen;
    Display* x = nullptr;
    pid_t demo = -1;

    void SetUp() override
    {
        folder = makeScratchFolder();
        screen = startVirtualScreen();
        x = connectTo(screen.display);
    }

    void TearDown() override
    {
        if (demo > 0 && !waitForExit(demo, 0.0))
            killAndReap(demo);
        if (x)
            XCloseDisplay(x);
        stopVirtualScreen(screen);
        removeFolder(folder);
    }

    // Starts the demo in the scratch folder, which holds no soundtrack unless
    // the test put one there, playing into the null audio device, and waits for its window.
    Window launch()
    {
        return launchWithAudio(writeSilentAudioConfig(folder));
    }

    // The same with the OpenAL Soft configuration and the sound server given;
    // with neither, the sound library looks for a real device, and on a machine
    // without one finds none.
    Window launchWithAudio(std::optional<std::string> audioConfig, std::optional<std::string> soundServer = {})
    {
        demo = startDemo({binary, folder, screen.display, audioConfig, launcher, soundServer});
        // generous: a demo under Wine starts Wine's own services first
        const std::optional<Window> window = waitForWindow(x, "Lattice_Spin", 60.0);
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
        if (!waitUntil([&] { return spongeShows(); }, 60.0)) {
            ADD_FAILURE() << "the sponge never showed; the demo said: "
                          << readFile(folder + "/stderr.txt").substr(0, 2000);
            return None;
        }
        return window;
    }

    // True once the sponge shows inside its box.
    bool spongeShows()
    {
        return grabScreen(x).countGreen(0, 799, 48, 583) > 5000;
    }

    // True when the scroller's text shows in the rows a view of this height gives it
    // (up to 43 of every 600 rows, from the window's bottom) and in none of the rows
    // above them that still lie below the sponge's box. The window keeps the top
    // left of the screen, so its bottom row stands 600 - height rows up the screen.
    static bool textFitsAViewOfHeight(const Image& shown, int height)
    {
        const int bottom = 600 - height;
        const int textTop = bottom + 43 * height / 600;
        return shown.countGreen(0, 799, bottom, textTop) > 0 &&
               shown.countGreen(0, 799, textTop + 1, bottom + 47) == 0;
    }

    void expectExitsWithZero(double seconds)
    {
        const std::optional<int> status = waitForExit(demo, seconds);
        ASSERT_TRUE(status.has_value()) << "still running after " << seconds << " s";
        EXPECT_EQ(*status, 0);
        demo = -1;
    }

    void expectStillRunning()
    {
        EXPECT_FALSE(waitForExit(demo, 1.0).has_value()) << "the demo ended";
    }
};
