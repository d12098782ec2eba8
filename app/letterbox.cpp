// Where the 800 × 600 picture lands in a window of any size.
#include "app/letterbox.h"

namespace {

// value × numerator / denominator to the nearest whole pixel, halves upwards;
// sizes are never negative
int scaledToNearest(int value, int numerator, int denominator)
{
    return int((2LL * value * numerator + denominator) / (2LL * denominator));
}

} // namespace

PixelBox pictureRegion(int windowWidth, int windowHeight)
{
    // Wider than 4:3: the full height, bars left and right. Otherwise the full
    // width, bars above and below. Rounded, the region still fits: the window's
    // own side is a whole number at least as long as the exact one.
    const bool wide = 3LL * windowWidth >= 4LL * windowHeight;
    const int width = wide ? scaledToNearest(windowHeight, 4, 3) : windowWidth;
    const int height = wide ? windowHeight : scaledToNearest(windowWidth, 3, 4);
    return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

PixelBox spongeBoxIn(const PixelBox& picture)
{
    // each edge is rounded on its own, so that at 800 × 600 the box lands on (0, 48, 800, 536)
    const int bottom = scaledToNearest(48, picture.height, 600);
    const int top = scaledToNearest(584, picture.height, 600);
    return {picture.x, picture.y + bottom, picture.width, top - bottom};
}
