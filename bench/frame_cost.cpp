// Frame cost: the demo's frame against the sponge without its list, the list alone and the clear alone.
// The ways take turns through the same frames, so that noise hits all alike.
#include "bench/figures.h"
#include "bench/offscreen_demo.h"
#include "bench/sections.h"

#include "app/demo.h"
#include "app/message.h"
#include "scroller/scroller.h"
#include "sponge/sponge_list.h"

#include <GL/gl.h>

#include <cstdio>
#include <iterator>

namespace {

// Every way draws the same frames: readings 0, 0.2, 0.4, ... seconds, which
// turn the sponge through about 140, 230 and 180 degrees and so through many
// views; few enough that the whole benchmark stays within two minutes.
constexpr int sequenceFrames = 24;
constexpr double readingStep = 0.2;
// The ways take turns in blocks this long, so that a slow spell of the machine
// falls on all of them.
constexpr int blockFrames = 6;
constexpr int runs = 5;

// What every way draws from; `reading` is the clock reading of the frame being drawn.
struct Scene {
    CubeList cubes;
    GLuint spongeList = 0;
    double reading = 0.0;
    ReadClock readClock;
};

void drawDemoFrame(Scene& scene, Scroller& scroller)
{
    drawFrame(scene.spongeList, scroller, scene.readClock, 1);
}

// The demo's frame with the list call replaced by the calls it holds.
void drawImmediateFrame(Scene& scene, Scroller& scroller)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    pushCamera(scene.readClock);
    drawSpongePasses(scene.cubes);
    glPopMatrix();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    stepScroller(scroller);
    drawScroller(scroller);
    glEnable(GL_DEPTH_TEST);
}

// The list under the same clear, scissor box and camera, with nothing drawn after it.
void drawListAlone(Scene& scene, Scroller&)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    pushCamera(scene.readClock);
    glCallList(scene.spongeList);
    glPopMatrix();
    glDisable(GL_SCISSOR_TEST);
}

void drawClearOnly(Scene&, Scroller&)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

struct Way {
    const char* label;
    void (*draw)(Scene&, Scroller&);
    bool discardRaster;
};

// The rows of `ways`, by name, for the ratios between them.
enum WayRow { demoRow, immediateRow, listRow, clearRow, demoDiscardedRow, immediateDiscardedRow };

// One row per way, in WayRow's order.
constexpr Way ways[] = {
    {"(a) demo frame, compiled list, ms", drawDemoFrame, false},
    {"(b) immediate mode, no list, ms", drawImmediateFrame, false},
    {"(c) list alone (clear, scissor, camera, list), ms", drawListAlone, false},
    {"(d) clear only, ms", drawClearOnly, false},
    {"(a) with rasterisation discarded, ms", drawDemoFrame, true},
    {"(b) with rasterisation discarded, ms", drawImmediateFrame, true},
};
constexpr int wayCount = int(std::size(ways));

// Discarding primitives before rasterisation came with OpenGL 3.0.
bool canDiscardRaster()
{
    int major = 0;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::sscanf(version, "%d", &major) == 1 && major >= 3;
}

// Milliseconds spent on the frames of one block, each timed up to a finished pipeline.
double drawBlock(Scene& scene, const Way& way, Scroller& scroller, int firstFrame)
{
    if (way.discardRaster)
        glEnable(GL_RASTERIZER_DISCARD);
    double ms = 0.0;
    for (int frame = firstFrame; frame < firstFrame + blockFrames; ++frame) {
        scene.reading = frame * readingStep;
        const BenchClock::time_point start = BenchClock::now();
        way.draw(scene, scroller);
        glFinish();
        ms += millisecondsSince(start);
    }
    if (way.discardRaster)
        glDisable(GL_RASTERIZER_DISCARD);
    return ms;
}

// Milliseconds per frame of each way over one pass of the whole sequence. Each
// way moves a scroller of its own, from the start of a pass, through the same frames.
void runSequence(Scene& scene, bool withDiscard, std::vector<double> (&msPerFrame)[wayCount])
{
    Scroller scrollers[wayCount];
    for (Scroller& scroller : scrollers)
        scroller = makeScroller(scrollerMessage);
    double totals[wayCount] = {};
    for (int first = 0; first < sequenceFrames; first += blockFrames)
        for (int w = 0; w < wayCount; ++w)
            if (withDiscard || !ways[w].discardRaster)
                totals[w] += drawBlock(scene, ways[w], scrollers[w], first);
    for (int w = 0; w < wayCount; ++w)
        msPerFrame[w].push_back(totals[w] / sequenceFrames);
}

std::vector<double> ratios(const std::vector<double>& over, const std::vector<double>& under)
{
    std::vector<double> result;
    for (std::size_t run = 0; run < over.size(); ++run)
        result.push_back(over[run] / under[run]);
    return result;
}

void printFigures(const std::vector<double> (&msPerFrame)[wayCount], bool withDiscard)
{
    for (int w = 0; w < wayCount; ++w)
        if (withDiscard || !ways[w].discardRaster)
            printRow(ways[w].label, spreadOf(msPerFrame[w]), 2);
    printRow("(a)/(b), what the list buys", spreadOf(ratios(msPerFrame[demoRow], msPerFrame[immediateRow])), 3);
    printRow("(a)/(c), what host and scroller add to the list",
             spreadOf(ratios(msPerFrame[demoRow], msPerFrame[listRow])), 3);
    if (withDiscard)
        printRow("(a)/(b) with rasterisation discarded",
                 spreadOf(ratios(msPerFrame[demoDiscardedRow], msPerFrame[immediateDiscardedRow])), 3);
    else
        std::printf("  (rasterisation discard needs OpenGL 3.0; this context has less)\n");
}

} // namespace

void printFrameCost()
{
    std::printf("\n1. Frame cost: %d frames, readings 0 to %.1f s in %.1f s steps, 800 x 600;\n"
                "   the ways take turns in blocks of %d frames; glFinish ends every timed frame;\n"
                "   n: runs of the whole sequence in every way; ms per frame is a run's mean\n",
                sequenceFrames, (sequenceFrames - 1) * readingStep, readingStep, blockFrames);
    if (!startOffscreenDemo()) {
        std::printf("  no offscreen OpenGL context\n");
        return;
    }
    Scene scene;
    scene.cubes = buildSponge(3);
    scene.spongeList = compileSpongeList(scene.cubes);
    scene.readClock = [&scene] { return scene.reading; };
    const bool withDiscard = canDiscardRaster();

    // the driver builds its code for each new state on first use: one untimed block each
    Scroller warmUp = makeScroller(scrollerMessage);
    for (const Way& way : ways)
        if (withDiscard || !way.discardRaster)
            drawBlock(scene, way, warmUp, 0);

    std::vector<double> msPerFrame[wayCount];
    for (int run = 0; run < runs; ++run)
        runSequence(scene, withDiscard, msPerFrame);
    printColumns();
    printFigures(msPerFrame, withDiscard);
}
