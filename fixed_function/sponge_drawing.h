// The sponge as each frame draws it: only the cubes that can show, as the scene decides, or the
// single list where that cannot be done.
#pragma once

#include "fixed_function/choice_thread.h"
#include "culling/visibility.h"

#include <GL/gl.h>

#include <memory>

// Either the whole sponge in one display list (`spongeList` nonzero), or the
// cubes the scene finds can show, each placed as the single list places it
// and drawn from one list of the unit cube's quads: their cores, then their
// outlines. A cube left out changes no pixel (scene/visibility.cpp says why),
// so the picture is the single list's, byte for byte.
struct SpongeDrawing {
    GLuint spongeList = 0;
    CubeList cubes;
    GLuint unitCube = 0; // a list of drawUnitCube's quads
    Visibility visibility;
    std::unique_ptr<ChoiceThread> helper; // where the strips after the first are chosen, on a machine of several cores
    int cubesShown = 0; // in the frame drawn last
};

// The two ways of drawing the sponge, the same pixels either way.
enum class SpongePath { culled, singleList };

// The way that costs a frame less for a sponge of so many cubes, where the
// context has a depth buffer: the single list for a small sponge.
SpongePath cheaperPathFor(std::size_t cubes);

// The sponge drawn the way asked, or the cheaper way; the single list always
// where the context has no depth buffer.
SpongeDrawing makeSpongeDrawing(const CubeList& cubes, SpongePath path);
SpongeDrawing makeSpongeDrawing(const CubeList& cubes);

// The single list as a drawing of its own, of `cubeCount` cubes: the reference, and the fallback.
SpongeDrawing wholeSpongeDrawing(GLuint spongeList, int cubeCount);

// Draws the frame's sponge, as calling the single list would: at the current
// matrices, which must be the frame's camera and perspective with the frame's
// picture as the viewport, the scissor test on and its box the frame's
// sponge box, cleared to black. Needs the single list's state (depth test
// GL_LESS with writes, back faces culled, all colour channels written) and
// leaves the same behind (polygon mode GL_LINE, colour green, the matrices as
// found).
void drawSponge(SpongeDrawing& drawing, const SceneFrame& frame);

// The view the GL draws under now, as the scene takes one: the projection
// and modelview matrices, the viewport and the lines' width. For a drawing
// whose camera is not the frame's, such as the icon's.
View currentGlView();

// Its two steps one after the other, for the benchmark to time apart: the
// scene's choice, then the GL's drawing of it. drawSponge has the GL draw the
// cores of the cubes found so far while it looks for the rest.
void chooseFrameCubes(SpongeDrawing& drawing, const SceneFrame& frame);
void drawChosenCubes(SpongeDrawing& drawing);
