// The scene drawn with WebGL: the sponge's cores and outlines and the scroller's glyphs from buffers
// built once, the sponge only for the cubes the scene finds can show.
#pragma once

#include "scene/visibility.h"

#include <GLES2/gl2.h>

#include <vector>

struct WebRenderer {
    GLuint spongeProgram = 0; // the cores and the outlines
    GLuint glyphProgram = 0;  // the scroller's line strips
    GLuint cores = 0;         // vertex buffers, filled once
    GLuint outlines = 0;
    GLuint glyphs = 0;
    GLsizei coreVertices = 0;
    GLsizei outlineVertices = 0;

    // The cubes that can show, drawn through indices written each frame: the
    // chosen cubes' core vertices, then their outline vertices. Without
    // 32-bit indices, which a WebGL 1 context offers as an extension, every cube.
    bool culls = false;
    CubeList cubes;
    Visibility visibility;
    std::vector<GLuint> chosen; // kept, so that a frame allocates nothing
    GLuint chosenBuffer = 0;
};

// Compiles the programs and fills the buffers from the cubes, in the current context.
WebRenderer makeWebRenderer(const CubeList& cubes);

// The frame's passes on the drawing buffer it was composed for.
void drawWebFrame(WebRenderer& renderer, const SceneFrame& frame);
