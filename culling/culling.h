// The culling, the one header a renderer includes: which cubes of the sponge can show in a frame,
// from the scene alone, with no GL and nothing read back. What it promises, what it assumes of the
// GL and where each is checked, why the promise holds, its words, and the few calls a renderer makes.
//
// THE PROMISE. Draw the cores, then the outlines, of just the cubes it
// chooses, and every pixel is what drawing every cube gives (the single
// list), byte for byte, on a GL that does what it assumes below. A cube left
// out changes no pixel.
//
// WHAT IT ASSUMES OF THE GL, and where each is checked. Where a renderer's GL
// fails one it can ask about (cullingHolds), it draws every cube instead, as
// the single list does, which is exact by definition.
// - The sub-pixel grid: each corner placed on a grid of 2^-b of a pixel,
//   b = GL_SUBPIXEL_BITS, rounded or cut, so within 2^-b on each axis; b must
//   be 4 or more (llvmpipe has 8). Asked by each renderer at start-up.
// - The arithmetic: each clip coordinate within 32 float steps of the
//   magnitudes that make it (|projection| |modelview| |corner|) of the one
//   worked out here in double; the GL's own projection and turns of the
//   camera within 16 steps of their largest entries of the scene's. The desktop
//   compares its GL's matrices with the scene's at start-up, at a dozen views;
//   the page hands WebGL the scene's own. The rest is held by the GL tests of
//   fragments against their bounds (tests/gl/cull_frames_test.cpp).
// - Depth: a window depth over the default range 0 to 1, kept to
//   GL_DEPTH_BITS bits (asked at start-up, above 0), rounded either way by at
//   most one step, and interpolated across a face within a few float steps of
//   its corners' plane. Held by the GL tests.
// - Lines: a line's fragments within 2 pixels of its segment (the
//   diamond-exit rule's 1/2, and the pixel in x and y by which the GL lets an
//   implementation depart from it), at the depth of the segment's own line; a
//   wider line stretches each across its width, rounded. Held by the GL
//   tests, at widths 1 to 16.
// - Faces: a filled face makes a fragment at every pixel centre inside its
//   projection, and two faces that share an edge make one there, not none.
//   Held by the GL tests.
// All are checked on Mesa's llvmpipe (the GL tests and the long exactness
// check) and on SwiftShader (the page's frames against the desktop's).
//
// WHY A CUBE LEFT OUT CHANGES NO PIXEL. Every black core is drawn before
// every outline, with the depth test "less": a pixel ends green exactly when
// an outline fragment there is nearer than every core fragment there. Let D
// be, at each pixel, the nearest depth the drawn cores leave. The depth bound
// is lowered only by the core of a cube that will be drawn, only at cells
// whose every pixel centre that core surely covers, and only to a depth no
// nearer than the GL can write there: so D is nowhere farther than the bound.
// A cube is left out only when every place and depth its fragments can reach
// lies two depth-buffer steps or more behind the bound, or outside the
// sponge's box (scissored) or the view: leaving it out changes neither D nor
// which outlines beat D.
// The bound only falls as cores are found, so what it hid stays hidden; a
// block is left out only when all its cubes would be; a strip of the box is
// one such choice. Nearest first makes the choice smaller, never wrong. The
// inside's headers say why each bound holds.
//
// ITS WORDS, AND THE FIELD'S.
// - the choice: occlusion culling and view-frustum culling at once, on the
//   processor, conservative: it may keep a cube that cannot show, never the
//   other way round.
// - a cube's core, drawn black at `coreScale` of its edge, and its outline, the
//   green edges at full size: the occluder and the occludee of each cube.
// - the footprint (footprint.h): a conservative rasterisation of a box's
//   fragments: the pixels its lines and faces can reach, and the nearest
//   depth they can have, allowing for the GL's rounding (the drift) and its
//   line rule (the reach).
// - the occluder (footprint.h): a conservative inner rasterisation of a
//   core: where it surely covers every pixel centre, and the farthest depth
//   it leaves there.
// - the depth bound (depth_bound.h): a hierarchical max-depth buffer, the
//   occlusion buffer: cells of about a pixel, each holding a depth that every
//   pixel in it holds or nearer, and tiles of 8 × 8 cells holding their
//   farthest, for a quick reject.
// - a box's sight (Sight): out of view (view-frustum culled), unbounded (it
//   reaches the near plane, and may show anywhere) or bounded (its footprint
//   tells where, and the depth bound whether it is occluded).
// - blocks (choice.h): a bounding-volume hierarchy of twenty a node, taken
//   front to back by a queue ordered by each box's nearest clip w.
// - strips: vertical bands of the sponge's box, each chosen on its own with
//   a bound of its own, so that the bands are culled on threads at once.
#pragma once

