// The culling's inside: what the GL can make of a box, where its fragments may land on the screen
// and how near they may come, and where a filled box surely makes fragments and how far they may
// lie. A renderer includes culling/culling.h, which says what the culling assumes of the GL.
#pragma once

#include "culling/culling.h"
#include "scene/cube.h"

// An axis-aligned box in the sponge's own coordinates.
struct Box {
    float lo[3];
    float hi[3];
};

// A cube's outlines, at its full edge.
Box boxOf(const Cube& cube);

// A cube's core, at the core's scale, as the GL scales the unit cube for it.
Box coreBoxOf(const Cube& cube);

// A box's sight: what the view alone tells of its fragments. It makes none,
// every one clipped away (out of view); or it reaches the eye's side of the
// near plane, and is clipped there into fragments of any place and depth
// (unbounded: it may show); or they keep within its footprint (bounded), and
// the depth bound tells whether they are hidden.
enum class Sight { outOfView, unbounded, bounded };

// What a box's fragments can reach. Bounded, every fragment of a line or
// filled face inside the box lands in the pixel rectangle [left, right] x
// [bottom, top] (pixel indices, rows from the bottom), with its centre within
// `reach` pixels of the box's projection, the convex polygon `hull` of its
// corners, and with a window depth of at least `nearest`. A footprint never
// filled in bounds nothing: it may show.
struct Footprint {
    Sight sight = Sight::unbounded;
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
