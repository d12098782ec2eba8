// The long exactness check of the culled sponge: thousands of frames against the single list, byte for byte.
//
// Two runs of views. The demo's own: every frame of 36 seconds at 60 a second;
// 36 seconds are whole turns about all three axes, so these are the views the
// demo shows, over and over. Then views spread evenly over all turns of the
// three axes. At every tenth view the cubes owning a pixel are found by colour and
// must all have been drawn. Prints what it checked; exits 1 at the first difference.
#include "command_line/command_line.h"
#include "tests/support/exactness.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

struct Totals {
    long views = 0, ownersLooked = 0, shown = 0, owning = 0;
};

// One view of both drawings: says what differed, if anything did.
bool passes(ExactnessCheck& check, Totals& totals, const CameraAngles& angles, bool lookAtOwners)
{
    const ViewVerdict verdict = checkView(check, angles, lookAtOwners);
    ++totals.views;
    totals.shown += check.culled.cubesShown;
    if (!verdict.samePixels) {
        std::printf("DIFFERENT at angles %.9f, %.9f, %.9f\n", angles[0], angles[1], angles[2]);
        return false;
    }
    if (verdict.ownerLeftOut) {
        std::printf("cube %zu owns a pixel but was left out, angles %.9f, %.9f, %.9f\n", *verdict.ownerLeftOut,
                    angles[0], angles[1], angles[2]);
        return false;
    }
    totals.ownersLooked += verdict.ownersLooked;
    totals.owning += verdict.owning;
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
    const std::optional<long> spread = argc > 1 ? readWholeNumber(argv[1], 0, 1000000000) : 1000;
    const std::optional<int> asked = argc > 2 ? readLevel(argv[2]) : demoLevel;
    if (!spread || !asked || argc > 3) {
        std::fprintf(stderr, "usage: %s [spread views] [level %d to %d]\n", argv[0], lowestLevel, highestLevel);
        return 2;
    }
    const int level = *asked;
    ExactnessCheck check;
    if (!startExactnessCheck(check, designWidth, designHeight, level)) {
        std::printf("no offscreen OpenGL context that culls: nothing to check\n");
        return 1;
    }
    Totals totals;
    const long demoFrames = 36 * 60;
    for (long frame = 0; frame < demoFrames; ++frame) {
        const double reading = frame / 60.0;
        if (!passes(check, totals, cameraAngles([reading] { return reading; }), frame % 10 == 0))
            return 1;
        progress(frame + 1, demoFrames + *spread);
    }
    for (long k = 1; k <= *spread; ++k) {
        if (!passes(check, totals, spreadView(k), k % 10 == 0))
            return 1;
        progress(demoFrames + k, demoFrames + *spread);
    }
    std::fprintf(stderr, "\n");
    std::printf("level %d, %zu cubes: %ld views byte for byte the single list's: %ld frames of the demo at 60 a "
                "second over 36 s, %ld spread over all turns\n",
                level, check.cubes.size(), totals.views, demoFrames, *spread);
    std::printf("front-most cubes all drawn at %ld of them: %.0f cubes owning pixels there, %.0f drawn a view, on average\n",
                totals.ownersLooked, double(totals.owning) / double(totals.ownersLooked),
                double(totals.shown) / double(totals.views));
    return 0;
}
