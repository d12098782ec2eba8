// Where the picture, at its design size, lands in a drawing of any size.
#include "scene/picture.h"

namespace {

// value × numerator / denominator to the nearest whole pixel, halves upwards;
// sizes are never negative
int scaledToNearest(int value, int numerator, int denominator)
{
    return int((2LL * value * numerator + denominator) / (2LL * denominator));
}

} // namespace

PixelBox pictureRegion(int drawingWidth, int drawingHeight)
{
    // Wider than the design size's 4:3: the full height, bars left and right.
    // Otherwise the full width, bars above and below. Rounded, the region
    // still fits: the drawing's own side is a whole number at least as long
    // as the exact one.
    const bool wide = 1LL * designHeight * drawingWidth >= 1LL * designWidth * drawingHeight;
    const int width = wide ? scaledToNearest(drawingHeight, designWidth, designHeight) : drawingWidth;
    const int height = wide ? drawingHeight : scaledToNearest(drawingWidth, designHeight, designWidth);
    return {(drawingWidth - width) / 2, (drawingHeight - height) / 2, width, height};
}

int pictureRow(const PixelBox& picture, int designRow)
{
    return picture.y + scaledToNearest(designRow, picture.height, designHeight);
}

PixelBox spongeBoxIn(const PixelBox& picture)
{
    // each edge is rounded on its own, so that at the design size the box lands on (0, 48, 800, 536)
    const int bottom = pictureRow(picture, 48);
    const int top = pictureRow(picture, 584);
    return {picture.x, bottom, picture.width, top - bottom};
}

PixelBox textBoxIn(const PixelBox& picture)
{
    return picture;
}

PixelBox textStripIn(const PixelBox& picture)
{
    return {picture.x, picture.y, picture.width, pictureRow(picture, 44) - picture.y};
}

PixelBox readoutBoxIn(const PixelBox& picture)
{
    const int bottom = pictureRow(picture, 584);
    return {picture.x, bottom, picture.width, picture.y + picture.height - bottom};
}
