// The sponge as each frame draws it: only the cubes that can show, as the culling decides, or the
// single list, which draws every cube; the same pixels either way.
#pragma once

#include "culling/visibility.h"
#include "fixed_function/choice_thread.h"
#include "scene/scene.h"

#include <GL/gl.h>

#include <memory>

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
// (culling/visibility.cpp says why), so either way the picture is the single
// list's, byte for byte.
struct SpongeDrawing {
    SpongePath path = SpongePath::singleList;
    GLuint list = 0;        // the single list, or the unit cube's quads
    CubeList cubes;         // culled: the cubes, their choice and its second thread
    Visibility visibility;
    std::unique_ptr<ChoiceThread> helper;
    int cubesShown = 0;     // in the frame drawn last

    SpongeDrawing() = default;
    SpongeDrawing(SpongeDrawing&& other) noexcept;
    SpongeDrawing& operator=(SpongeDrawing&& other) noexcept;
    ~SpongeDrawing();
};

// The sponge drawn the way asked, or the cheaper way. Drawn culled only
// where the context has a depth buffer for the cores to hide lines in, and
// where it places corners on a grid of sixteenths of a pixel or finer
// (GL_SUBPIXEL_BITS 4 or more), as the bounds on its fragments assume;
// otherwise the single list.
SpongeDrawing makeSpongeDrawing(const CubeList& cubes, SpongePath path);
SpongeDrawing makeSpongeDrawing(const CubeList& cubes);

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

// A culled frame's two steps one after the other, for the benchmark to time
// apart: the choice, then the GL's drawing of it. drawSponge has the GL draw
// the cores of the cubes found so far while it looks for the rest.
void chooseFrameCubes(SpongeDrawing& drawing, const SceneFrame& frame);
void drawChosenCubes(SpongeDrawing& drawing);
