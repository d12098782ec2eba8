// Bounds on the fragments the GL makes of a box, from the box and the view alone.
//
// What the GL does, and what each bound allows for:
// - A filled face makes fragments only at pixel centres inside its projection,
//   and their depth is interpolated within its corners' depths. Two faces that
//   share an edge make one fragment, not none, at a pixel centre on it, so the
//   faces of a box turned to the eye make a fragment at every pixel centre
//   inside the box's projection.
// - A line makes fragments whose centres lie within 1/2 pixel of the segment
//   (the diamond-exit rule) plus the one pixel in x and y by which the GL lets
//   an implementation deviate: within lineReach pixels. Their depth is the
//   segment's, taken at the centre's projection onto the line, so a fragment
//   beyond an end continues the segment's slope: at a segment seen nearly end
//   on, a few pixels of screen span its whole depth, and that overshoot is
//   added to the bound. A wider line stretches each of those fragments into a
//   column (or a row) of its width rounded, which carries that fragment's depth.
// - The GL computes in single precision; each clip coordinate is taken as
//   known only to within clipError, far above the rounding of the few float
//   products that make it for coordinates of the sponge's size (and above the
//   difference between the scene's matrices and the GL's own). The GL then
//   snaps positions to its sub-pixel grid: within vertexSnap. A window
//   position stands within `slack` pixels of the exact one, and a window depth
//   within `depthSlack`. Window depth is taken over GL's default range, 0 to 1,
//   which nothing here changes.
// - The near plane: a box reaching it (or the eye) is clipped into fragments of
//   any depth down to 0 and is not bounded.
#include "scene/footprint.h"

#include "scene/scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Pixels from a line's segment to the centre of any fragment it makes: 1/2 for
// the diamond-exit rule, √2 for the allowed deviation, rounded up.
constexpr double lineReach = 2.0;

// How far the GL's single-precision clip coordinates may stand from exact
// ones, in clip units: some fifty times the rounding of a float near 1.
constexpr double clipError = 1e-5;

// How far the GL's snapping to its sub-pixel grid moves a corner, in pixels:
// half a cell of the coarsest grid a GL may use, 1/16 pixel, on each axis,
// which is less than 1/16 in all.
constexpr double vertexSnap = 1.0 / 16.0;

// How far the GL's interpolation of depth across a face may stray from the
// exact plane, beyond what its corners' own errors give: a few float steps of
// the depths near 1 that the sponge lies at, with room to spare.
constexpr double interpolationSlack = 1.0 / (1 << 20);

constexpr double infinity = std::numeric_limits<double>::infinity();

// How much further than a line one pixel wide a wider one's fragments reach:
// the part of a column of its width, rounded, on either side of the centre.
double widening(const View& view)
{
    const double width = std::max(1.0, std::floor(view.lineWidth + 0.5));
    return std::ceil((width - 1.0) / 2.0);
}

// The eight corners of a box in clip coordinates, and what the GL can make of them.
struct Projection {
    double clip[8][4];
    double x[8], y[8]; // window position in pixels
    double depth[8];   // exact window depth
    double slack = 0.0;      // pixels: how far the GL may place any point of the box from its exact place
    double depthSlack = 0.0; // how far the GL's depth for any point of the box may stand from the exact one
    double wLeast = 0.0, wMost = 0.0;
};

enum class Seen { outOfView, unbounded, bounded };

// Corner c of the box: x from bit 0, y from bit 1, z from bit 2.
void cornerOf(const Box& box, int c, double p[3])
{
    p[0] = c & 1 ? box.hi[0] : box.lo[0];
    p[1] = c & 2 ? box.hi[1] : box.lo[1];
    p[2] = c & 4 ? box.hi[2] : box.lo[2];
}

