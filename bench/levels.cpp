// Levels: the sponge at each level a viewer may choose, from start-up to the frame, culled and as the
// single list, with the memory each takes.
#include "bench/figures.h"
#include "bench/sections.h"

#include "fixed_function/benchmark_steps.h"
#include "fixed_function/sponge_list.h"
#include "offscreen/offscreen_demo.h"

#include <GL/gl.h>

#include <cstdio>
#include <string>

namespace {

// Measures each level in turn: the cube build, the culled drawing and its first frame, then the
// single list's compilation, then the same frames drawn both ways. The order matters, because the
// culled start-up time and memory are read before the list exists, and the list's memory is what
// the process gains after that. Each figure gathers one sample a frame, which spreadOf reduces to
// a row.
constexpr int frames = 12;
constexpr double readingStep = 0.4;

// Milliseconds to draw one frame of the sponge at `reading`, to a finished pipeline.
double frameMs(SpongeDrawing& sponge, double reading)
{
    // A new scroller for every call puts the text one step from its start in each frame, so only
    // `reading` changes the picture. It is made before the timer starts, while nextFrame falls
    // inside the timed span.
    Scroller scroller = makeScroller(scrollerMessage);
    const double start = steadySeconds();
    drawFrame(sponge, nextFrame(scroller, 1, [reading] { return reading; }, designWidth, designHeight));
    // GL calls may return before the drawing is done; without this wait the time would cover
    // little more than issuing them.
    glFinish();
    return millisecondsSince(start);
}

void printLevel(int level)
{
    if (!startOffscreenScene())
        return;
    // The clock starts once the context exists, so the start-up figure leaves out making it.
    const double clockStart = steadySeconds();
    const double memoryBefore = residentMegabytes("self");

    double start = steadySeconds();
    const CubeList cubes = spongeOfLevel(level);
    const double buildMs = millisecondsSince(start);
    start = steadySeconds();
    SpongeDrawing culled = makeSpongeDrawing(cubes, SpongePath::culled);
    const double drawingMs = millisecondsSince(start);
    // The first frame's reading is the time already spent, in seconds: 250 ms of building gives
    // 0.25.
    const double firstFrameMs = frameMs(culled, millisecondsSince(clockStart) / 1000.0);
    const double startUpMs = millisecondsSince(clockStart);
    // This growth includes the cube list and whatever drawing the first frame made the process
    // keep.
    const double culledMemory = residentMegabytes("self") - memoryBefore;

    start = steadySeconds();
    SpongeDrawing list = makeSpongeDrawing(cubes, SpongePath::singleList);
    glFinish();
    const double compileMs = millisecondsSince(start);
    const double listMemory = residentMegabytes("self") - memoryBefore - culledMemory;

    // the two ways take turns through the same frames
    std::vector<double> culledMs, listMs, ratio, choiceMs, drawn;
    for (int frame = 0; frame < frames; ++frame) {
        // Readings run from 0 to 4.4 s.
        const double reading = frame * readingStep;
        culledMs.push_back(frameMs(culled, reading));
        drawn.push_back(culled.cubesShown);
        listMs.push_back(frameMs(list, reading));
        // Each ratio pairs two frames at one reading: 5 ms against 20 ms gives 0.25. The printed
        // median is of these ratios, not a ratio of the two medians.
        ratio.push_back(culledMs.back() / listMs.back());
        const SceneFrame frameShown = composeFrame(cameraAngles([reading] { return reading; }), makeScroller(""),
                                                   designWidth, designHeight);
        // Composing the frame stays outside the timer, so this sample holds the choice alone.
        start = steadySeconds();
        chooseFrameCubes(culled, frameShown);
        choiceMs.push_back(millisecondsSince(start));
    }
    std::printf("  level %d: %zu cubes; start-up: built %.1f ms, culled drawing made %.1f ms, first frame %.1f ms,\n"
                "    %.0f ms from the clock's start to the first frame finished; memory: culled %.1f MB, single list %.1f MB"
                " more (compiled in %.0f ms)\n",
                level, cubes.size(), buildMs, drawingMs, firstFrameMs, startUpMs, culledMemory, listMemory, compileMs);
    const std::string prefix = "    level " + std::to_string(level) + ", ";
    printRow((prefix + "culled frame, ms").c_str(), spreadOf(culledMs), 2);
    printRow((prefix + "single list frame, ms").c_str(), spreadOf(listMs), 2);
    printRow((prefix + "culled against single list").c_str(), spreadOf(ratio), 3);
    printRow((prefix + "choosing the cubes, ms").c_str(), spreadOf(choiceMs), 2);
    printRow((prefix + "cubes drawn").c_str(), spreadOf(drawn), 0);
}

} // namespace

void printLevels()
{
    std::printf("\n7. Levels: each level at 800 x 600 in a fresh offscreen context, from the clock's start to the first\n"
                "   frame finished, then %d frames %.1f s apart, culled and as the single list in turn; n: frames\n",
                frames, readingStep);
    printColumns();
    for (int level = lowestLevel; level <= highestLevel; ++level)
        printLevel(level);
    printDemoChoices(false);
}
