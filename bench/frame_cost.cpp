// Frame cost: the demo's culled frame against the single list, the sponge without a list, the list alone
// and the clear alone; what the culling itself costs and how much it draws.
// The ways take turns through the same frames, so that noise hits all alike.
#include "bench/figures.h"
#include "bench/sections.h"

#include "culling/benchmark_counts.h"
#include "fixed_function/benchmark_steps.h"
#include "fixed_function/scroller_draw.h"
#include "fixed_function/sponge_list.h"
#include "offscreen/offscreen_demo.h"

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
    CubeList cubes = spongeOfLevel(demoLevel);
    SpongeDrawing singleList, culled;
    double reading = 0.0;
    ReadClock readClock = [this] { return reading; }; // so a scene stays where it is made

    Scene() = default;
    Scene(const Scene&) = delete;
};

// The frame after the scroller's next step, at the scene's reading.
SceneFrame nextFrameOf(Scene& scene, Scroller& scroller)
{
    return nextFrame(scroller, 1, scene.readClock, 800, 600);
}

// The clear, and the camera pushed with the scissor test on, as the frame has them at the sponge.
void startSponge(const SceneFrame& frame)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const PixelBox& box = frame.spongeBox;
    glScissor(box.x, box.y, box.width, box.height);
    glEnable(GL_SCISSOR_TEST);
    pushCamera(frame.angles);
}

void drawCulledFrame(Scene& scene, Scroller& scroller)
{
    drawFrame(scene.culled, nextFrameOf(scene, scroller));
}

void drawListFrame(Scene& scene, Scroller& scroller)
{
    drawFrame(scene.singleList, nextFrameOf(scene, scroller));
}

// The demo's frame with the list call replaced by the calls it holds.
void drawImmediateFrame(Scene& scene, Scroller& scroller)
{
    const SceneFrame frame = nextFrameOf(scene, scroller);
    startSponge(frame);
    drawSpongePasses(scene.cubes);
    glPopMatrix();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    drawScroller(frame.text);
    glEnable(GL_DEPTH_TEST);
}

// The list under the same clear, scissor box and camera, with nothing drawn after it.
void drawListAlone(Scene& scene, Scroller& scroller)
{
    startSponge(nextFrameOf(scene, scroller));
    glCallList(scene.singleList.list);
    glPopMatrix();
    glDisable(GL_SCISSOR_TEST);
}

void drawClearOnly(Scene&, Scroller&)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The clear and the frame-rate readout in its band, as --fps adds it to every frame.
void drawClearAndReadout(Scene&, Scroller&)
{
    FrameRate rate;
    rate.perSecond = 60;
    const Readout readout = placeReadout(rate, 8000);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    drawReadout(readout);
    glEnable(GL_DEPTH_TEST);
}

struct Way {
    const char* label;
    void (*draw)(Scene&, Scroller&);
    bool discardRaster;
};

// The rows of `ways`, by name, for the ratios between them.
enum WayRow {
    culledRow,
    demoRow,
    immediateRow,
    listRow,
    clearRow,
    readoutRow,
    demoDiscardedRow,
    immediateDiscardedRow
};

