// The scene drawn with WebGL: the sponge's cores and outlines as unit cubes that the cubes the scene finds
// can show put in place, a batch a draw, and the scroller's glyphs from a buffer built once.
#pragma once

#include "scene/visibility.h"
#include "web/sponge_mesh.h"

#include <GLES2/gl2.h>

#include <vector>

struct WebRenderer {
    GLuint spongeProgram = 0; // the cores and the outlines
    GLuint glyphProgram = 0;  // the scroller's line strips
    GLuint cores = 0;         // a batch of unit cubes each, filled once
    GLuint outlines = 0;
    GLuint glyphs = 0;

    // The cubes that can show, and where each puts its core and its outline:
    // written each frame into storage kept for every cube of the level, so
    // that a frame allocates nothing.
    CubeList cubes;
    Visibility visibility;
    std::vector<CubePlace> corePlaces;
    std::vector<CubePlace> outlinePlaces;
};

// Compiles the programs and fills the buffers for the cubes, in the current context.
WebRenderer makeWebRenderer(const CubeList& cubes);

// The frame's passes on the drawing buffer it was composed for.
void drawWebFrame(WebRenderer& renderer, const SceneFrame& frame);
