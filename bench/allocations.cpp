// Allocations: heap blocks asked for while the demo's frame is drawn again and again.
#include "bench/allocation_count.h"
#include "bench/figures.h"
#include "bench/offscreen_demo.h"
#include "bench/sections.h"

#include "app/demo.h"
#include "app/message.h"
#include "scroller/scroller.h"
#include "sponge/sponge_drawing.h"

#include <GL/gl.h>

#include <array>
#include <cstdio>

namespace {

// Long enough for the first characters of the message to reach the screen (about frame 43).
constexpr int frames = 60;

using FrameCounts = std::array<double, frames>;

// The demo's frame from a fresh start, counting the blocks each frame asks for.
void countFrames(FrameCounts& counts)
{
    const CubeList cubes = buildSponge(3);
    SpongeDrawing sponge = makeSpongeDrawing(cubes);
    Scroller scroller = makeScroller(scrollerMessage);
    double reading = 0.0;
    const ReadClock readClock = [&reading] { return reading; };
    for (int frame = 0; frame < frames; ++frame) {
        reading = frame * 0.05;
        const std::size_t before = allocationsSoFar();
        drawFrame(sponge, scroller, readClock, 1);
        glFinish();
        counts[std::size_t(frame)] = double(allocationsSoFar() - before);
    }
}

void printFramesThatAllocated(const FrameCounts& counts)
{
    std::printf("  later frames that allocated:");
    bool any = false;
    for (int frame = 1; frame < frames; ++frame)
        if (counts[std::size_t(frame)] > 0) {
            std::printf(" frame %d (%.0f)", frame + 1, counts[std::size_t(frame)]);
            any = true;
        }
    std::printf("%s\n", any ? "" : " none");
}

} // namespace

void printAllocations()
{
    std::printf("\n4. Allocations: operator new and new[] calls, on any thread, the driver's included;\n"
                "   %d frames of the demo's frame from a fresh start; n: frames\n",
                frames);
    if (!startOffscreenDemo()) {
        std::printf("  no offscreen OpenGL context\n");
        return;
    }
    // counts go into storage made beforehand, so the record adds none of its own
    FrameCounts counts{};
    countFrames(counts);
    printColumns();
    printRow("first frame", spreadOf({counts[0]}), 0);
    printRow("every later frame, per frame", spreadOf({counts.begin() + 1, counts.end()}), 0);
    printFramesThatAllocated(counts);
    std::printf("  (the driver builds its code for a drawing state the first time it meets it)\n");
}
