// The real demo's own wiring on a virtual X server: its clock, the keys it ignores, no display, stop
// signals, closed streams, and tests that leave nothing behind.
#include "tests/support/demo_fixture.h"

#include "tests/desktop/reference_frames.h"

#include <X11/keysym.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// ---------------------------------------------------------------------------
// The clock turns the sponge at its rates

struct ClockTest : DemoTest {
    // Seconds between the next two frames that show.
    double timeBetweenTwoNewFrames()
    {
        expectStillDrawing();
        const double shown = steadySeconds();
        expectStillDrawing();
        return secondsSince(shown);
    }
};

// A screenshot is the frame function's own picture at some reading of the
// demo's clock, and one taken later is its picture at a reading later by the
// time that passed: the clock runs in seconds from start-up, and the sponge
// turns at 30, 50 and 40 degrees a second. Between the two the scroller takes
// 60 steps a second of that clock, though software GL draws a third as many
// frames.
TEST_F(ClockTest, TurnsTheSpongeAndMovesTheMessageAtTheirRates)
{
    Reference reference;
    ASSERT_TRUE(reference.start());
    const double launched = steadySeconds();
    ASSERT_NE(launchShowingSponge(), Window(None));
    const double spongeSeen = steadySeconds();
    // the message's first word, which tells its place
    const PixelBox box = spongeBoxIn(pictureRegion(800, 600));
    ASSERT_TRUE(waitUntil([&] { return grabScreen(x).countGreen(0, 799, 0, box.y - 1) > 100; }, patience));

    // the clock starts after the launch, and before the first frame shows the
    // sponge; a frame shows about a frame's time after its reading
    const double firstLag = timeBetweenTwoNewFrames();
    const double firstGrab = steadySeconds();
    const Image first = grabScreen(x);
    const double firstGrabbed = steadySeconds();
    int firstMismatch = 0;
    const double firstReading =
        reference.bestReading(first, firstGrab - spongeSeen - firstLag, firstGrabbed - launched, firstMismatch);

    const double counting = steadySeconds();
    for (int frame = 0; frame < 30; ++frame)
        ASSERT_NO_FATAL_FAILURE(expectStillDrawing());
    const double framesASecond = 30.0 / secondsSince(counting);
    const double secondLag = timeBetweenTwoNewFrames();
    const double secondGrab = steadySeconds();
    const Image second = grabScreen(x);
    const double secondGrabbed = steadySeconds();
    const double margin = 0.05 + firstLag + secondLag;
    int secondMismatch = 0;
    const double secondReading =
        reference.bestReading(second, firstReading + (secondGrab - firstGrabbed) - margin,
                              firstReading + (secondGrabbed - firstGrab) + margin, secondMismatch);

    const int green = first.countGreen(0, 799, box.y, box.y + box.height - 1);
    std::cout << "readings " << firstReading << " s and " << secondReading << " s, " << secondGrab - firstGrab
              << " s apart on the wall clock; pixels differing from the frame function's: " << firstMismatch
              << " and " << secondMismatch << " of some " << green << " green\n";
    // a reading found to some hundred-thousandths of a second leaves a few
    // pixels on the edges of lines; a hundredth off turns the sponge by a
    // third of a degree and more, and moves nearly every line
    EXPECT_LT(firstMismatch, green / 20);
    EXPECT_LT(secondMismatch, green / 20);
    EXPECT_NEAR(secondReading - firstReading, secondGrab - firstGrab, margin);

    // the scroller's steps: at most 70 a second, or the search gives up
    const long firstSteps = reference.stepsShown(first, 1, long(70.0 * firstReading) + 60);
    ASSERT_GT(firstSteps, 0) << "no step count draws the first screenshot's strip";
    const long secondSteps =
        reference.stepsShown(second, firstSteps, firstSteps + long(70.0 * (secondReading - firstReading)) + 60);
    ASSERT_GT(secondSteps, 0) << "no step count draws the second screenshot's strip";
    const double pace = double(secondSteps - firstSteps) / (secondReading - firstReading);
    std::cout << "scroller: " << firstSteps << " and " << secondSteps << " steps, " << pace
              << " a second, at some " << framesASecond << " frames a second\n";
    EXPECT_NEAR(pace, 60.0, 6.0);
}

// ---------------------------------------------------------------------------
// The sponge drawn the way that costs this machine less

// The line the demo says its choice in, once made, with --fps; empty until then.
std::string choiceLine(const std::string& folder)
{
    const std::string said = readFile(folder + "/stdout.txt");
    const std::string::size_type start = said.rfind("lattice_spin: the sponge: ");
    if (start == std::string::npos)
        return "";
    return said.substr(start, said.find('\n', start) - start);
}

