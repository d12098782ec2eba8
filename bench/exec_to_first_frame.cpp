// Start-up seen from outside: the real demo under Xvfb, from exec until its first frame shows, against
// the same demo built to draw the single list, and the demo at level 4.
// The frame counts as shown once green appears in the sponge's box.
#include "bench/figures.h"
#include "bench/sections.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Xlib last: its macros, such as None, clash with names in other headers.
#include "harness/x_session.h"

#include <X11/Xutil.h>

namespace {

constexpr int runs = 5;
// A short pause between polls leaves the demo and the X server a core to work on.
constexpr long pollPauseNanoseconds = 2'000'000;
constexpr double giveUpSeconds = 20.0;

// Any pixel with green and no red or blue in window rows 48 to 583, counted from the bottom.
bool spongeBoxShowsGreen(Display* x)
{
    XImage* image = XGetImage(x, DefaultRootWindow(x), 0, 600 - 584, 800, 536, AllPlanes, ZPixmap);
    if (!image)
        return false;
    bool green = false;
    for (int y = 0; y < image->height && !green; ++y)
        for (int column = 0; column < image->width && !green; ++column) {
            const unsigned long pixel = XGetPixel(image, column, y);
            green = (pixel & image->green_mask) && !(pixel & image->red_mask) && !(pixel & image->blue_mask);
        }
    XDestroyImage(image);
    return green;
}

void pause()
{
    timespec interval{0, pollPauseNanoseconds};
    nanosleep(&interval, nullptr);
}

// Seconds from exec to the first poll that sees green, or nothing if none did in time;
// the time between polls goes into `pollMs`.
std::optional<double> secondsToFirstFrame(Display* x, const DemoLaunch& launch, std::vector<double>& pollMs)
{
    const double start = steadySeconds();
    const pid_t demo = startDemo(launch);
    double lastPoll = start;
    std::optional<double> seen;
    while (!seen && secondsSince(start) < giveUpSeconds) {
        const bool green = spongeBoxShowsGreen(x);
        pollMs.push_back((steadySeconds() - lastPoll) * 1000.0);
        lastPoll = steadySeconds();
        if (green)
            seen = lastPoll - start;
        else
            pause();
    }
    killAndReap(demo);
    return seen;
}

// The demo's working folder: its soundtrack if the build made one, audio into the null device.
DemoLaunch launchIn(const std::string& folder, const VirtualScreen& screen, std::vector<std::string> arguments)
{
    const std::filesystem::path soundtrack = std::filesystem::path(DEMO_BINARY).parent_path() / "anthem.ogg";
    std::error_code ignored;
    std::filesystem::copy_file(soundtrack, std::filesystem::path(folder) / "anthem.ogg", ignored);
    return {DEMO_BINARY, folder, screen.display, writeSilentAudioConfig(folder), {}, {}, std::move(arguments), {}};
}

// The ways take turns, so that a slow spell of the machine falls on each.
void measure(Display* x, const DemoLaunch& culled, const DemoLaunch& singleList, const DemoLaunch& deepest)
{
    const struct {
        const DemoLaunch* launch;
        const char* label;
    } ways[] = {
        {&singleList, "exec to first frame on screen, single list, ms"},
        {&culled, "exec to first frame on screen, culled (the demo), ms"},
        {&deepest, "exec to first frame on screen, culled, level 4, ms"},
    };
    constexpr int wayCount = int(std::size(ways));
    std::vector<double> firstFrameMs[wayCount], pollMs;
    for (int run = 0; run < runs; ++run)
        for (int way = 0; way < wayCount; ++way) {
            // the last run's window must be gone before the next one is watched for
            waitUntil([x] { return !spongeBoxShowsGreen(x); }, 5.0);
            if (const std::optional<double> seconds = secondsToFirstFrame(x, *ways[way].launch, pollMs))
                firstFrameMs[way].push_back(*seconds * 1000.0);
            else
                std::printf("  run %d: no green within %.0f s\n", run + 1, giveUpSeconds);
        }
    std::printf("   soundtrack %s, played into the null audio device\n",
                std::filesystem::exists(culled.workingFolder + "/anthem.ogg") ? "present" : "absent");
    printColumns();
    for (int way = 0; way < wayCount; ++way)
        printRow(ways[way].label, spreadOf(firstFrameMs[way]), 1);
    printRow("  poll granularity: time between polls, ms", spreadOf(pollMs), 2);
}

} // namespace

void printExecToFirstFrame()
{
    std::printf("\n   The real demo under Xvfb, exec to the first poll of the screen that sees green;\n"
                "   n: runs, and polls for the granularity\n");
    // without a virtual screen this part has nothing to watch; the other parts still run
    VirtualScreen screen;
    try {
        screen = startVirtualScreen();
        Display* x = connectTo(screen.display);
        const std::string folder = makeScratchFolder();
        measure(x, launchIn(folder, screen, {}), launchIn(folder, screen, {"--single-list"}),
                launchIn(folder, screen, {"--level", "4"}));
        XCloseDisplay(x);
        removeFolder(folder);
    } catch (const std::runtime_error& error) {
        std::printf("  not measured: %s\n", error.what());
    }
    stopVirtualScreen(screen);
}
