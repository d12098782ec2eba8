// The sponge as each frame draws it: only the cubes that can show, as the culling decides, or the
// single list, which draws every cube; the same pixels either way.
#pragma once

#include "culling/culling.h"
#include "scene/scene.h"

#include <GL/gl.h>

// The two ways of drawing the sponge.
enum class SpongePath {
    culled,     // the cubes that can show, each placed as the single list places it and drawn
                // from one list of the unit cube's quads: their cores, then their outlines
    singleList, // the whole sponge in one display list: the reference, and the fallback
};

// The way that costs a frame less for a sponge of so many cubes.
SpongePath cheaperPathFor(std::size_t cubes);

// The sponge drawn one way, with the GL's lists it made, which go with it:
// it must go before its context does. A cube left out changes no pixel
// (culling/culling.h says why), so either way the picture is the single
// list's, byte for byte.
struct SpongeDrawing {
    SpongePath path = SpongePath::singleList;
    GLuint list = 0;        // the single list, or the unit cube's quads
    CubeList cubes;         // culled: the cubes, and their choice
    Visibility visibility;
    int cubesShown = 0;     // in the frame drawn last
    // Culled: while a trial weighs whether drawing every cube could pay, the
    // first `sampleCubes` of `sampleOrder` (path_choice.h) drawn too, each
    // pass over the chosen cubes' own: more cubes than can show, the same pixels.
    std::vector<std::uint32_t> sampleOrder;
    std::size_t sampleCubes = 0;

    SpongeDrawing() = default;
    SpongeDrawing(SpongeDrawing&& other) noexcept;
    SpongeDrawing& operator=(SpongeDrawing&& other) noexcept;
    ~SpongeDrawing();
};

// The sponge drawn the way asked, or the cheaper way. Drawn culled only where
// the context answers as the culling needs (glAnswers, cullingHolds):
// otherwise the single list.
SpongeDrawing makeSpongeDrawing(const CubeList& cubes, SpongePath path);
SpongeDrawing makeSpongeDrawing(const CubeList& cubes);

// What the current context says of itself, as the culling asks it: its depth
// buffer's bits, its sub-pixel grid, and whether it builds the scene's
// projection and camera as the scene does, compared at a dozen views spread
// over the turns. Leaves the matrices and their mode as it found them.
GlAnswers glAnswers();

// A drawing that replays `list`, which it takes for its own, as the sponge of
// `cubeCount` cubes: for a stand-in list of a test's.
SpongeDrawing listDrawing(GLuint list, int cubeCount);

// Draws the frame's sponge, as calling the single list would: at the current
// matrices, which must be the frame's camera and perspective with the frame's
// picture as the viewport, the scissor test on and its box the frame's
// sponge box, cleared to black. Needs the single list's state (depth test
// GL_LESS with writes, back faces culled, all colour channels written) and
// leaves the same behind (polygon mode GL_LINE, the outlines' colour, the
// matrices as found).
void drawSponge(SpongeDrawing& drawing, const SceneFrame& frame);

// The colours of the cores and the outlines: the scene's black and green, or
// white and white for a mask of where the sponge lies.
struct SpongeColours {
    Colour cores;
    Colour outlines;
};

// The same under a view that is not the frame's, such as the icon's: the
// GL's current matrices, viewport and line width (`view`, as currentGlView
// reads them), cut to `box`, in `colours`.
void drawSponge(SpongeDrawing& drawing, const View& view, const PixelBox& box, const SpongeColours& colours);

// The view the GL draws under now, as the culling takes one: the projection
// and modelview matrices, the viewport, the lines' width and the sub-pixel
// grid.
View currentGlView();