Seen project(const View& view, const Box& box, Projection& projection)
{
    const double* m = view.clipFromObject;
    for (int c = 0; c < 8; ++c) {
        double p[3];
        cornerOf(box, c, p);
        for (int row = 0; row < 4; ++row)
            projection.clip[c][row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
    }
    const auto& clip = projection.clip;

    // wholly beyond one clip plane, even allowing for the GL's rounding: nothing of it is drawn
    const double margin = 2.0 * clipError;
    for (int axis = 0; axis < 3; ++axis)
        for (double side : {-1.0, 1.0}) {
            bool allBeyond = true;
            for (int c = 0; c < 8 && allBeyond; ++c)
                allBeyond = side * clip[c][axis] > clip[c][3] + margin;
            if (allBeyond)
                return Seen::outOfView;
        }
    // reaching the near plane: clipped there, into fragments of any depth and place
    for (int c = 0; c < 8; ++c)
        if (clip[c][2] <= -clip[c][3] + margin || clip[c][3] <= 10.0 * clipError)
            return Seen::unbounded;

    // Every point of the box has w at least the least corner's, and x / w,
    // y / w and z / w within the corners' (the box projects to their hull), so
    // one bound on the GL's error holds for all of them: (x ± e) / (w ∓ e)
    // stands within e (1 + |x / w|) / (w - e) of x / w.
    const double halfWidth = view.viewport[2] / 2.0, halfHeight = view.viewport[3] / 2.0;
    double ratio = 0.0, depthRatio = 0.0;
    projection.wLeast = infinity;
    projection.wMost = 0.0;
    for (int c = 0; c < 8; ++c) {
        const double w = clip[c][3], toWindow = 1.0 / w;
        const double x = clip[c][0] * toWindow, y = clip[c][1] * toWindow, z = clip[c][2] * toWindow;
        projection.x[c] = view.viewport[0] + (x + 1.0) * halfWidth;
        projection.y[c] = view.viewport[1] + (y + 1.0) * halfHeight;
        projection.depth[c] = (z + 1.0) / 2.0;
        ratio = std::max({ratio, std::abs(x), std::abs(y)});
        depthRatio = std::max(depthRatio, std::abs(z));
        projection.wLeast = std::min(projection.wLeast, w);
        projection.wMost = std::max(projection.wMost, w);
    }
    const double spread = clipError / (projection.wLeast - clipError);
    projection.slack = spread * (1.0 + ratio) * std::max(halfWidth, halfHeight) + vertexSnap;
    projection.depthSlack = spread * (1.0 + depthRatio) / 2.0;
    return Seen::bounded;
}

// std::hypot guards against overflow that window coordinates never reach, at several times the cost.
double lengthOf(double dx, double dy)
{
    return std::sqrt(dx * dx + dy * dy);
}

// The lowest depth a line from corner i to corner j can give a fragment, slope beyond its ends included.
double lineNearest(const Projection& p, int i, int j)
{
    const double length = lengthOf(p.x[j] - p.x[i], p.y[j] - p.y[i]) - 2.0 * p.slack;
    const double low = std::min(p.depth[i], p.depth[j]) - p.depthSlack;
    if (length <= 0.0)
        return -infinity;
    const double span = std::abs(p.depth[j] - p.depth[i]) + 2.0 * p.depthSlack;
    return low - lineReach / length * span;
}

int clampToInt(double v)
{
    return int(std::clamp(v, -1e9, 1e9));
}

double cross(double ox, double oy, double ax, double ay, double bx, double by)
{
    return (ax - ox) * (by - oy) - (ay - oy) * (bx - ox);
}

// The convex hull of n points (n at most 8), counter-clockwise with no three
// in a line, into hx, hy; gives its corner count.
int convexHull(const double* px, const double* py, int n, double* hx, double* hy)
{
    int order[8];
    for (int i = 0; i < n; ++i)
        order[i] = i;
    std::sort(order, order + n, [&](int a, int b) { return px[a] < px[b] || (px[a] == px[b] && py[a] < py[b]); });
    // the lower chain left to right, then the upper chain back
    int chain[17];
    int size = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const int floor = size;
        for (int k = 0; k < n; ++k) {
            const int i = pass == 0 ? order[k] : order[n - 1 - k];
            while (size >= floor + 2 &&
                   cross(px[chain[size - 2]], py[chain[size - 2]], px[chain[size - 1]], py[chain[size - 1]], px[i],
                         py[i]) <= 0.0)
                --size;
            chain[size++] = i;
        }
        --size; // each chain's last point starts the other
    }
    for (int i = 0; i < size; ++i) {
        hx[i] = px[chain[i]];
        hy[i] = py[chain[i]];
    }
    return size;
}