#include "culling/path_choice.h" // whether leaving cubes out pays on the machine at hand
#include "scene/scene.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// What a renderer learns of its GL before it culls: the depth buffer's bits,
// the sub-pixel grid it places corners on, and whether it builds the scene's
// projection and camera as the scene does (agreesWithTheScene at views spread
// over the turns); a renderer that hands its GL the scene's own matrices does
// by construction.
struct GlAnswers {
    int depthBits = 0;
    int subpixelBits = 0;
    bool buildsTheScenesView = false;
};

// Whether the promise holds on a GL that answers so; where not, a renderer
// draws every cube.
bool cullingHolds(const GlAnswers& gl);

// Whether a matrix the GL built from the scene's calls stands within 16
// float steps of its largest entry of the scene's own.
bool agreesWithTheScene(const Matrix& gl, const Matrix& scene);

// How the GL maps the sponge's coordinates to the drawing: the projection
// times the modelview, column-major, and what its entries are made of, |the
// projection| times |the modelview|, for its rounding; the viewport; the
// sub-pixel grid it places corners on; how wide it draws lines, as
// glLineWidth sets it; and, for a perspective view, where the eye stands
// among the cubes.
struct View {
    double clipFromObject[16];
    double magnitude[16];
    double viewport[4]; // x, y, width, height in pixels
    int subpixelBits = 4;
    double lineWidth = 1.0;
    bool hasEye = false;
    double eye[3] = {};
};

View viewOf(const Matrix& projection, const Matrix& modelview, const PixelBox& viewport, int subpixelBits);

// The view the sponge is drawn under in a frame: the scene's perspective and
// camera, into the picture, by a GL with that grid.
View spongeViewOf(const SceneFrame& frame, int subpixelBits);

// How many strips the choice is made in on a machine of `cores` cores, as
// std::thread::hardware_concurrency counts them (0 where it cannot tell):
// one a core, each but the first on a thread of its own, up to eight, past
// which a strip costs the cores more than it saves the frame.
int choiceStripsFor(unsigned cores);

// The choice for one sponge, and what it keeps from frame to frame, so that a
// frame allocates nothing: `shown`, after each choice, holds the cubes that
// may change a pixel of the sponge's box, each once, nearest first within
// each strip. What it keeps besides (choice.h), and the threads that choose
// the strips after the first, are the culling's own.
struct ChoiceInside;
struct Visibility {
    std::vector<std::uint32_t> shown;
    int subpixelBits = 4; // the GL's grid, for the views the choice is made under
    std::unique_ptr<ChoiceInside> inside;

    Visibility();
    Visibility(Visibility&&) noexcept;
    Visibility& operator=(Visibility&&) noexcept;
    ~Visibility();
};

// For a GL whose depth buffer keeps `depthBits` bits and whose corners lie on
// a grid of `subpixelBits`, choosing over `strips` strips of the sponge's box.
Visibility makeVisibility(const CubeList& cubes, int depthBits, int subpixelBits, int strips = 1);

// Fills `shown` with the cubes that may change a pixel of `spongeBox`, drawn
// as every renderer draws them. Returns once every strip is chosen.
void chooseShownCubes(Visibility& visibility, const CubeList& cubes, const View& view, const PixelBox& spongeBox);

// The same, and, on the calling thread while it chooses, hands `found` the
// cubes found since it last did, as the first of them in `shown`: at least
// every `step` cubes and once at the end, so that a renderer can have its GL
// draw their cores while the rest are looked for.
using CubesFound = std::function<void(std::size_t first)>;
void chooseShownCubes(Visibility& visibility, const CubeList& cubes, const View& view, const PixelBox& spongeBox,
                      std::size_t step, const CubesFound& found);

// Seconds of processor that the choice's own threads, those of the strips
// after the first, have spent choosing so far; none where it has no threads.
// With the calling thread's, what choosing costs a frame.
double choiceThreadsSeconds(const Visibility& visibility);