// Both drawings tried in the frames the show draws anyway, and the cheaper
// kept: with the GL's work discarded (GALLIUM_NOOP), the single list replays
// cheaper than choosing at level 1 and dearer at level 3, as the benchmark's
// frame costs print; on llvmpipe the culled frames draw far faster.
TEST_F(DemoTest, TriesBothDrawingsAndSaysWhichItKeeps)
{
    const struct {
        const char* name;
        bool drawingDiscarded;
        const char* level;
        bool singleListAsked;
        const char* kept; // how the line goes on
    } cases[] = {
        {"no drawing's cost, level 1", true, "1", false, "the single list, the cheaper here"},
        {"no drawing's cost, level 3", true, "3", false, "the cubes that can show"},
        {"llvmpipe, level 3", false, "3", false, "the cubes that can show"},
        {"the single list asked for", false, "3", true, "the single list, as asked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        arguments = {"--fps", "--level", c.level};
        if (c.singleListAsked)
            arguments.push_back("--single-list");
        environment = {{"GALLIUM_NOOP", c.drawingDiscarded ? std::optional<std::string>("1") : std::nullopt}};
        ASSERT_NE(launch(), Window(None));
        std::string line;
        EXPECT_TRUE(waitUntil([&] { return !(line = choiceLine(folder)).empty(); }, patience))
            << "no choice said; the demo said: " << readFile(folder + "/stderr.txt");
        std::cout << line << "\n";
        EXPECT_EQ(line.rfind(std::string("lattice_spin: the sponge: ") + c.kept, 0), 0u) << line;
        tapKey(x, XK_Escape);
        ASSERT_NO_FATAL_FAILURE(expectExitsWithZero());
        ASSERT_TRUE(waitUntil([&] { return !waitForWindow(x, "Lattice_Spin", 0.0); }, patience));
    }
}

// A new size and a new context while the trial runs, at level 2, where it
// draws every cube from the list it makes in parts: the trial starts again,
// and the picture is the frame function's at some reading.
TEST_F(DemoTest, ANewSizeAndANewContextMidTrialLeaveThePictureRight)
{
    Reference reference;
    ASSERT_TRUE(reference.start(2));
    arguments = {"--fps", "--level", "2", "--window"};
    const double launched = steadySeconds();
    const Window window = launchShowingSponge();
    ASSERT_NE(window, Window(None));
    EXPECT_EQ(choiceLine(folder), "") << "the trial was over before the new size";
    XResizeWindow(x, window, 640, 480);
    XFlush(x);
    // the readout lights the band above the box, so the picture is not looked at here
    XWindowAttributes attributes{};
    ASSERT_TRUE(waitUntil(
        [&] { return XGetWindowAttributes(x, window, &attributes) && attributes.width == 640; }, patience));
    EXPECT_EQ(choiceLine(folder), "") << "the trial was over before the new context";
    tapKey(x, XK_F11);
    std::string line;
    ASSERT_TRUE(waitUntil([&] { return !(line = choiceLine(folder)).empty(); }, patience)) << "no choice said";
    std::cout << line << "\n";
    ASSERT_TRUE(waitUntil([&] { return spongeShows(); }, patience)) << "no sponge fullscreen";

    // a frame of the chosen drawing, fullscreen: the reading it shows lies between the launch and now
    expectStillDrawing();
    const Image shown = grabScreen(x);
    int mismatch = 0;
    const double reading = reference.bestReading(shown, 0.0, secondsSince(launched), mismatch);
    const PixelBox box = spongeBoxIn(pictureRegion(800, 600));
    const int green = shown.countGreen(0, 799, box.y, box.y + box.height - 1);
    std::cout << "reading " << reading << " s; pixels differing from the frame function's: " << mismatch << " of some "
              << green << " green\n";
    // as the clock's test allows: a reading found to some hundred-thousandths leaves a few pixels on edges
    EXPECT_LT(mismatch, green / 20);
    tapKey(x, XK_Escape);
    expectExitsWithZero();
}

// ---------------------------------------------------------------------------
// What the demo does not act on

TEST_F(DemoTest, OtherKeysAndEscapesReleaseAreIgnored)
{
    const Window window = launchShowingSponge();
    ASSERT_NE(window, Window(None));
    // not Space, which holds the show: the picture would stand still
    const KeySym others[] = {XK_a, XK_q, XK_Return, XK_F4, XK_BackSpace, XK_Shift_L};
    for (KeySym key : others)
        tapKey(x, key);
    // a release of Escape with no press before it
    sendKeyEvent(x, window, XK_Escape, false);
    expectStillDrawing();
    EXPECT_TRUE(spongeShows());

    tapKey(x, XK_Escape);
    expectExitsWithZero();
}

TEST_F(DemoTest, WithNoDisplayItEndsAtOnceWithStatusZero)
{
    const std::optional<std::string> displays[] = {std::nullopt, std::string(":4242")};
    for (const auto& display : displays) {
        SCOPED_TRACE(display.value_or("DISPLAY unset"));
        demo = startDemo({DEMO_BINARY, folder, display, writeSilentAudioConfig(folder), {}, {}, {}, {}});
        expectExitsWithZero();
    }
}

// ---------------------------------------------------------------------------
// The command line, answered before any window opens

// --help and --version on standard output; a refusal as GNU tools word one,
// the reason and a pointer to --help, two lines on standard error and status 2.
TEST(CommandLine, AnswersHelpAndVersionAndRefusesInTwoLines)
{
    const struct {
        std::vector<std::string> words;
        int status;
        const char* output;  // what standard output starts with
        const char* errors;  // all of standard error
    } cases[] = {
        {{"--help"}, 0, "usage: lattice_spin ", ""},
        {{"--version"}, 0, "lattice_spin ", ""},
        {{"--no-such-option"}, 2, "",
         "lattice_spin: unknown option '--no-such-option'\nTry 'lattice_spin --help' for more information.\n"},
        {{"--mute", "--window=0x0"}, 2, "",
         "lattice_spin: --window= takes a size such as 1024x768, each side from 1 to 16384: '--window=0x0'\n"
         "Try 'lattice_spin --help' for more information.\n"},
        {{"--level", "7"}, 2, "",
         "lattice_spin: the level must be a whole number from 1 to 4, not '7'\n"
         "Try 'lattice_spin --help' for more information.\n"},
    };
    const std::string folder = makeScratchFolder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0]);
        Launch launch;
        launch.words = {demoBinary()};
        launch.words.insert(launch.words.end(), c.words.begin(), c.words.end());
        launch.output = folder + "/stdout.txt";
        launch.errors = folder + "/stderr.txt";
        // no display: whatever it answers, it answers without one
        launch.environment = {{"DISPLAY", std::nullopt}};
        const std::optional<Ending> ending = runToEnd(launch, patience);
        ASSERT_TRUE(ending.has_value()) << "still running";
        EXPECT_TRUE(ending->exitedWith(c.status)) << "status " << ending->status << ", signal " << ending->signal;
        EXPECT_EQ(readFile(launch.output).rfind(c.output, 0), 0u) << readFile(launch.output);
        EXPECT_EQ(readFile(launch.errors), c.errors);
    }
    removeFolder(folder);
}