// How near the origin comes to the convex hull of n points: 0 when inside it.
double distanceFromOrigin(const double* px, const double* py, int n)
{
    double hx[8], hy[8];
    const int corners = convexHull(px, py, n, hx, hy);
    double nearest = infinity;
    bool inside = corners >= 3;
    for (int i = 0; i < corners; ++i) {
        const int j = (i + 1) % corners;
        const double ex = hx[j] - hx[i], ey = hy[j] - hy[i];
        if (cross(hx[i], hy[i], hx[j], hy[j], 0.0, 0.0) < 0.0)
            inside = false;
        const double length2 = ex * ex + ey * ey;
        const double t = length2 > 0.0 ? std::clamp(-(hx[i] * ex + hy[i] * ey) / length2, 0.0, 1.0) : 0.0;
        nearest = std::min(nearest, lengthOf(hx[i] + t * ex, hy[i] + t * ey));
    }
    return inside ? 0.0 : nearest;
}

// The steepest depth per pixel that a segment `edge` long along `axis`, inside
// the box, can have on the screen as the GL draws it; infinite where the box
// holds such a segment seen end on, or nearly.
//
// For a segment from a to b = a + edge u, with clip coordinates A and B = A +
// edge U, its window depth changes by edge (U_z A_w - A_z U_w) / (2 A_w B_w)
// over edge |d| / (A_w B_w) pixels, where d = (hw (A_x U_w - U_x A_w),
// hh (A_y U_w - U_y A_w)) and hw, hh are the viewport's half sizes. Both
// numerators are linear in A, the same at every point of the segment's line:
// the slope |U_z A_w - A_z U_w| / (2 |d|) is the line's own. Over the box, the
// numerator is largest at a corner and d is shortest at the point of the
// corners' hull nearest the origin, and the segment is at least edge |d| /
// wMost² long. The GL's own ends stand within the slacks of the exact ones, so
// its slope is at most (slope L + 2 depthSlack) / (L - 2 slack) over a length
// L, which only falls as L grows.
double steepestSlope(const View& view, const Projection& p, int axis, double edge)
{
    const double* u = &view.clipFromObject[4 * axis];
    const double hw = view.viewport[2] / 2.0, hh = view.viewport[3] / 2.0;
    double most = 0.0, dx[8], dy[8];
    for (int c = 0; c < 8; ++c) {
        const double* a = p.clip[c];
        most = std::max(most, std::abs(u[2] * a[3] - a[2] * u[3]) / 2.0);
        dx[c] = hw * (a[0] * u[3] - u[0] * a[3]);
        dy[c] = hh * (a[1] * u[3] - u[1] * a[3]);
    }
    const double shortest = edge * distanceFromOrigin(dx, dy, 8) / (p.wMost * p.wMost);
    if (shortest <= 2.0 * p.slack)
        return infinity;
    // the steepest slope times the shortest length
    const double rise = edge * most / (p.wMost * p.wMost);
    return (rise + 2.0 * p.depthSlack) / (shortest - 2.0 * p.slack);
}

// The rectangle and hull that every fragment of anything inside the box keeps
// within `reach` of: lineReach and the slack for lines, the slack alone for faces.
Footprint boundedFootprint(const Projection& p, double reach)
{
    Footprint footprint;
    footprint.inView = footprint.bounded = true;
    double left = infinity, right = -infinity, bottom = infinity, top = -infinity;
    for (int c = 0; c < 8; ++c) {
        left = std::min(left, p.x[c]);
        right = std::max(right, p.x[c]);
        bottom = std::min(bottom, p.y[c]);
        top = std::max(top, p.y[c]);
    }
    footprint.hullCorners = convexHull(p.x, p.y, 8, footprint.hullX, footprint.hullY);
    // pixel i holds fragments whose centre i + 1/2 lies within reach of the box's projection
    footprint.reach = reach;
    footprint.left = clampToInt(std::ceil(left - footprint.reach - 0.5));
    footprint.right = clampToInt(std::floor(right + footprint.reach - 0.5));
    footprint.bottom = clampToInt(std::ceil(bottom - footprint.reach - 0.5));
    footprint.top = clampToInt(std::floor(top + footprint.reach - 0.5));
    return footprint;
}

