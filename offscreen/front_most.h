// The cubes that own a pixel of the sponge, found by drawing every cube in a colour of its own.
#pragma once

#include "fixed_function/frame.h"

#include <vector>

// Per cube, whether it owns at least one pixel of the frame: every cube's
// core in a colour of its own (its index plus one, in red, green and blue), then
// every outline likewise, placed as the drawing places them, under the
// frame's camera and boxes. A pixel's colour names the cube whose fragment the
// single list would leave there, core or outline. Leaves the colour buffer
// holding the numbers, so the frame must be drawn again to be looked at.
std::vector<char> frontMostCubes(const CubeList& cubes, const SceneFrame& frame);
