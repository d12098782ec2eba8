// The offscreen context as the GL tests look into it: the colour buffer as an Image, and the matrices.
#pragma once

#include "fixed_function/scroller_draw.h"
#include "harness/harness.h"
#include "scene/scene.h"
#include "harness/image.h"
#include "offscreen/offscreen_context.h"

#include <GL/gl.h>

#include <array>
#include <string>

// The sponge's turn at one clock reading for all three axes.
inline CameraAngles anglesAt(double t)
{
    return cameraAngles([t] { return t; });
}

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

// The scroller's text alone in an empty drawing, in the state the frame draws
// it in: the modelview at the identity, no depth test, green.
inline Image textAlone(const Scroller& scroller)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glColor3f(green.red, green.green, green.blue);
    drawScroller(placeCharacters(scroller));
    glEnable(GL_DEPTH_TEST);
    return readPixels();
}

// A picture as a PNG file, top row first as pictures are kept, and back:
// ffmpeg reads and writes them. Empty when the file cannot be read.
inline void writePng(const Image& image, const std::string& path)
{
    const std::string folder = makeScratchFolder();
    writeFile(folder + "/picture.rgb", std::string(image.rgb.begin(), image.rgb.end()));
    const std::string size = std::to_string(image.width) + "x" + std::to_string(image.height);
    Launch encode;
    encode.words = {"ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", size, "-i",
                    "file:" + folder + "/picture.rgb", "-vf", "vflip", "file:" + path};
    runToEnd(encode, patience);
    removeFolder(folder);
}

// The picture's pixels, bottom row first as an Image holds them.
inline std::string decodePng(const std::string& path)
{
    return outputOf({"ffmpeg", "-v", "error", "-i", "file:" + path, "-vf", "vflip", "-f", "rawvideo", "-pix_fmt",
                     "rgb24", "pipe:1"});
}
