// An infinitely fast GPU: Mesa discarding every drawing, so that a frame costs only what the
// processor does for it, the choice of cubes and the GL calls; each level, culled and as the single
// list, in wall time and in processor time on all threads.
#include "bench/figures.h"
#include "bench/sections.h"

#include "fixed_function/benchmark_steps.h"
#include "fixed_function/sponge_list.h"
#include "harness/x_session.h"
#include "offscreen/offscreen_demo.h"

#include <GL/gl.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace {

// Frames spread over the demo's 36-second cycle, as the exactness checks take them.
constexpr int frames = 36;
constexpr double readingStep = 1.0;

// This process's, on all its threads.
double ownProcessorSeconds()
{
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
}

// Wall and processor milliseconds of one call, the GL's work finished.
struct Cost {
    double wall;
    double processor;
};

template <class Work>
Cost costOf(Work work)
{
    const double wall = steadySeconds(), processor = ownProcessorSeconds();
    work();
    glFinish();
    return {millisecondsSince(wall), (ownProcessorSeconds() - processor) * 1000.0};
}

struct Costs {
    std::vector<double> wall, processor;

    void add(const Cost& cost)
    {
        wall.push_back(cost.wall);
        processor.push_back(cost.processor);
    }
};

SceneFrame frameAt(double reading)
{
    Scroller scroller = makeScroller(scrollerMessage);
    return nextFrame(scroller, 1, [reading] { return reading; }, designWidth, designHeight);
}

void printCosts(const std::string& label, const Costs& costs)
{
    printRow((label + ", ms").c_str(), spreadOf(costs.wall), 3);
    printRow((label + ", processor ms").c_str(), spreadOf(costs.processor), 3);
}

void printLevel(int level)
{
    if (!startOffscreenScene())
        return;
    const CubeList cubes = spongeOfLevel(level);
    SpongeDrawing culled = makeSpongeDrawing(cubes, SpongePath::culled);
    SpongeDrawing list = makeSpongeDrawing(cubes, SpongePath::singleList);
    // the driver builds its code for each new state on first use
    drawFrame(culled, frameAt(0.0));
    drawFrame(list, frameAt(0.0));
    Costs culledFrame, listFrame, choice;
    std::vector<double> drawn;
    for (int frame = 0; frame < frames; ++frame) {
        const SceneFrame shown = frameAt(0.25 + frame * readingStep);
        culledFrame.add(costOf([&] { drawFrame(culled, shown); }));
        drawn.push_back(culled.cubesShown);
        listFrame.add(costOf([&] { drawFrame(list, shown); }));
        choice.add(costOf([&] { chooseFrameCubes(culled, shown); }));
    }
    const std::string prefix = "level " + std::to_string(level) + ", ";
    printCosts(prefix + "culled frame", culledFrame);
    printCosts(prefix + "  its choice of cubes", choice);
    printCosts(prefix + "single list frame", listFrame);
    printRow((prefix + "cubes drawn").c_str(), spreadOf(drawn), 0);
}

// The live demo on a virtual screen, its drawing discarded: the share of a
// core it keeps busy, all its threads together, over eight seconds after its
// first two; with more settings of the environment where given.
constexpr int liveRuns = 2;
constexpr double liveSeconds = 8.0;

using Settings = std::vector<std::pair<std::string, std::optional<std::string>>>;

double liveShareOfACore(int level, const VirtualScreen& screen, const std::string& folder, const Settings& more)
{
    Settings settings = {{"GALLIUM_NOOP", "1"}};
    settings.insert(settings.end(), more.begin(), more.end());
    DemoLaunch launch{DEMO_BINARY, folder, screen.display, writeSilentAudioConfig(folder), {}, {},
                      {"--desktop", "--mute", "--level", std::to_string(level)}, settings};
    const pid_t demo = startDemo(launch);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double startWall = steadySeconds(), startProcessor = processorSeconds(demo);
    std::this_thread::sleep_for(std::chrono::duration<double>(liveSeconds));
    const double share = (processorSeconds(demo) - startProcessor) / secondsSince(startWall);
    killAndReap(demo);
    return share;
}

