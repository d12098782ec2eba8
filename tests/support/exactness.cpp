// Both drawings of the sponge, compared byte for byte, and the cubes that own a pixel.
#include "tests/support/exactness.h"

#include "offscreen/front_most.h"
#include "offscreen/offscreen_demo.h"

#include <cmath>

CameraAngles spreadView(long k)
{
    // the reciprocals of the golden ratio, the plastic number and its square:
    // a check's view sampling, not the scroller's spacing of characters
    const double steps[3] = {0.6180339887, 0.7548776662, 0.5698402910};
    CameraAngles angles{};
    for (int axis = 0; axis < 3; ++axis)
        angles[axis] = float(360.0 * std::fmod(double(k) * steps[axis], 1.0));
    return angles;
}

bool startExactnessCheck(ExactnessCheck& check, int width, int height, int level)
{
    // the drawings' lists go with the context they were made in
    check.reference = SpongeDrawing{};
    check.culled = SpongeDrawing{};
    check.width = width;
    check.height = height;
    if (!startOffscreenScene(width, height))
        return false;
    check.cubes = spongeOfLevel(level);
    check.reference = makeSpongeDrawing(check.cubes, SpongePath::singleList);
    check.culled = makeSpongeDrawing(check.cubes, SpongePath::culled);
    return check.culled.path == SpongePath::culled;
}

ViewVerdict checkView(ExactnessCheck& check, const CameraAngles& angles, bool lookAtOwners)
{
    const SceneFrame frame = composeFrame(angles, makeScroller(scrollerMessage), check.width, check.height);
    drawFrame(check.reference, frame);
    readColourBuffer(check.expected);
    drawFrame(check.culled, frame);
    readColourBuffer(check.got);
    ViewVerdict verdict;
    verdict.samePixels = check.got == check.expected;
    if (!lookAtOwners)
        return verdict;
    std::vector<char> drawn(check.cubes.size(), 0);
    for (std::uint32_t cube : check.culled.visibility.shown)
        drawn[cube] = 1;
    const std::vector<char> owners = frontMostCubes(check.cubes, frame);
    verdict.ownersLooked = true;
    for (std::size_t i = 0; i < owners.size(); ++i) {
        verdict.owning += owners[i];
        if (owners[i] && !drawn[i] && !verdict.ownerLeftOut)
            verdict.ownerLeftOut = i;
    }
    return verdict;
}
