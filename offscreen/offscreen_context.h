// An offscreen OpenGL context on Mesa's software rasteriser: drawing and read-back with no display.
#pragma once

#include <vector>

// Makes a pbuffer of the picture's design size with 24-bit depth and 8-bit stencil current on
// this thread, under EGL's surfaceless platform, in place of the one made
// before; false if none could be made.
bool makeOffscreenContext();

// The colour buffer once drawing has finished: the design size's RGB bytes, tightly
// packed, bottom row first as OpenGL counts rows. Reuses the vector's storage.
void readColourBuffer(std::vector<unsigned char>& rgb);