// The box's projection, and the rectangle, hull and reach of the lines the
// view draws inside it, short of their nearest depth; false for a box out of
// view or reaching the near plane, whose footprint says so.
bool linesFootprint(const View& view, const Box& box, Projection& p, Footprint& footprint)
{
    const Seen seen = project(view, box, p);
    if (seen != Seen::bounded) {
        footprint.inView = seen != Seen::outOfView;
        return false;
    }
    footprint = boundedFootprint(p, lineReach + p.slack + widening(view));
    return true;
}

// The lowest window depth the GL can give any point of the box: window depth
// rises with w, which is least at a corner.
double nearestCorner(const Projection& p)
{
    return *std::min_element(p.depth, p.depth + 8) - p.depthSlack;
}

} // namespace

Box boxOf(const Cube& cube)
{
    const float h = cube.size / 2.0f;
    return {{cube.x - h, cube.y - h, cube.z - h}, {cube.x + h, cube.y + h, cube.z + h}};
}

Box coreBoxOf(const Cube& cube)
{
    // the GL scales the unit cube's ±0.5 by the float edge; the slack allows for its rounding
    const float h = float(cube.size * coreScale) / 2.0f;
    return {{cube.x - h, cube.y - h, cube.z - h}, {cube.x + h, cube.y + h, cube.z + h}};
}

View viewOf(const Matrix& projection, const Matrix& modelview, const PixelBox& viewport)
{
    View view{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += double(projection.m[k * 4 + row]) * modelview.m[column * 4 + k];
            view.clipFromObject[column * 4 + row] = sum;
        }
    view.viewport[0] = viewport.x;
    view.viewport[1] = viewport.y;
    view.viewport[2] = viewport.width;
    view.viewport[3] = viewport.height;
    return view;
}

Footprint footprintOf(const View& view, const Box& box)
{
    Projection p;
    Footprint footprint;
    if (!linesFootprint(view, box, p, footprint))
        return footprint;
    double nearest = nearestCorner(p);
    // the twelve edges: corners that differ in one coordinate
    for (int c = 0; c < 8; ++c)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(c & bit))
                nearest = std::min(nearest, lineNearest(p, c, c | bit));
    footprint.nearest = nearest;
    return footprint;
}

Footprint blockFootprintOf(const View& view, const Box& box, double edge)
{
    Projection p;
    Footprint footprint;
    if (!linesFootprint(view, box, p, footprint))
        return footprint;
    // a segment's ends lie in the box, no nearer than its nearest corner
    double steepest = 0.0;
    for (int axis = 0; axis < 3; ++axis)
        steepest = std::max(steepest, steepestSlope(view, p, axis, edge));
    footprint.nearest = nearestCorner(p) - lineReach * steepest;
    return footprint;
}

// The hull's extent across a band of rows is that of its edges clipped to the band.
bool rowSpan(const Footprint& footprint, int firstRow, int lastRow, int& from, int& to)
{
    const double low = firstRow + 0.5 - footprint.reach, high = lastRow + 0.5 + footprint.reach;
    double least = infinity, most = -infinity;
    const int corners = footprint.hullCorners;
    for (int i = 0; i < corners; ++i) {
        double x0 = footprint.hullX[i], y0 = footprint.hullY[i];
        double x1 = footprint.hullX[(i + 1) % corners], y1 = footprint.hullY[(i + 1) % corners];
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        if (y1 < low || y0 > high)
            continue;
        // the part of the edge inside the band, from its lower end up
        double xa = x0, xb = x1;
        if (y1 > y0) {
            const double slope = (x1 - x0) / (y1 - y0);
            if (y0 < low)
                xa = x0 + (low - y0) * slope;
            if (y1 > high)
                xb = x0 + (high - y0) * slope;
        }
        least = std::min({least, xa, xb});
        most = std::max({most, xa, xb});
    }
    if (least > most)
        return false;
    from = clampToInt(std::ceil(least - footprint.reach - 0.5));
    to = clampToInt(std::floor(most + footprint.reach - 0.5));
    return from <= to;
}

