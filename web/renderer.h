// The demo's picture in WebGL: the sponge's cores and outlines and the scroller's glyphs from buffers built once.
#pragma once

#include "app/camera.h"
#include "scroller/scroller.h"
#include "sponge/cube.h"

#include <GLES2/gl2.h>

struct WebRenderer {
    GLuint spongeProgram = 0; // the cores and the outlines
    GLuint glyphProgram = 0;  // the scroller's line strips
    GLuint cores = 0;         // vertex buffers, filled once
    GLuint outlines = 0;
    GLuint glyphs = 0;
    GLsizei coreVertices = 0;
    GLsizei outlineVertices = 0;
};

// Compiles the programs and fills the buffers from the cubes, in the current context.
WebRenderer makeWebRenderer(const CubeList& cubes);

// One frame on a drawing buffer of the given size: the clear, the sponge seen
// at the angles inside its box, and the scroller as it stands. The picture is
// letterboxed as the desktop's is; the scroller is not moved.
void drawWebFrame(const WebRenderer& renderer, int width, int height, const CameraAngles& angles,
                  const Scroller& scroller);
