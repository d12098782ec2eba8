// Start-up: the demo's own work before its first frame, each step timed in a fresh context.
#include "bench/figures.h"
#include "bench/sections.h"

#include "fixed_function/sponge_list.h"
#include "offscreen/offscreen_demo.h"

#include <GL/gl.h>

#include <cstdio>

namespace {

// Each run pays for a new context, so a few runs are enough.
constexpr int runs = 7;

struct StartUpTimes {
    std::vector<double> buildMs;
    std::vector<double> compileMs;
    std::vector<double> scrollerMs;
    std::vector<double> firstFrameMs;
    std::vector<double> culledCompileMs;    // the culled drawing's lists, in a context of their own
    std::vector<double> culledFirstFrameMs;
};

// The demo's order: the clock starts, the sponge is built and compiled, the
// scroller is made, the first frame is drawn.
void timeOneStartUp(StartUpTimes& times)
{
    const double clockStart = steadySeconds();
    const ReadClock readClock = [clockStart] { return millisecondsSince(clockStart) / 1000.0; };

    double start = steadySeconds();
    const CubeList cubes = spongeOfLevel(demoLevel);
    times.buildMs.push_back(millisecondsSince(start));

    start = steadySeconds();
    const GLuint spongeList = compileSpongeList(cubes);
    glFinish();
    times.compileMs.push_back(millisecondsSince(start));

    start = steadySeconds();
    Scroller scroller = makeScroller(scrollerMessage);
    times.scrollerMs.push_back(millisecondsSince(start));

    start = steadySeconds();
    SpongeDrawing sponge = listDrawing(spongeList, int(cubes.size()));
    drawFrame(sponge, nextFrame(scroller, 1, readClock, 800, 600));
    glFinish();
    times.firstFrameMs.push_back(millisecondsSince(start));
}

// The demo's own start-up: the culled drawing's per-cube lists in place of the single list.
void timeOneCulledStartUp(StartUpTimes& times)
{
    const double clockStart = steadySeconds();
    const ReadClock readClock = [clockStart] { return millisecondsSince(clockStart) / 1000.0; };
    const CubeList cubes = spongeOfLevel(demoLevel);

    double start = steadySeconds();
    SpongeDrawing sponge = makeSpongeDrawing(cubes);
    glFinish();
    times.culledCompileMs.push_back(millisecondsSince(start));

    Scroller scroller = makeScroller(scrollerMessage);
    start = steadySeconds();
    drawFrame(sponge, nextFrame(scroller, 1, readClock, 800, 600));
    glFinish();
    times.culledFirstFrameMs.push_back(millisecondsSince(start));
}

} // namespace

void printStartUp()
{
    std::printf("\n2. Start-up: the demo's own steps, each run in a new offscreen context; n: runs\n");
    StartUpTimes times;
    for (int run = 0; run < runs; ++run) {
        if (!startOffscreenScene()) {
            std::printf("  no offscreen OpenGL context\n");
            return;
        }
        timeOneStartUp(times);
        if (!startOffscreenScene())
            return;
        timeOneCulledStartUp(times);
    }
    printColumns();
    printRow("sponge build, three subdivision passes, ms", spreadOf(times.buildMs), 3);
    printRow("single list compile, ms", spreadOf(times.compileMs), 2);
    printRow("culled drawing made (its blocks and the unit cube's list), ms", spreadOf(times.culledCompileMs), 2);
    printRow("scroller made, ms", spreadOf(times.scrollerMs), 4);
    printRow("first frame in the new context, single list, ms", spreadOf(times.firstFrameMs), 2);
    printRow("first frame in the new context, culled, ms", spreadOf(times.culledFirstFrameMs), 2);
}
