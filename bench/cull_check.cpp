// The long exactness check of the culled sponge: thousands of frames against the single list, byte for byte.
//
// Two runs of views. The demo's own: every frame of 36 seconds at 60 a second;
// 36 seconds are whole turns about all three axes, so these are the views the
// demo shows, over and over. Then views spread evenly over all turns of the
// three axes. At every tenth view the cubes owning a pixel are found by colour and
// must all have been drawn. Prints what it checked; exits 1 at the first difference.
#include "fixed_function/sponge_list.h"
#include "offscreen/front_most.h"
#include "offscreen/offscreen_demo.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Check {
    CubeList cubes;
    SpongeDrawing reference, culled;
    std::vector<unsigned char> expected, got;
    long views = 0, frontMostChecks = 0, shownTotal = 0, owningTotal = 0;
};

bool checkView(Check& check, const CameraAngles& angles, bool checkFrontMost)
{
    // an empty scroller: the sponge alone is compared
    const SceneFrame frame = composeFrame(angles, makeScroller(""), 800, 600);
    drawFrame(check.reference, frame);
    readColourBuffer(check.expected);
    drawFrame(check.culled, frame);
    readColourBuffer(check.got);
    ++check.views;
    check.shownTotal += check.culled.cubesShown;
    if (check.got != check.expected) {
        std::printf("DIFFERENT at angles %.9f, %.9f, %.9f\n", angles[0], angles[1], angles[2]);
        return false;
    }
    if (!checkFrontMost)
        return true;
    std::vector<char> drawn(check.cubes.size(), 0);
    for (std::uint32_t cube : check.culled.visibility.shown)
        drawn[cube] = 1;
    const std::vector<char> owners = frontMostCubes(check.cubes, frame);
    ++check.frontMostChecks;
    for (std::size_t i = 0; i < owners.size(); ++i) {
        check.owningTotal += owners[i];
        if (owners[i] && !drawn[i]) {
            std::printf("cube %zu owns a pixel but was left out, angles %.9f, %.9f, %.9f\n", i, angles[0],
                        angles[1], angles[2]);
            return false;
        }
    }
    return true;
}

void progress(long done, long total)
{
    std::fprintf(stderr, "\r%ld of %ld views", done, total);
}

} // namespace

int main(int argc, char** argv)
{
    // the number of spread views, and the sponge's level; the demo's 2160 frames always run
    const long spread = argc > 1 ? std::atol(argv[1]) : 1000;
    const std::optional<int> asked = argc > 2 ? readLevel(argv[2]) : demoLevel;
    if (spread < 0 || !asked || !startOffscreenScene()) {
        std::fprintf(stderr, "usage: %s [spread views] [level %d to %d]; needs an offscreen OpenGL context\n", argv[0],
                     lowestLevel, highestLevel);
        return 2;
    }
    const int level = *asked;
    Check check;
    check.cubes = spongeOfLevel(level);
    check.reference = makeSpongeDrawing(check.cubes, SpongePath::singleList);
    check.culled = makeSpongeDrawing(check.cubes, SpongePath::culled);
    if (check.culled.path != SpongePath::culled) {
        std::printf("this context cannot cull: nothing to check\n");
        return 1;
    }

    const long demoFrames = 36 * 60;
    for (long frame = 0; frame < demoFrames; ++frame) {
        const double reading = frame / 60.0;
        if (!checkView(check, cameraAngles([reading] { return reading; }), frame % 10 == 0))
            return 1;
        progress(frame + 1, demoFrames + spread);
    }
    const double steps[3] = {0.6180339887, 0.7548776662, 0.5698402910};
    for (long k = 1; k <= spread; ++k) {
        CameraAngles angles{};
        for (int axis = 0; axis < 3; ++axis)
            angles[axis] = float(360.0 * std::fmod(double(k) * steps[axis], 1.0));
        if (!checkView(check, angles, k % 10 == 0))
            return 1;
        progress(demoFrames + k, demoFrames + spread);
    }
    std::fprintf(stderr, "\n");
    std::printf("level %d, %zu cubes: %ld views byte for byte the single list's: %ld frames of the demo at 60 a "
                "second over 36 s, %ld spread over all turns\n",
                level, check.cubes.size(), check.views, demoFrames, spread);
    std::printf("front-most cubes all drawn at %ld of them: %.0f cubes owning pixels there, %.0f drawn a view, on average\n",
                check.frontMostChecks, double(check.owningTotal) / double(check.frontMostChecks),
                double(check.shownTotal) / double(check.views));
    return 0;
}
