// Allocations: heap blocks asked for while the demo's frame is drawn again and again.
#include "bench/allocation_count.h"
#include "bench/figures.h"
#include "bench/sections.h"
#include "offscreen/offscreen_demo.h"

#include <GL/gl.h>

#include <array>
#include <cstdio>

namespace {

// Long enough for the first characters of the message to reach the screen (about frame 43).
constexpr int frames = 60;

using FrameCounts = std::array<double, frames>;

// The demo's frame from a fresh start, counting the blocks each frame asks for;
// false if there is no context to draw in.
bool countFrames(FrameCounts& counts)
{
    OffscreenDemo demo;
    if (!startOffscreenDemo(demo))
        return false;
    double reading = 0.0;
    const ReadClock readClock = [&reading] { return reading; };
    for (int frame = 0; frame < frames; ++frame) {
        reading = frame * 0.05;
        const std::size_t before = allocationsSoFar();
        drawFrame(demo.sponge, nextFrame(demo.scroller, 1, readClock, 800, 600));
        glFinish();
        counts[std::size_t(frame)] = double(allocationsSoFar() - before);
    }
    return true;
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
    // counts go into storage made beforehand, so the record adds none of its own
    FrameCounts counts{};
    if (!countFrames(counts)) {
        std::printf("  no offscreen OpenGL context\n");
        return;
    }
    printColumns();
    printRow("first frame", spreadOf({counts[0]}), 0);
    printRow("every later frame, per frame", spreadOf({counts.begin() + 1, counts.end()}), 0);
    printFramesThatAllocated(counts);
    std::printf("  (the driver builds its code for a drawing state the first time it meets it)\n");
}
