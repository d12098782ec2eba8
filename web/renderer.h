// The scene drawn with WebGL: the sponge's cores and outlines and the scroller's glyphs from buffers built once.
#pragma once

#include "scene/scene.h"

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

// The frame's passes on the drawing buffer it was composed for.
void drawWebFrame(const WebRenderer& renderer, const SceneFrame& frame);
