// The live demo's own choice of drawing at each level, as its --fps line says it, beside the bench's
// figures for both drawings: on llvmpipe, and with Mesa discarding all drawing.
#include "bench/sections.h"

#include "harness/x_session.h"
#include "scene/cube.h"

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

constexpr int runs = 2;
// level 4's trial on llvmpipe takes some twenty seconds of a busy machine
constexpr double choiceSeconds = 90.0;

// What the demo said of its choice, after "the sponge: ", or why there is nothing.
std::string choiceOf(int level, bool drawingDiscarded, const VirtualScreen& screen, const std::string& folder)
{
    const std::string said = folder + "/stdout.txt";
    std::remove(said.c_str());
    DemoLaunch launch{DEMO_BINARY,  folder, screen.display, writeSilentAudioConfig(folder), {}, {},
                      {"--mute", "--fps", "--level", std::to_string(level)},
                      {{"GALLIUM_NOOP", drawingDiscarded ? std::optional<std::string>("1") : std::nullopt}}};
    const pid_t demo = startDemo(launch);
    const std::string lead = "lattice_spin: the sponge: ";
    std::string line;
    waitUntil(
        [&] {
            const std::string text = readFile(said);
            const std::string::size_type start = text.find(lead), end = text.find('\n', start);
            if (start == std::string::npos || end == std::string::npos)
                return false;
            line = text.substr(start + lead.size(), end - start - lead.size());
            return true;
        },
        choiceSeconds);
    killAndReap(demo);
    return line.empty() ? "nothing said within " + std::to_string(int(choiceSeconds)) + " s" : line;
}

} // namespace

void printDemoChoices(bool drawingDiscarded)
{
    std::printf("   The demo's own choice, fullscreen on an 800 x 600 virtual screen, as --fps has it say it: its\n"
                "   trial's figures for each drawing, a frame's time less the frame limiter's wait and the\n"
                "   processor of its drawing and choosing threads; %d runs a level\n",
                runs);
    const std::string folder = makeScratchFolder();
    VirtualScreen screen;
    try {
        screen = startVirtualScreen(800, 600);
        for (int level = lowestLevel; level <= highestLevel; ++level)
            for (int run = 0; run < runs; ++run) {
                std::printf("    level %d: %s\n", level, choiceOf(level, drawingDiscarded, screen, folder).c_str());
                std::fflush(stdout);
            }
    } catch (const std::runtime_error& error) {
        std::printf("  the demo's choice not measured: %s\n", error.what());
    }
    stopVirtualScreen(screen);
    removeFolder(folder);
}
