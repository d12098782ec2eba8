// The scene drawn with WebGL: the sponge's cores and outlines as unit cubes that the cubes the scene finds
// can show put in place, a batch a draw, and the scroller's glyphs from a buffer built once.
#pragma once

#include "culling/culling.h"
#include "web/sponge_mesh.h"

#include <GLES2/gl2.h>

#include <vector>

struct WebRenderer {
    GLuint spongeProgram = 0; // the cores and the outlines
    GLuint glyphProgram = 0;  // the scroller's line strips
    GLuint cores = 0;         // a batch of unit cubes each, filled once
    GLuint outlines = 0;
    GLuint glyphs = 0;

    // The programs' uniforms, looked up once they have linked.
    struct SpongeUniforms {
        GLint places = -1, projection = -1, modelview = -1, eye = -1, outline = -1, colour = -1;
    } sponge;
    struct GlyphUniforms {
        GLint projection = -1, cell = -1, depth = -1, colour = -1;
    } glyph;

    // The cubes that can show, and where each puts its core and its outline:
    // written each frame into storage kept for every cube of the level, so
    // that a frame after the first allocates nothing.
    CubeList cubes;
    Visibility visibility; // for the depth buffer's bits and the sub-pixel grid, which the first frame asks the GL
    bool culled = true;    // the GL is as the culling assumes: only the cubes that can show are drawn
    std::vector<CubePlace> corePlaces;
    std::vector<CubePlace> outlinePlaces;

    // Whether the GL has been asked what the renderer needs to know from it.
    bool asked = false;
};

// Compiles the programs and fills the buffers for the cubes, in the current
// context, asking the GL nothing: every answer waits for the browser's GL
// process, which on a software GL is busy with the page's frames.
WebRenderer makeWebRenderer(const CubeList& cubes);

// The frame's passes on the drawing buffer it was composed for; the first
// frame asks the GL what the renderer needs to know.
void drawWebFrame(WebRenderer& renderer, const SceneFrame& frame);
