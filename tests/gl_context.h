// An offscreen OpenGL context on Mesa's software rasteriser, for tests that draw.
#pragma once

#include <GL/gl.h>

#include "image.h"

#include <array>

// Makes an 800 × 600 pbuffer with 24-bit depth and 8-bit stencil current on
// this thread, under EGL's surfaceless platform, in place of the one made
// before; false if none could be made.
bool makeOffscreenContext();

// The colour buffer, read back.
Image readPixels();

// The current matrix of the given kind, column-major.
std::array<float, 16> currentMatrix(GLenum which);
