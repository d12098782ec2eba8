// The scene drawn with WebGL: the sponge's cores and outlines as instances of one unit cube, only for the
// cubes the scene finds can show, and the scroller's glyphs from a buffer built once.
#pragma once

#include "scene/visibility.h"
#include "web/sponge_mesh.h"

#include <GLES2/gl2.h>

#include <vector>

struct WebRenderer {
    GLuint spongeProgram = 0; // the cores and the outlines
    GLuint glyphProgram = 0;  // the scroller's line strips
    GLuint unitCore = 0;      // vertex buffers, filled once
    GLuint unitOutline = 0;
    GLuint glyphs = 0;

    // The cubes that can show, each placed in a buffer written each frame and
    // sized once for every cube of the level, and drawn from it as instances
    // of the unit cube. Without instancing, which a WebGL 1 context offers as
    // an extension, one draw a cube.
    bool instances = false;
    CubeList cubes;
    Visibility visibility;
    std::vector<CubeInstance> placed; // kept, so that a frame allocates nothing
    GLuint placedBuffer = 0;
};

// Compiles the programs and fills the buffers for the cubes, in the current context.
WebRenderer makeWebRenderer(const CubeList& cubes);

// The frame's passes on the drawing buffer it was composed for.
void drawWebFrame(WebRenderer& renderer, const SceneFrame& frame);
