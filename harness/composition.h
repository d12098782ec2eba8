// The demo's picture as a screenshot shows it, checked one way for the desktop, the page and the
// Windows build: the sponge filling its box, the text in its strip, and black everywhere else.
#pragma once

#include "harness/image.h"
#include "scene/picture.h"

#include <string>

// What a screenshot shows of a picture standing at `picture`, in the
// screenshot's pixels, rows counted from the bottom.
struct Composition {
    bool spongeFillsItsBox = false; // green within three pixels of each of the box's four edges
    int textInItsStrip = 0;         // green pixels in the text's strip
    int litAboveTheBox = 0;         // pixels not black in the band above the sponge's box
    int litBelowTheBox = 0;         // between the text's strip and the box
    int litAroundThePicture = 0;    // in the bars, and on the screen around them
};

Composition compositionOf(const Image& shown, const PixelBox& picture);

// The sponge fills its box, the text shows in its strip, and nothing else is lit.
bool isComposed(const Composition& composition);

// The figures, for a message when it is not.
std::string describe(const Composition& composition);
