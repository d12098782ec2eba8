// Lattice_Spin's benchmark: what a frame, the start-up and the sponge build cost, a frame's allocations, and recording.
#include "bench/figures.h"
#include "bench/sections.h"
#include "offscreen/offscreen_demo.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

const char* glText(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "unknown";
}

// What the figures were measured on, so that they are read against the right machine and build.
void printSetting()
{
    std::printf("Lattice_Spin benchmark\n");
    if (startOffscreenScene())
        std::printf("OpenGL: %s, %s\n", glText(GL_RENDERER), glText(GL_VERSION));
    std::printf("Build: %s\n", buildKind());
    std::printf("Every figure is the median of repeated runs, with the lowest and highest run.\n");
}

// The sections in the order they print; each is numbered in its heading.
constexpr void (*sections[])() = {
    [] { printFrameCost(); printCullingCost(); },
    [] { printStartUp(); printExecToFirstFrame(); },
    printGrowth,
    printAllocations,
    printRecordingSpeed,
    printLiveFrameRate,
    printLevels,
    printInfinitelyFastGpu,
    printPage,
    printStrips,
    printGlThread,
};

} // namespace

// With no arguments every section runs; otherwise only the numbered ones, as in `lattice_bench 1 5`.
int main(int argc, char** argv)
{
    // the child of sections 8 and 11, started with Mesa's settings in its environment
    if (argc == 4 && std::string(argv[1]) == "--frames-of-levels") {
        measureFramesOfLevels(std::atoi(argv[2]), std::atoi(argv[3]));
        return 0;
    }
    constexpr int count = int(std::size(sections));
    bool chosen[count] = {};
    for (int i = 1; i < argc; ++i) {
        const int number = std::atoi(argv[i]);
        if (number < 1 || number > count) {
            std::fprintf(stderr, "usage: %s [section 1 to %d ...]\n", argv[0], count);
            return 2;
        }
        chosen[number - 1] = true;
    }
    printSetting();
    for (int number = 1; number <= count; ++number)
        if (argc == 1 || chosen[number - 1])
            sections[number - 1]();
    return 0;
}