// Each level's share in each of `ways`, the ways taking turns run by run.
void printLiveShares(const std::vector<std::pair<std::string, Settings>>& ways)
{
    const std::string folder = makeScratchFolder();
    VirtualScreen screen;
    try {
        screen = startVirtualScreen(designWidth, designHeight);
        for (int level : {demoLevel, highestLevel}) {
            std::vector<std::vector<double>> shares(ways.size());
            for (int run = 0; run < liveRuns; ++run)
                for (std::size_t way = 0; way < ways.size(); ++way)
                    shares[way].push_back(liveShareOfACore(level, screen, folder, ways[way].second));
            for (std::size_t way = 0; way < ways.size(); ++way)
                printRow(("the live demo at level " + std::to_string(level) + ways[way].first + ", share of a core")
                             .c_str(),
                         spreadOf(shares[way]), 3);
        }
    } catch (const std::runtime_error& error) {
        std::printf("  the live demo not measured: %s\n", error.what());
    }
    stopVirtualScreen(screen);
    removeFolder(folder);
}

// The bench again, as a child that measures the frames of levels `first` to
// `last` with `more` added to its environment: Mesa reads its settings when
// it opens its driver, which the bench has done already.
void measureInChild(int first, int last, const std::vector<std::string>& more)
{
    char self[] = "/proc/self/exe", child[] = "--frames-of-levels";
    std::string firstText = std::to_string(first), lastText = std::to_string(last);
    char* arguments[] = {self, child, firstText.data(), lastText.data(), nullptr};
    // first, so that they win over the bench's own: a name's first setting counts
    std::vector<std::string> settings = more;
    for (char** variable = environ; *variable; ++variable)
        settings.emplace_back(*variable);
    std::vector<char*> environment;
    for (std::string& setting : settings)
        environment.push_back(setting.data());
    environment.push_back(nullptr);
    std::fflush(stdout); // before the child writes to the same place
    pid_t pid = 0;
    if (posix_spawn(&pid, self, nullptr, nullptr, arguments, environment.data()) != 0) {
        std::printf("  could not start the bench again\n");
        return;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::fflush(stdout);
}

} // namespace

void measureFramesOfLevels(int first, int last)
{
    for (int level = first; level <= last; ++level)
        printLevel(level);
}

void printInfinitelyFastGpu()
{
    std::printf("\n8. An infinitely fast GPU: Mesa discards all drawing (GALLIUM_NOOP=1, in a child of the bench), so\n"
                "   a frame costs what the processor does for it; %d frames a second apart over the demo's cycle,\n"
                "   800 x 600, each level culled and as the single list; glFinish ends every timed frame; the\n"
                "   processor's time counts every thread of the process; n: frames\n",
                frames);
    printColumns();
    measureInChild(lowestLevel, highestLevel, {"GALLIUM_NOOP=1"});
    std::printf("   The live demo with --desktop on an 800 x 600 virtual screen, its drawing discarded likewise;\n"
                "   n: runs of %.0f s\n",
                liveSeconds);
    printLiveShares({{"", {}}});
    printDemoChoices(true);
}

void printGlThread()
{
    std::printf("\n11. Mesa's GL thread (mesa_glthread), which takes the GL's calls off the drawing thread: levels 3 and\n"
                "   4 as in section 8, with it off and on, each in a child of the bench; first with all drawing\n"
                "   discarded (GALLIUM_NOOP=1), then drawn by llvmpipe; n: frames\n");
    printColumns();
    const struct {
        const char* label;
        const char* setting;
    } drawings[] = {{"drawing discarded", "GALLIUM_NOOP=1"}, {"drawn by llvmpipe", "GALLIUM_NOOP=0"}};
    for (const auto& drawing : drawings)
        for (const char* glThread : {"mesa_glthread=false", "mesa_glthread=true"}) {
            std::printf("  %s, %s:\n", drawing.label, glThread);
            measureInChild(demoLevel, highestLevel, {drawing.setting, glThread});
        }
    std::printf("   The live demo as in section 8, its drawing discarded, the GL thread off and on in turn;\n"
                "   n: runs of %.0f s\n",
                liveSeconds);
    printLiveShares({{", GL thread off", {{"mesa_glthread", "false"}}}, {", GL thread on", {{"mesa_glthread", "true"}}}});
}