bool occluderOf(const View& view, const Box& box, Occluder& occluder)
{
    Projection p;
    if (project(view, box, p) != Seen::bounded)
        return false;
    // every corner the GL places stands within `moved` pixels of the exact one
    const double moved = p.slack;
    // The faces turned to the eye, as the GL tells them: by the sign of their
    // area on the screen, which the corners' moves change by less than `doubt`.
    occluder.planes = 0;
    occluder.nearest = nearestCorner(p);
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            // the face's corners counter-clockwise seen from outside it
            const int base = side ? 1 << axis : 0;
            const int u = 1 << (axis + 1) % 3, v = 1 << (axis + 2) % 3;
            int quad[4] = {base, base | u, base | u | v, base | v};
            if (!side)
                std::swap(quad[1], quad[3]);
            double area = 0.0, perimeter = 0.0;
            for (int i = 0; i < 4; ++i) {
                const int a = quad[i], b = quad[(i + 1) % 4];
                area += (p.x[a] * p.y[b] - p.x[b] * p.y[a]) / 2.0;
                perimeter += lengthOf(p.x[b] - p.x[a], p.y[b] - p.y[a]);
            }
            const double doubt = (perimeter + 8.0 * moved) * moved;
            if (std::abs(area) <= doubt)
                return false;
            if (area < 0.0)
                continue;
            // its plane through the larger of the quad's two triangles
            const bool firstHalf = std::abs(cross(p.x[quad[0]], p.y[quad[0]], p.x[quad[1]], p.y[quad[1]],
                                                  p.x[quad[2]], p.y[quad[2]])) >= area;
            const int i0 = quad[0], i1 = quad[firstHalf ? 1 : 2], i2 = quad[firstHalf ? 2 : 3];
            const double x1 = p.x[i1] - p.x[i0], y1 = p.y[i1] - p.y[i0], z1 = p.depth[i1] - p.depth[i0];
            const double x2 = p.x[i2] - p.x[i0], y2 = p.y[i2] - p.y[i0], z2 = p.depth[i2] - p.depth[i0];
            const double determinant = x1 * y2 - x2 * y1;
            const double a = (z1 * y2 - z2 * y1) / determinant, b = (x1 * z2 - x2 * z1) / determinant;
            // The GL interpolates its own corners' depths, each within depthSlack,
            // at a pixel centre its corners' moves shift by at most `moved` within the plane.
            const int k = occluder.planes++;
            occluder.a[k] = a;
            occluder.b[k] = b;
            occluder.c[k] = p.depth[i0] - a * p.x[i0] - b * p.y[i0] + p.depthSlack +
                            (std::abs(a) + std::abs(b)) * moved + interpolationSlack;
        }

    // The faces turned to the eye cover the hull of the corners. A pixel centre
    // more than `moved` inside it lies inside the hull of the GL's corners too.
    double hx[8], hy[8];
    const int corners = convexHull(p.x, p.y, 8, hx, hy);
    if (corners < 3)
        return false;
    occluder.edges = corners;
    occluder.left = occluder.bottom = infinity;
    occluder.right = occluder.top = -infinity;
    for (int i = 0; i < corners; ++i) {
        const int j = (i + 1) % corners;
        const double length = lengthOf(hx[j] - hx[i], hy[j] - hy[i]);
        // the inward normal of a counter-clockwise edge is its direction turned left
        occluder.nx[i] = -(hy[j] - hy[i]) / length;
        occluder.ny[i] = (hx[j] - hx[i]) / length;
        occluder.k[i] = occluder.nx[i] * hx[i] + occluder.ny[i] * hy[i] + moved;
        occluder.left = std::min(occluder.left, hx[i]);
        occluder.right = std::max(occluder.right, hx[i]);
        occluder.bottom = std::min(occluder.bottom, hy[i]);
        occluder.top = std::max(occluder.top, hy[i]);
    }
    return true;
}