// One row per way, in WayRow's order.
constexpr Way ways[] = {
    {"(e) demo frame, culled, ms", drawCulledFrame, false},
    {"(a) frame with the single list, ms", drawListFrame, false},
    {"(b) immediate mode, no list, ms", drawImmediateFrame, false},
    {"(c) list alone (clear, scissor, camera, list), ms", drawListAlone, false},
    {"(d) clear only, ms", drawClearOnly, false},
    {"(g) clear and the frame-rate readout, ms", drawClearAndReadout, false},
    {"(a) with rasterisation discarded, ms", drawListFrame, true},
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
        const double start = steadySeconds();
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
    printRow("(e)/(a), the culled frame against the single list's",
             spreadOf(ratios(msPerFrame[culledRow], msPerFrame[demoRow])), 3);
    printRow("(a)/(b), what the list buys", spreadOf(ratios(msPerFrame[demoRow], msPerFrame[immediateRow])), 3);
    printRow("(a)/(c), what host and scroller add to the list",
             spreadOf(ratios(msPerFrame[demoRow], msPerFrame[listRow])), 3);
    std::vector<double> readoutMs;
    for (std::size_t run = 0; run < msPerFrame[readoutRow].size(); ++run)
        readoutMs.push_back(msPerFrame[readoutRow][run] - msPerFrame[clearRow][run]);
    printRow("(g)-(d), what the readout adds to a frame, ms", spreadOf(readoutMs), 3);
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
    if (!startOffscreenScene()) {
        std::printf("  no offscreen OpenGL context\n");
        return;
    }
    Scene scene;
    scene.singleList = makeSpongeDrawing(scene.cubes, SpongePath::singleList);
    scene.culled = makeSpongeDrawing(scene.cubes, SpongePath::culled);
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

namespace {

// The culled frame's two steps, each timed: the scene's choice of cubes, pure
// arithmetic, and the GL's drawing of them; and what the choice draws.
struct CullFigures {
    std::vector<double> choiceMs, drawingMs, frameMs;
    std::vector<double> cubesShown, blocksLookedAt, cubesLookedAt, occluders;
};

void countLookedAt(const Visibility& visibility, CullFigures& figures)
{
    const ChoiceCounts counts = countsOfTheLastChoice(visibility);
    figures.blocksLookedAt.push_back(counts.blocksLookedAt);
    figures.cubesLookedAt.push_back(counts.cubesLookedAt);
    figures.occluders.push_back(counts.occluders);
}

void timeCulledFrame(Scene& scene, CullFigures& figures)
{
    SpongeDrawing& sponge = scene.culled;
    Scroller none = makeScroller("");
    const SceneFrame frame = nextFrameOf(scene, none);
    const double frameStart = steadySeconds();
    startSponge(frame);
    double start = steadySeconds();
    chooseFrameCubes(sponge, frame);
    figures.choiceMs.push_back(millisecondsSince(start));
    start = steadySeconds();
    drawChosenCubes(sponge);
    glPopMatrix();
    glDisable(GL_SCISSOR_TEST);
    glFinish();
    figures.drawingMs.push_back(millisecondsSince(start));
    figures.frameMs.push_back(millisecondsSince(frameStart));
    figures.cubesShown.push_back(sponge.cubesShown);
    countLookedAt(sponge.visibility, figures);
}

// The choice alone at a drawing of another size: no GL, so no context of that size is needed.
void timeChoiceAt(Scene& scene, int width, int height, CullFigures& figures)
{
    Visibility& visibility = scene.culled.visibility;
    const SceneFrame frame = composeFrame(cameraAngles(scene.readClock), makeScroller(""), width, height);
    const double start = steadySeconds();
    chooseShownCubes(visibility, scene.culled.cubes, spongeViewOf(frame, visibility.subpixelBits), frame.spongeBox);
    figures.choiceMs.push_back(millisecondsSince(start));
    figures.cubesShown.push_back(double(visibility.shown.size()));
    countLookedAt(visibility, figures);
}

void printChoiceFigures(const CullFigures& figures, const char* size)
{
    std::printf("  at %s:\n", size);
    printRow("    choosing the cubes (the scene, no GL), ms", spreadOf(figures.choiceMs), 3);
    printRow("    cubes drawn (cores and outlines), of 8000", spreadOf(figures.cubesShown), 0);
    printRow("    cores taken into the depth bound", spreadOf(figures.occluders), 0);
    printRow("    blocks looked at", spreadOf(figures.blocksLookedAt), 0);
    printRow("    cubes looked at", spreadOf(figures.cubesLookedAt), 0);
}

void printCullFigures(Scene& scene)
{
    CullFigures atDesign, atLarge;
    for (int run = 0; run < runs; ++run)
        for (int frame = 0; frame < sequenceFrames; ++frame) {
            scene.reading = frame * readingStep;
            timeCulledFrame(scene, atDesign);
            timeChoiceAt(scene, 3840, 2160, atLarge);
        }
    std::printf("\n   The culled sponge's steps; n: frames\n");
    printColumns();
    printRow("sponge alone, culled (clear, camera, both steps), ms", spreadOf(atDesign.frameMs), 2);
    printRow("  the GL drawing the chosen cubes, to the end, ms", spreadOf(atDesign.drawingMs), 2);
    printChoiceFigures(atDesign, "800 x 600");
    printChoiceFigures(atLarge, "3840 x 2160, a picture of 2880 x 2160");
}

} // namespace

void printCullingCost()
{
    if (!startOffscreenScene())
        return;
    Scene scene;
    scene.culled = makeSpongeDrawing(scene.cubes, SpongePath::culled);
    printCullFigures(scene);
}
