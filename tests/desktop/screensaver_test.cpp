// The demo as a screensaver on X11: drawn, silent, into a window another program made and names, until
// that window goes or SIGTERM comes.
#include "tests/support/soundtrack_fixture.h"

#include <signal.h>

#include <filesystem>
#include <iostream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// What a screensaver framework gives the demo: a window of its own making, 640 × 480 at the top left of
// the screen, shown, and the soundtrack beside the demo all the same.
struct ScreensaverTest : SoundtrackTest {
    Window given = None;

    void SetUp() override
    {
        SoundtrackTest::SetUp();
        fs::copy_file(ANTHEM_OGG, folder + "/anthem.ogg");
        given = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 640, 480, 0, 0, BlackPixel(x, DefaultScreen(x)));
        XMapWindow(x, given);
        XSync(x, False);
    }

    // The top-level windows on show.
    std::set<Window> shownWindows()
    {
        std::set<Window> shown;
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count))
            return shown;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable)
                shown.insert(children[i]);
        }
        if (children)
            XFree(children);
        return shown;
    }

    // Started the way xscreensaver starts its demos, playing to the test's sound server.
    void startAsScreensaver()
    {
        arguments = {"-root"};
        environment = {{"XSCREENSAVER_WINDOW", std::to_string(given)}};
        start(faithfulAudioConfig(), server.address);
    }
};

TEST_F(ScreensaverTest, DrawsSilentlyIntoTheWindowItIsGivenAndEndsWhenItGoes)
{
    const std::set<Window> before = shownWindows();
    startAsScreensaver();
    // 4:3 already: the picture fills the window
    expectComposed(given, 640, 480);
    EXPECT_EQ(shownWindows(), before) << "the demo showed a window of its own";

    // the picture follows the window's size: 16:9 puts bars left and right
    resizeWindow(x, given, 640, 360);
    expectComposed(given, 640, 360);

    EXPECT_FALSE(hasPlaybackStream(server)) << "a screensaver plays no music unless asked";
    EXPECT_EQ(peakOf(recordedMono(recording)), 0.0f);

    const double destroyed = steadySeconds();
    XDestroyWindow(x, given);
    XSync(x, False);
    expectExitsWithZero();
    std::cout << "ended " << secondsSince(destroyed) << " s after its window went\n";
}

// The level chosen in xscreensaver's settings is the sponge drawn. How
// xscreensaver stops its demos. Asked for sound on a machine with no sound
// device (no sound server, no sound card), it says so in one line of its own,
// and nothing of the sound libraries'.
TEST_F(ScreensaverTest, DrawsTheLevelChosenEndsOnTerminateSignalAndSaysInOneLineThatItHasNoSound)
{
    arguments = {"-root", "--sound", "-level", "1"};
    environment = {{"XSCREENSAVER_WINDOW", std::to_string(given)}};
    start(std::nullopt);
    expectComposed(given, 640, 480);
    // Over the whole turn of 36 seconds, drawn at 640 x 480, the level-1
    // sponge lights 4,500 pixels of its box at the most, the level-3 sponge
    // 21,000 at the fewest: a few large cubes against a dense lattice.
    const PixelBox box = spongeBoxIn(pictureOnScreen(given));
    const int lit = grabScreen(x).countGreen(box.x, box.x + box.width - 1, box.y, box.y + box.height - 1);
    EXPECT_LT(lit, 10000) << "green pixels in the sponge's box: not the level-1 sponge";
    kill(demo, SIGTERM);
    expectExitsWithZero();
    EXPECT_EQ(readFile(folder + "/stderr.txt"), "lattice_spin: no sound device found; running silent\n");
}

TEST_F(ScreensaverTest, AWindowIdThatNamesNoWindowEndsItWithStatusTwo)
{
    const Window gone = given;
    XDestroyWindow(x, gone);
    XSync(x, False);
    arguments = {"--window-id", std::to_string(gone)};
    start(writeSilentAudioConfig(folder));
    const std::optional<Ending> ending = waitForEnd(demo, patience);
    demo = -1;
    ASSERT_TRUE(ending.has_value()) << "still running";
    EXPECT_TRUE(ending->exitedWith(2)) << "status " << ending->status << ", signal " << ending->signal;
    EXPECT_NE(readFile(folder + "/stderr.txt").find("there is no window " ), std::string::npos)
        << readFile(folder + "/stderr.txt");
}

} // namespace
