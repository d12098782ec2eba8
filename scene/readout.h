// The frame-rate readout: frames a second, counted over each second, and the line that shows them in
// the demo's own font in the black band above the sponge's box. No GL.
#pragma once

#include "scene/glyphs.h"
#include "scene/matrix.h"
#include "scene/picture.h"

#include <array>

struct FrameRate {
    double countingSince = -1.0; // the reading the count began at; below 0 before the first frame
    int counted = 0;             // frames shown since
    int perSecond = -1;          // the last count's rate, rounded; below 0 until a second has passed
};

// Counts a frame shown at clock reading `now`. Once a second or more has
// passed since the count began, the rate becomes the frames over the time they
// took, and the count begins again.
void countFrame(FrameRate& rate, double now);

// A character drawn flat on the picture: its glyph, and the matrix that takes
// its stops, at z 0, straight to clip space.
struct FlatCharacter {
    const Glyph* glyph;
    Matrix clipFromStop;
};

// A line of flat characters; blanks hold their place and are left out.
struct Readout {
    int count = 0;
    std::array<FlatCharacter, 32> characters{};
};

// "60 FPS 992 CUBES": the rate (a dash before the first second is counted)
// and the cubes the sponge drew, at the top left of the band above the
// sponge's box, in cells of 8 × 10 of the picture's design size, so that the
// line scales with the picture and hides nothing of it.
Readout placeReadout(const FrameRate& rate, int cubesDrawn);
