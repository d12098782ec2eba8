// An offscreen OpenGL context on Mesa's software rasteriser: drawing and read-back with no display.
#pragma once

#include "scene/picture.h"

#include <vector>

// Makes a pbuffer of width × height, the picture's design size unless told,
// with 24-bit depth and 8-bit stencil current on this thread, under EGL's
// surfaceless platform, in place of the one made before; false if none could be made.
bool makeOffscreenContext(int width = designWidth, int height = designHeight);

// The largest drawing an offscreen context draws whole: the GL's largest
// viewport, past which the picture could not be placed in it. Asked of a
// context of the design size, made for it and left current; 0 × 0 if none could be made.
struct DrawingLimit {
    int width = 0;
    int height = 0;
};
DrawingLimit largestOffscreenDrawing();

// The colour buffer once drawing has finished: the pbuffer's RGB bytes, tightly
// packed, bottom row first as OpenGL counts rows. Reuses the vector's storage.
void readColourBuffer(std::vector<unsigned char>& rgb);
