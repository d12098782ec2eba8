// The offscreen context as the GL tests look into it: the colour buffer as an Image, and the matrices.
#pragma once

#include "image.h"
#include "offscreen/offscreen_context.h"

#include <GL/gl.h>

#include <array>

// The colour buffer, read back.
inline Image readPixels()
{
    Image pixels;
    pixels.width = 800;
    pixels.height = 600;
    readColourBuffer(pixels.rgb);
    return pixels;
}

// The current matrix of the given kind, column-major.
inline std::array<float, 16> currentMatrix(GLenum which)
{
    std::array<float, 16> m{};
    glGetFloatv(which, m.data());
    return m;
}
