// Start-up: the demo's own work before its first frame, each step timed in a fresh context.
#include "bench/figures.h"
#include "bench/offscreen_demo.h"
#include "bench/sections.h"

#include "app/demo.h"
#include "app/message.h"
#include "scroller/scroller.h"
#include "sponge/sponge_drawing.h"
#include "sponge/sponge_list.h"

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
    const BenchClock::time_point clockStart = BenchClock::now();
    const ReadClock readClock = [clockStart] { return millisecondsSince(clockStart) / 1000.0; };

    BenchClock::time_point start = BenchClock::now();
    const CubeList cubes = buildSponge(3);
    times.buildMs.push_back(millisecondsSince(start));

    start = BenchClock::now();
    const GLuint spongeList = compileSpongeList(cubes);
    glFinish();
    times.compileMs.push_back(millisecondsSince(start));

    start = BenchClock::now();
    Scroller scroller = makeScroller(scrollerMessage);
    times.scrollerMs.push_back(millisecondsSince(start));

    start = BenchClock::now();
    drawFrame(spongeList, scroller, readClock, 1);
    glFinish();
    times.firstFrameMs.push_back(millisecondsSince(start));
}

// The demo's own start-up: the culled drawing's per-cube lists in place of the single list.
void timeOneCulledStartUp(StartUpTimes& times)
{
    const BenchClock::time_point clockStart = BenchClock::now();
    const ReadClock readClock = [clockStart] { return millisecondsSince(clockStart) / 1000.0; };
    const CubeList cubes = buildSponge(3);

    BenchClock::time_point start = BenchClock::now();
    SpongeDrawing sponge = makeSpongeDrawing(cubes);
    glFinish();
    times.culledCompileMs.push_back(millisecondsSince(start));

    Scroller scroller = makeScroller(scrollerMessage);
    start = BenchClock::now();
    drawFrame(sponge, scroller, readClock, 1);
    glFinish();
    times.culledFirstFrameMs.push_back(millisecondsSince(start));
}

} // namespace

void printStartUp()
{
    std::printf("\n2. Start-up: the demo's own steps, each run in a new offscreen context; n: runs\n");
    StartUpTimes times;
    for (int run = 0; run < runs; ++run) {
        if (!startOffscreenDemo()) {
            std::printf("  no offscreen OpenGL context\n");
            return;
        }
        timeOneStartUp(times);
        if (!startOffscreenDemo())
            return;
        timeOneCulledStartUp(times);
    }
    printColumns();
    printRow("sponge build, three subdivision passes, ms", spreadOf(times.buildMs), 3);
    printRow("single list compile, ms", spreadOf(times.compileMs), 2);
    printRow("culled drawing made (16000 cube lists), ms", spreadOf(times.culledCompileMs), 2);
    printRow("scroller made, ms", spreadOf(times.scrollerMs), 4);
    printRow("first frame in the new context, single list, ms", spreadOf(times.firstFrameMs), 2);
    printRow("first frame in the new context, culled, ms", spreadOf(times.culledFirstFrameMs), 2);
}
