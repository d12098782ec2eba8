// Lattice_Spin's benchmark: what a frame, the start-up and the sponge build cost, a frame's allocations, and recording.
#include "bench/offscreen_demo.h"
#include "bench/sections.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>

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
    if (startOffscreenDemo())
        std::printf("OpenGL: %s, %s\n", glText(GL_RENDERER), glText(GL_VERSION));
#ifdef __OPTIMIZE__
    const char* optimised = "optimised";
#else
    const char* optimised = "NOT optimised";
#endif
#ifdef __SANITIZE_ADDRESS__
    const char* sanitised = ", with AddressSanitizer: figures not representative";
#else
    const char* sanitised = "";
#endif
    std::printf("Build: %s%s\n", optimised, sanitised);
    std::printf("Every figure is the median of repeated runs, with the lowest and highest run.\n");
}

// The sections in the order they print; each is numbered in its heading.
constexpr void (*sections[])() = {
    [] { printFrameCost(); printCullingCost(); },
    [] { printStartUp(); printExecToFirstFrame(); },
    printGrowth,
    printAllocations,
    printRecordingSpeed,
};

} // namespace

// With no arguments every section runs; otherwise only the numbered ones, as in `lattice_bench 1 5`.
int main(int argc, char** argv)
{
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
