// The live demo's frames a second on screens of three sizes and at two levels, as Mesa's own
// heads-up display counts them, drawn the way the demo chose, against the demo told to draw the single list.
#include "bench/figures.h"
#include "bench/sections.h"

#include "harness/x_session.h"
#include "scene/cube.h"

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


// The counts the display wrote into `folder`, one a line.
std::vector<double> countsIn(const std::string& folder)
{
    std::vector<double> counts;
    std::istringstream lines(readFile(folder + "/fps"));
    for (double count = 0.0; lines >> count;)
        counts.push_back(count);
    return counts;
}

// One run: frames a second over the counts after the start-up, one figure a
// count, and the memory the demo holds by then.
struct Run {
    std::vector<double> frameRates;
    double megabytes = 0.0;
};

Run runDemo(bool singleList, int level, const VirtualScreen& screen, const std::string& folder)
{
    const std::string dump = makeScratchFolder();
    std::vector<std::string> arguments = {"--desktop", "--mute", "--level", std::to_string(level)};
    if (singleList)
        arguments.push_back("--single-list");
    DemoLaunch launch{DEMO_BINARY, folder, screen.display, writeSilentAudioConfig(folder), {}, {}, arguments,
                      {{"GALLIUM_HUD", "fps"},
                       {"GALLIUM_HUD_PERIOD", "0.5"},
                       {"GALLIUM_HUD_VISIBLE", "false"},
                       {"GALLIUM_HUD_DUMP_DIR", dump}}};
    const pid_t demo = startDemo(launch);
    const bool counted = waitUntil([&] { return countsIn(dump).size() >= startUpCounts + countsKept; }, 60.0);
    Run run;
    // read while it runs
    run.megabytes = residentMegabytes(std::to_string(demo));
    killAndReap(demo);
    const std::vector<double> counts = countsIn(dump);
    removeFolder(dump);
    if (counted)
        run.frameRates.assign(counts.begin() + startUpCounts, counts.begin() + startUpCounts + countsKept);
    return run;
}

// What is measured on one screen: the demo at a level, culled, and the single list beside it where asked.
struct Measure {
    ScreenSize screen;
    int level;
    bool withSingleList;
};

// The demo's own level on every screen; level 4, whose single list gives a
// frame a second, culled on the two smaller ones and beside it on the smallest.
constexpr Measure measures[] = {
    {{800, 600}, demoLevel, true},  {{1920, 1080}, demoLevel, true}, {{3840, 2160}, demoLevel, true},
    {{800, 600}, highestLevel, true}, {{1920, 1080}, highestLevel, false},
};

void printMeasure(const Measure& measure, const std::string& folder)
{
    const ScreenSize& size = measure.screen;
    VirtualScreen screen;
    try {
        screen = startVirtualScreen(size.width, size.height);
        std::vector<double> singleList, culled, singleMegabytes, culledMegabytes;
        for (int run = 0; run < runs; ++run) {
            if (measure.withSingleList) {
                const Run a = runDemo(true, measure.level, screen, folder);
                singleList.insert(singleList.end(), a.frameRates.begin(), a.frameRates.end());
                singleMegabytes.push_back(a.megabytes);
            }
            const Run b = runDemo(false, measure.level, screen, folder);
            culled.insert(culled.end(), b.frameRates.begin(), b.frameRates.end());
            culledMegabytes.push_back(b.megabytes);
        }
        const std::string label =
            std::to_string(size.width) + " x " + std::to_string(size.height) + ", level " + std::to_string(measure.level);
        if (measure.withSingleList) {
            printRow((label + ", single list, frames a second").c_str(), spreadOf(singleList), 1);
            printRow((label + ", single list, memory, MB").c_str(), spreadOf(singleMegabytes), 0);
        }
        printRow((label + ", the demo's own choice, frames a second").c_str(), spreadOf(culled), 1);
        printRow((label + ", the demo's own choice, memory, MB").c_str(), spreadOf(culledMegabytes), 0);
    } catch (const std::runtime_error& error) {
        std::printf("  %d x %d not measured: %s\n", size.width, size.height, error.what());
    }
    stopVirtualScreen(screen);
}

} // namespace

void printLiveFrameRate()
{
    std::printf("\n6. The live demo with --desktop under Xvfb, frames a second as Mesa's heads-up display counts\n"
                "   them over each half second, after the first %.0f s, and its resident memory by then; the\n"
                "   demo and the demo with --single-list take turns; n: half seconds, or runs for memory. The\n"
                "   demo spaces its frames to 60 a second where vertical sync is not to be had.\n",
                startUpCounts * 0.5);
    const std::string folder = makeScratchFolder();
    printColumns();
    for (const Measure& measure : measures)
        printMeasure(measure, folder);
    removeFolder(folder);
}
