// The choice on more cores than this machine has: its strips one after another on one thread, each
// timed, as 1 to 16 cores would choose them at once; and the cubes drawn per cube owning a pixel.
#include "bench/figures.h"
#include "bench/sections.h"

#include "culling/benchmark_counts.h"
#include "offscreen/front_most.h"
#include "offscreen/offscreen_demo.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Frames spread over the demo's 36-second cycle, as section 8 takes them.
constexpr int frames = 36;
constexpr double readingStep = 1.0;
// and 16, to show where more strips stop paying
constexpr int stripCounts[] = {1, 2, 4, 8, 16};
constexpr int models = int(std::size(stripCounts));

// This thread's processor milliseconds, which other work on the machine leaves alone.
double threadProcessorMs()
{
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return double(used.tv_sec) * 1000.0 + double(used.tv_nsec) / 1e6;
}

struct StripFigures {
    std::vector<double> wholeMs, longestMs, longestAgainstOne, drawn, drawnPerOwner;
};

// One frame's choice in strips, one after another. On n cores its wall time
// is about its longest strip's, with what the calling thread does alone
// before and after: start every strip, and gather their cubes.
void chooseInTurn(Visibility& visibility, const CubeList& cubes, const View& view, const PixelBox& box,
                  double& wholeMs, double& longestMs)
{
    const double start = threadProcessorMs();
    startChoiceInTurn(visibility, view, box);
    double alone = threadProcessorMs() - start, longest = 0.0;
    for (int strip = 0; strip < stripsOf(visibility); ++strip) {
        const double stripStart = threadProcessorMs();
        chooseStripInTurn(visibility, cubes, view, strip);
        longest = std::max(longest, threadProcessorMs() - stripStart);
    }
    const double gatherStart = threadProcessorMs();
    gatherStripsInTurn(visibility);
    alone += threadProcessorMs() - gatherStart;
    wholeMs = threadProcessorMs() - start;
    longestMs = longest + alone;
}

void printLevel(int level)
{
    if (!startOffscreenScene())
        return;
    const CubeList cubes = spongeOfLevel(level);
    const GlAnswers gl = glAnswers();
    std::vector<Visibility> visibilities;
    for (int strips : stripCounts)
        visibilities.push_back(makeVisibility(cubes, gl.depthBits, gl.subpixelBits, strips));
    StripFigures figures[models];
    std::vector<double> owners;
    for (int frame = 0; frame < frames; ++frame) {
        const double reading = 0.25 + frame * readingStep;
        const SceneFrame shown =
            composeFrame(cameraAngles([reading] { return reading; }), makeScroller(""), designWidth, designHeight);
        const View view = spongeViewOf(shown, gl.subpixelBits);
        const std::vector<char> owns = frontMostCubes(cubes, shown);
        owners.push_back(double(std::count(owns.begin(), owns.end(), 1)));
        double oneStripMs = 0.0;
        for (int m = 0; m < models; ++m) {
            double wholeMs = 0.0, longestMs = 0.0;
            chooseInTurn(visibilities[std::size_t(m)], cubes, view, shown.spongeBox, wholeMs, longestMs);
            if (m == 0)
                oneStripMs = wholeMs;
            StripFigures& row = figures[m];
            row.wholeMs.push_back(wholeMs);
            row.longestMs.push_back(longestMs);
            row.longestAgainstOne.push_back(longestMs / oneStripMs);
            const double drawn = double(visibilities[std::size_t(m)].shown.size());
            row.drawn.push_back(drawn);
            row.drawnPerOwner.push_back(drawn / owners.back());
        }
    }
    const std::string prefix = "level " + std::to_string(level) + ", ";
    printRow((prefix + "cubes owning a pixel").c_str(), spreadOf(owners), 0);
    for (int m = 0; m < models; ++m) {
        const StripFigures& row = figures[m];
        const std::string strips =
            prefix + std::to_string(stripCounts[m]) + (stripCounts[m] == 1 ? " strip: " : " strips: ");
        printRow((strips + "the whole choice, ms").c_str(), spreadOf(row.wholeMs), 3);
        printRow((strips + "its longest strip and the start, ms").c_str(), spreadOf(row.longestMs), 3);
        printRow("  longest against 1 strip's whole", spreadOf(row.longestAgainstOne), 3);
        printRow("  cubes drawn", spreadOf(row.drawn), 0);
        printRow("  cubes drawn per cube owning a pixel", spreadOf(row.drawnPerOwner), 3);
    }
}

} // namespace

void printStrips()
{
    std::printf("\n10. The choice on more cores: its strips chosen one after another on one thread, as 1, 2, 4, 8 and\n"
                "   16 cores would choose them at once; on n cores the choice's wall time is about its longest strip's.\n"
                "   %d frames a second apart over the demo's cycle, 800 x 600; processor time of the bench's own\n"
                "   thread; the cubes that own a pixel are found by drawing each in a colour of its own; n: frames\n",
                frames);
    printColumns();
    for (int level : {demoLevel, highestLevel})
        printLevel(level);
}
