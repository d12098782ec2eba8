// The real demo under stop signals, closed streams and floods of events: it ends in order or keeps going.
#include "demo_fixture.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <string>

namespace {

// Ctrl+C, a kill from a terminal and the terminal closing end the demo as a
// close request does: the frame completes, shutdown runs, the status is 0 and
// the window goes.
TEST_F(DemoTest, StopSignalsEndItLikeACloseRequest)
{
    const struct {
        int signal;
        const char* name;
    } signals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const auto& stop : signals) {
        SCOPED_TRACE(stop.name);
        ASSERT_NE(launchShowingSponge(), Window(None));
        kill(demo, stop.signal);
        expectExitsWithZero();
        EXPECT_FALSE(waitForWindow(x, "Lattice_Spin", 0.5).has_value());
    }
}

// Ctrl+\ keeps its own meaning: it ends the demo at once, by the signal, for a core dump.
TEST_F(DemoTest, QuitSignalStillEndsItAtOnce)
{
    ASSERT_NE(launchShowingSponge(), Window(None));
    kill(demo, SIGQUIT);
    const std::optional<int> status = waitForExit(demo, patience);
    ASSERT_TRUE(status.has_value()) << "still running";
    EXPECT_EQ(*status, -1) << "ended by the signal";
    demo = -1;
}

// Started with any of its standard streams closed, the demo shows the sponge
// and ends on Escape as usual: nothing of its own lands on those numbers.
TEST_F(DemoTest, ClosedStandardStreamsChangeNothing)
{
    const struct {
        const char* name;
        std::vector<int> closed;
    } launches[] = {
        {"stdin closed", {0}},
        {"stdout closed", {1}},
        {"stderr closed", {2}},
        {"all three closed", {0, 1, 2}},
    };
    for (const auto& closing : launches) {
        SCOPED_TRACE(closing.name);
        demo = startDemo({DEMO_BINARY, folder, screen.display, writeSilentAudioConfig(folder), {}, {}}, closing.closed);
        ASSERT_NE(waitForSponge(waitForWindow(x, "Lattice_Spin", patience).value_or(None)), Window(None));
        tapKey(x, XK_Escape);
        expectExitsWithZero();
        // the window must be gone before the next launch is looked for
        ASSERT_TRUE(waitUntil([&] { return !waitForWindow(x, "Lattice_Spin", 0.0); }, patience));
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

    // at 800 x 300 the picture is 400 x 300, 200 columns in, with the sponge's box from its row 24
    const ScreenBox lastPicture{200, 600 - 300, 400, 300};
    ASSERT_TRUE(waitUntil([&] { return textFitsThePicture(grabScreen(x), lastPicture, 24); }, patience))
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

// A process is gone once it has ended, whether or not whoever inherited it has reaped it yet.
bool hasEnded(pid_t pid)
{
    if (kill(pid, 0) != 0)
        return errno == ESRCH;
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t state = stat.rfind(')') + 2; // the state follows the name in brackets
    return stat.empty() || (state < stat.size() && stat[state] == 'Z');
}

// A test killed outright, by CTest's timeout, a crash or a signal, takes its
// virtual screen and its demo along: nothing of it spins on under the tests
// that follow.
TEST(Leftovers, ATestKilledOutrightLeavesNoScreenOrDemoBehind)
{
    const std::string folder = makeScratchFolder();
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t test = fork();
    if (test == 0) {
        // a stand-in for a test: its own screen and the demo on it, then it waits to be killed
        close(report[0]);
        try {
            const VirtualScreen screen = startVirtualScreen();
            const pid_t demo =
                startDemo({DEMO_BINARY, folder, screen.display, writeSilentAudioConfig(folder), {}, {}});
            const std::string line =
                std::to_string(screen.pid) + " " + std::to_string(demo) + " " + screen.display + "\n";
            if (write(report[1], line.data(), line.size()) != ssize_t(line.size()))
                _exit(1);
        } catch (...) {
            _exit(1);
        }
        for (;;)
            pause();
    }
    close(report[1]);
    std::string line;
    char c;
    while (read(report[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(report[0]);

    pid_t screen = -1, demo = -1;
    std::string display;
    std::istringstream(line) >> screen >> demo >> display;
    bool demoShowed = false;
    if (!display.empty()) {
        Display* x = connectTo(display);
        demoShowed = waitForWindow(x, "Lattice_Spin", patience).has_value();
        // closed before the server goes, or Xlib would end this test on the lost connection
        XCloseDisplay(x);
    }
    kill(test, SIGKILL);
    waitpid(test, nullptr, 0);
    removeFolder(folder);

    ASSERT_GT(screen, 0) << "the stand-in started no screen";
    ASSERT_GT(demo, 0) << "the stand-in started no demo";
    EXPECT_TRUE(demoShowed) << "the demo never opened its window";
    EXPECT_TRUE(waitUntil([&] { return hasEnded(screen); }, patience)) << "Xvfb " << screen << " lives on";
    EXPECT_TRUE(waitUntil([&] { return hasEnded(demo); }, patience)) << "the demo " << demo << " lives on";
    // a leftover must not outlive this test either
    if (!hasEnded(screen))
        kill(screen, SIGKILL);
    if (!hasEnded(demo))
        kill(demo, SIGKILL);
}

} // namespace
