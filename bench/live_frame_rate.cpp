// The live demo's frames a second on screens of three sizes, as Mesa's own heads-up display counts
// them, against the same demo built to draw the single list.
#include "bench/figures.h"
#include "bench/sections.h"

#include "harness/x_session.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int runs = 2;
// The display counts frames over each half second; the first seconds hold the start-up.
constexpr int startUpCounts = 4;
constexpr int countsKept = 12;

struct ScreenSize {
    int width;
    int height;
};

// Screens of the picture's own size, of 1080p and of 4K; --desktop fills each.
constexpr ScreenSize screens[] = {{800, 600}, {1920, 1080}, {3840, 2160}};

// The counts the display wrote into `folder`, one a line.
std::vector<double> countsIn(const std::string& folder)
{
    std::vector<double> counts;
    std::istringstream lines(readFile(folder + "/fps"));
    for (double count = 0.0; lines >> count;)
        counts.push_back(count);
    return counts;
}

// Frames a second over the counts after the start-up, one figure a count.
std::vector<double> frameRates(const char* binary, const VirtualScreen& screen, const std::string& folder)
{
    const std::string dump = makeScratchFolder();
    DemoLaunch launch{binary, folder, screen.display, writeSilentAudioConfig(folder), {}, {}, {"--desktop", "--mute"},
                      {{"GALLIUM_HUD", "fps"},
                       {"GALLIUM_HUD_PERIOD", "0.5"},
                       {"GALLIUM_HUD_VISIBLE", "false"},
                       {"GALLIUM_HUD_DUMP_DIR", dump}}};
    const pid_t demo = startDemo(launch);
    const bool counted = waitUntil([&] { return countsIn(dump).size() >= startUpCounts + countsKept; }, 60.0);
    killAndReap(demo);
    std::vector<double> counts = countsIn(dump);
    removeFolder(dump);
    if (!counted)
        return {};
    return std::vector<double>(counts.begin() + startUpCounts, counts.begin() + startUpCounts + countsKept);
}

} // namespace

void printLiveFrameRate()
{
    std::printf("\n6. The live demo with --desktop under Xvfb, frames a second as Mesa's heads-up display counts\n"
                "   them over each half second, after the first %.0f s; the two builds take turns;\n"
                "   n: half seconds. The demo spaces its frames to 60 a second where vertical sync is not to be had.\n",
                startUpCounts * 0.5);
    const std::string folder = makeScratchFolder();
    printColumns();
    for (const ScreenSize& size : screens) {
        VirtualScreen screen;
        try {
            screen = startVirtualScreen(size.width, size.height);
            std::vector<double> singleList, culled;
            for (int run = 0; run < runs; ++run) {
                const std::vector<double> a = frameRates(SINGLE_LIST_DEMO_BINARY, screen, folder);
                const std::vector<double> b = frameRates(DEMO_BINARY, screen, folder);
                singleList.insert(singleList.end(), a.begin(), a.end());
                culled.insert(culled.end(), b.begin(), b.end());
            }
            const std::string label = std::to_string(size.width) + " x " + std::to_string(size.height);
            printRow((label + ", single list, frames a second").c_str(), spreadOf(singleList), 1);
            printRow((label + ", culled (the demo), frames a second").c_str(), spreadOf(culled), 1);
        } catch (const std::runtime_error& error) {
            std::printf("  %d x %d not measured: %s\n", size.width, size.height, error.what());
        }
        stopVirtualScreen(screen);
    }
    removeFolder(folder);
}
