// What the GL can make of a box: where its fragments may land on the screen and how near they may
// come, and where a filled box surely makes fragments and how far they may lie. No GL.
#pragma once

#include "scene/cube.h"
#include "scene/matrix.h"
#include "scene/picture.h"

// An axis-aligned box in the sponge's own coordinates.
struct Box {
    float lo[3];
    float hi[3];
};

// A cube's outlines, at its full edge.
Box boxOf(const Cube& cube);

// A cube's core, at the scene's core scale, as the GL scales the unit cube for it.
Box coreBoxOf(const Cube& cube);

// How the GL maps the sponge's coordinates to the drawing: the projection
// times the modelview, column-major, and the viewport; how wide it draws
// lines, as glLineWidth sets it; and, for a perspective view, where the eye
// stands among the cubes.
struct View {
    double clipFromObject[16];
    double viewport[4]; // x, y, width, height in pixels
    double lineWidth = 1.0;
    bool hasEye = false;
    double eye[3] = {};
};

View viewOf(const Matrix& projection, const Matrix& modelview, const PixelBox& viewport);

// What a box's fragments can reach. Every fragment of a line or filled face
// inside the box lands in the pixel rectangle [left, right] x [bottom, top]
// (pixel indices, rows from the bottom), with its centre within `reach`
// pixels of the box's projection, the convex polygon `hull` of its corners,
// and with a window depth of at least `nearest`. A box that reaches the eye's side of the near
// plane has no such bound (`bounded` false); a box wholly outside the view
// has no fragment (`inView` false).
struct Footprint {
    bool inView = false;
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
