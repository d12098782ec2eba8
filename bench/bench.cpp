// Lattice_Spin's benchmark: what a frame, the start-up and the sponge build cost, a frame's allocations, and recording.
#include "bench/offscreen_demo.h"
#include "bench/sections.h"

#include <GL/gl.h>

#include <cstdio>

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

} // namespace

int main()
{
    printSetting();
    printFrameCost();
    printCullingCost();
    printStartUp();
    printExecToFirstFrame();
    printGrowth();
    printAllocations();
    printRecordingSpeed();
    return 0;
}
