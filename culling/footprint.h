// What the GL can make of a box: where its fragments may land on the screen and how near they may
// come, and where a filled box surely makes fragments and how far they may lie. No GL.
//
// What the culling assumes of the GL, and where each is checked. Where a
// context fails one that can be asked, the sponge is drawn from the single
// list, which draws every cube and so is exact by definition.
//
// - The sub-pixel grid: the GL places each corner on a grid of 2^-b of a
//   pixel, b = GL_SUBPIXEL_BITS, rounded or cut, so within 2^-b on each axis.
//   Asked at start-up; b must be 4 or more (llvmpipe has 8).
// - The arithmetic: each clip coordinate the GL computes stands within 32
//   float steps of the magnitudes that make it (|projection| |modelview|
//   |corner|) of the one worked out here in double: the GL's translations,
//   scalings, matrix products and vertex transform round a few times each,
//   and its turns of the camera stand within 16 steps of the scene's. The
//   turns are compared with the scene's at start-up (sponge_drawing.cpp); the
//   rest is held by the GL tests of fragments against their bounds.
// - Depth: a window depth over the default range 0 to 1, kept to
//   GL_DEPTH_BITS bits (asked at start-up, above 0), rounded either way by at
//   most one step, and interpolated across a face within a few float steps
//   of its corners' plane. Held by the GL tests.
// - Lines: a line's fragments lie within 2 pixels of its segment (the
//   diamond-exit rule's 1/2, and the pixel in x and y by which the GL lets an
//   implementation depart from it), at the depth of the segment's own line;
//   a wider line stretches each of them across its width, rounded. Held by
//   the GL tests, at widths 1 to 16.
// - Faces: a filled face makes a fragment at every pixel centre inside its
//   projection, and two faces that share an edge make one there, not none.
//   Held by the GL tests.
//
// These are checked on Mesa's llvmpipe (the GL tests and the long exactness
// check) and on SwiftShader (the page's frames against the desktop's).
#pragma once

#include "scene/cube.h"
#include "scene/matrix.h"
#include "scene/picture.h"

// Whether a context keeping `depthBits` of depth and placing corners on a
// grid of `subpixelBits` meets what the culling assumes of it.
bool meetsTheCullingsAssumptions(int depthBits, int subpixelBits);

// An axis-aligned box in the sponge's own coordinates.
struct Box {
    float lo[3];
    float hi[3];
};

// A cube's outlines, at its full edge.
Box boxOf(const Cube& cube);

// A cube's core, at the core's scale, as the GL scales the unit cube for it.
Box coreBoxOf(const Cube& cube);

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

// What a box's fragments can reach. Every fragment of a line or filled face
// inside the box lands in the pixel rectangle [left, right] x [bottom, top]
// (pixel indices, rows from the bottom), with its centre within `reach`
// pixels of the box's projection, the convex polygon `hull` of its corners,
// and with a window depth of at least `nearest`. A box that reaches the eye's
// side of the near plane has no such bound (`bounded` false); a box wholly
// outside the view has no fragment (`inView` false). A footprint never filled
// in bounds nothing: it may show.
struct Footprint {
    bool inView = true;
    bool bounded = false;
    int left = 0, bottom = 0, right = -1, top = -1;
    double nearest = 0.0;
    int hullCorners = 0;
    double hullX[8] = {}, hullY[8] = {}; // window positions, counter-clockwise
    double reach = 0.0;
};

// For the box's own faces and its own twelve edges: a cube.
Footprint footprintOf(const View& view, const Box& box);

// For any faces, and any edges `edge` long along the three axes, that lie
// inside the box: a block of cubes of that edge.
Footprint blockFootprintOf(const View& view, const Box& box, double edge);

// The columns [from, to] that hold pixel centres within reach of the box's
// projection in some row from `firstRow` to `lastRow`; false if none do. For
// a bounded footprint.
bool rowSpan(const Footprint& footprint, int firstRow, int lastRow, int& from, int& to);

// Where a filled box surely makes fragments, and how far they may lie: every
// pixel centre (x, y) with nx x + ny y >= k for each of the `edges` gets a
// fragment of one of the box's faces turned to the eye, and that fragment's
// window depth is no more than the highest of the `planes` there, each taken
// as depth = a x + b y + c. The region lies in [left, right] x [bottom, top],
// and no fragment there is nearer than `nearest`.
struct Occluder {
    int edges = 0;
    double nx[8] = {}, ny[8] = {}, k[8] = {};
    double left = 0.0, bottom = 0.0, right = 0.0, top = 0.0;
    double nearest = 0.0;
    int planes = 0;
    double a[3] = {}, b[3] = {}, c[3] = {};
};

// False where no such bound holds: the box reaches the near plane, a face is
// seen too nearly edge on to tell whether the GL keeps it, or the box's
// projection is too thin to tell anything.
bool occluderOf(const View& view, const Box& box, Occluder& occluder);