// ---------------------------------------------------------------------------
// Signals and standard streams

// Ctrl+C and the terminal closing end the demo as a close request does (as
// SIGTERM does, which every window library's pass tries): the frame completes,
// shutdown runs, the status is 0 and the window goes.
TEST_F(DemoTest, InterruptAndHangUpEndItLikeACloseRequest)
{
    const struct {
        int signal;
        const char* name;
    } signals[] = {{SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const auto& stop : signals) {
        SCOPED_TRACE(stop.name);
        ASSERT_NE(launchShowingSponge(), Window(None));
        kill(demo, stop.signal);
        expectExitsWithZero();
        ASSERT_TRUE(waitUntil([&] { return !waitForWindow(x, "Lattice_Spin", 0.0); }, patience)) << "the window stays";
    }
}

// Ctrl+\ keeps its own meaning: it ends the demo at once, by the signal, for a core dump.
TEST_F(DemoTest, QuitSignalStillEndsItAtOnce)
{
    ASSERT_NE(launchShowingSponge(), Window(None));
    kill(demo, SIGQUIT);
    const std::optional<Ending> ending = waitForEnd(demo, patience);
    ASSERT_TRUE(ending.has_value()) << "still running";
    EXPECT_EQ(ending->signal, SIGQUIT);
    demo = -1;
}

// Started with standard error closed, or all three standard streams, the demo
// shows the sponge and ends on Escape as usual: nothing of its own lands on
// those numbers. With no sound device it has a line to write on standard
// error once its window is open; a closed descriptor 2 left as it was would
// by then hold the X connection, and the line would go into the X stream.
TEST_F(DemoTest, ClosedStandardStreamsChangeNothing)
{
    const struct {
        const char* name;
        std::vector<int> closed;
    } launches[] = {
        {"nothing closed", {}},
        {"stderr closed", {2}},
        {"all three closed", {0, 1, 2}},
    };
    for (const auto& closing : launches) {
        SCOPED_TRACE(closing.name);
        // no audio configuration and no sound server: no sound device
        demo = startDemo({DEMO_BINARY, folder, screen.display, std::nullopt, {}, {}, {}, {}}, closing.closed);
        ASSERT_NE(waitForSponge(waitForWindow(x, "Lattice_Spin", patience).value_or(None)), Window(None));
        tapKey(x, XK_Escape);
        ASSERT_NO_FATAL_FAILURE(expectExitsWithZero());
        // the line the closed launches have to write, where it can be read
        if (closing.closed.empty()) {
            EXPECT_EQ(readFile(folder + "/stderr.txt"), "lattice_spin: no sound device found; running silent\n");
        }
        // the window must be gone before the next launch is looked for
        ASSERT_TRUE(waitUntil([&] { return !waitForWindow(x, "Lattice_Spin", 0.0); }, patience));
    }
}

// ---------------------------------------------------------------------------
// The tests themselves leave nothing behind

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
                startDemo({DEMO_BINARY, folder, screen.display, writeSilentAudioConfig(folder), {}, {}, {}, {}});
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
