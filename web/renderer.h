// The scene drawn with WebGL: the sponge's cores and outlines as unit cubes that the cubes the scene finds
// can show put in place, a batch a draw, or every cube at once as instances; and the scroller's glyphs from
// a buffer built once.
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

    // Every cube at once: the same unit cube, its first in the batches, an
    // instance a cube, placed from buffers of every cube's places filled once
    // the GL is found to draw instances; and likewise the sample of every cube
    // that the choice of a drawing draws over the culled frames while it
    // measures them. Nothing is written in a frame.
    GLuint everyCubeProgram = 0;
    GLuint everyCore = 0; // every cube's core place, in the list's order
    GLuint everyOutline = 0;
    GLuint sampleCore = 0; // every cube's core place, in the sample's order
    GLuint sampleOutline = 0;
    bool instanced = false; // the GL draws instances (WebGL 1's ANGLE_instanced_arrays)

    // The programs' uniforms, looked up once they have linked.
    struct SpongeUniforms {
        GLint places = -1, projection = -1, modelview = -1, eye = -1, outline = -1, colour = -1;
    } sponge, everyCubeSponge;
    struct GlyphUniforms {
        GLint projection = -1, cell = -1, depth = -1, colour = -1;
    } glyph;

    // The cubes that can show, and where each puts its core and its outline:
    // written each frame into storage kept for every cube of the level, so
    // that a frame after the first allocates nothing.
    CubeList cubes;
    Visibility visibility; // for the depth buffer's bits and the sub-pixel grid, which the first frame asks the GL
    bool culled = true;    // the GL is as the culling assumes: the cubes that can show may be drawn alone
    std::vector<CubePlace> corePlaces;
    std::vector<CubePlace> outlinePlaces;
    int cubesDrawn = 0; // by the last frame

    // Whether the GL has been asked what the renderer needs to know from it.
    bool asked = false;
};

// Compiles the programs and fills the buffers for the cubes, in the current
// context, asking the GL nothing: every answer waits for the browser's GL
// process, which on a software GL is busy with the page's frames.
WebRenderer makeWebRenderer(const CubeList& cubes);

// Asks the GL, once, what the renderer needs to know from it: whether it is as
// the culling assumes, and whether it draws instances, for which it fills the
// buffers of every cube's places. The first frame asks, if nothing has before.
void askTheGL(WebRenderer& renderer);

// The frame's passes on the drawing buffer it was composed for, the sponge
// along `path`: the cubes that can show, or every cube, the same pixels.
// Every cube is drawn as instances where the GL draws them, and otherwise a
// batch a draw; where the GL is not as the culling assumes, every cube is
// drawn. `withSample` draws the sample of every cube over the cubes that can
// show, where the GL draws instances: the same pixels again, at a cost that
// says what drawing every cube would cost.
void drawWebFrame(WebRenderer& renderer, const SceneFrame& frame, DrawingPath path, bool withSample);
