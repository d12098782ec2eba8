// The culled sponge held to the single list, as the GL tests and the long check hold it: the same
// pixels, byte for byte, and every cube that owns a pixel drawn.
#pragma once

#include "fixed_function/frame.h"

#include <cstddef>
#include <optional>
#include <vector>

// Views spread evenly over every turn of the three axes: additive recurrences
// on three irrational steps cover the cube of angles.
CameraAngles spreadView(long k);

// A sponge of one level drawn both ways in a drawing of one size, in a
// context of its own.
struct ExactnessCheck {
    int width = designWidth, height = designHeight;
    CubeList cubes;
    SpongeDrawing reference, culled;
    std::vector<unsigned char> expected, got;
};

// A fresh context of the size, and the sponge of the level both ways; false
// where there is no context, or where it is not culled.
bool startExactnessCheck(ExactnessCheck& check, int width, int height, int level);

// What one view showed: whether the culled frame is the single list's, byte
// for byte; and where asked, the cubes that own a pixel, and the first of
// them left out, if one was.
struct ViewVerdict {
    bool samePixels = false;
    bool ownersLooked = false;
    int owning = 0;
    std::optional<std::size_t> ownerLeftOut;
};

// Both frames at the angles, with the message at its start, compared.
ViewVerdict checkView(ExactnessCheck& check, const CameraAngles& angles, bool lookAtOwners);
