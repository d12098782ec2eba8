// The picture's composition, read off a screenshot.
#include "harness/composition.h"

#include <algorithm>

namespace {

// The last column inside the box, not the one past it: x 10 and width 5 give 14. The loops and
// band arithmetic below rely on both ends being inclusive.
int right(const PixelBox& box)
{
    return box.x + box.width - 1;
}

int top(const PixelBox& box)
{
    return box.y + box.height - 1;
}

// Pixels that are not black in the box, cut to the image.
int litIn(const Image& shown, const PixelBox& box)
{
    int lit = 0;
    // Clamping both ends keeps `isBlack` within the pixels. A box of no height or width makes an
    // empty loop and counts 0.
    for (int row = std::max(box.y, 0); row <= std::min(top(box), shown.height - 1); ++row)
        for (int column = std::max(box.x, 0); column <= std::min(right(box), shown.width - 1); ++column)
            lit += !shown.isBlack(column, row);
    return lit;
}

// Seen from inside, the sponge fills every frame's box with its lines.
bool fills(const Image& shown, const PixelBox& box)
{
    // For a box at x 10, 100 wide, this tests columns 10 to 12 and 107 to 109. `countGreen` does
    // not clip, so the box must lie on the image.
    const int near = 3;
    return shown.countGreen(box.x, box.x + near - 1, box.y, top(box)) > 0 &&
           shown.countGreen(right(box) - near + 1, right(box), box.y, top(box)) > 0 &&
           shown.countGreen(box.x, right(box), box.y, box.y + near - 1) > 0 &&
           shown.countGreen(box.x, right(box), top(box) - near + 1, top(box)) > 0;
}

} // namespace

Composition compositionOf(const Image& shown, const PixelBox& picture)
{
    Composition seen;
    const bool onTheImage =
        picture.x >= 0 && picture.y >= 0 && right(picture) < shown.width && top(picture) < shown.height;
    if (!onTheImage) {
        // No count of pixels can be negative, so -1 marks a picture partly off the image.
        // `isComposed` then fails and `describe` says why.
        seen.litAroundThePicture = -1;
        return seen;
    }
    const PixelBox box = spongeBoxIn(picture);
    const PixelBox strip = textStripIn(picture);
    seen.spongeFillsItsBox = fills(shown, box);
    seen.textInItsStrip = shown.countGreen(strip.x, right(strip), strip.y, top(strip));
    // With the box's top row at 589 and the picture's at 599, the band is rows 590 to 599, ten
    // high.
    seen.litAboveTheBox = litIn(shown, {picture.x, top(box) + 1, picture.width, top(picture) - top(box)});
    // With the strip's top row at 20 and the box starting at 25, this leaves rows 21 to 24.
    seen.litBelowTheBox = litIn(shown, {picture.x, top(strip) + 1, picture.width, box.y - top(strip) - 1});
    // The difference is exact only because the picture was found to lie wholly on the image.
    seen.litAroundThePicture = litIn(shown, {0, 0, shown.width, shown.height}) - litIn(shown, picture);
    return seen;
}

bool isComposed(const Composition& composition)
{
    return composition.spongeFillsItsBox && composition.textInItsStrip > 0 && composition.litAboveTheBox == 0 &&
           composition.litBelowTheBox == 0 && composition.litAroundThePicture == 0;
}

std::string describe(const Composition& composition)
{
    if (composition.litAroundThePicture < 0)
        return "the picture is not wholly on the screenshot";
    return std::string("the sponge ") + (composition.spongeFillsItsBox ? "fills" : "does not fill") +
           " its box; green in the text's strip: " + std::to_string(composition.textInItsStrip) +
           "; lit above the box: " + std::to_string(composition.litAboveTheBox) +
           ", between the strip and the box: " + std::to_string(composition.litBelowTheBox) +
           ", around the picture: " + std::to_string(composition.litAroundThePicture);
}
