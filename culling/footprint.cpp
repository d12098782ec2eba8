// Bounds on the fragments the GL makes of a box, from the box and the view alone, on what
// culling.h says the culling assumes of the GL.
//
// What each bound allows for:
// - A filled face makes fragments only at pixel centres inside its
//   projection, at depths interpolated within its corners'; the faces of a
//   box turned to the eye make a fragment at every pixel centre inside the
//   box's projection.
// - A line's fragments lie within lineReach of its segment, at the depth of
//   the segment's line where the centre falls on it, so a fragment beyond an
//   end continues the segment's slope: at a segment seen nearly end on, a few
//   pixels of screen span its whole depth, and that overshoot is taken into
//   the bound. A wider line stretches each fragment into a column (or a row)
//   of its width rounded, at that fragment's depth.
// - Each clip coordinate stands within the box's clipError of the exact one,
//   and then the GL snaps the corner to its sub-pixel grid: every point of
//   the box lands within `drift` pixels of its exact place, at a window depth
//   within `depthDrift` of its exact one.
// - The near plane: a box reaching it (or the eye) is clipped into fragments
//   of any depth down to 0, and has no bound.
#include "culling/footprint.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Pixels from a line's segment to the centre of any fragment it makes: 1/2 for
// the diamond-exit rule, √2 for the allowed departure from it, rounded up.
constexpr double lineReach = 2.0;

// How far the GL's single-precision clip coordinates may stand from exact
// ones, as a share of the magnitudes they are made of: 32 float steps.
constexpr double clipErrorShare = 32.0 / (1 << 24);

// How far the GL's interpolation of depth across a face may stray from the
// plane of its corners' depths: 16 float steps of the depths near 1 that the
// sponge lies at.
constexpr double interpolationSlack = 16.0 / (1 << 24);

constexpr double infinity = std::numeric_limits<double>::infinity();

// The corners of a box's outline as seen from a point outside it,
// counter-clockwise from that point, by where the point stands against each
// pair of faces: below the low one, between them, or above the high one, -1,
// 0 or 1 for x, y and z, at (x + 1) + 3 (y + 1) + 9 (z + 1). Corner c takes
// x from bit 0, y from bit 1, z from bit 2. The outline runs along the edges
// between a face turned to the point and one turned away.
struct Outline {
    int corners;
    int corner[6];
};

constexpr Outline outlines[27] = {
    {6, {5, 4, 6, 2, 3, 1}}, // below x, below y, below z
    {6, {0, 2, 3, 1, 5, 4}}, // between x, below y, below z
    {6, {0, 2, 3, 7, 5, 4}}, // above x, below y, below z
    {6, {4, 6, 2, 3, 1, 0}}, // below x, between y, below z
    {4, {2, 3, 1, 0}},       // below z alone
    {6, {2, 3, 7, 5, 1, 0}}, // above x, between y, below z
    {6, {4, 6, 7, 3, 1, 0}}, // below x, above y, below z
    {6, {2, 6, 7, 3, 1, 0}}, // between x, above y, below z
    {6, {2, 6, 7, 5, 1, 0}}, // above x, above y, below z
    {6, {0, 1, 5, 4, 6, 2}}, // below x, below y, between z
    {4, {0, 1, 5, 4}},       // below y alone
    {6, {0, 1, 3, 7, 5, 4}}, // above x, below y, between z
    {4, {4, 6, 2, 0}},       // below x alone
    {0, {}},                 // inside: no outline
    {4, {1, 3, 7, 5}},       // above x alone
    {6, {4, 6, 7, 3, 2, 0}}, // below x, above y, between z
    {4, {6, 7, 3, 2}},       // above y alone
    {6, {1, 3, 2, 6, 7, 5}}, // above x, above y, between z
    {6, {0, 1, 5, 7, 6, 2}}, // below x, below y, above z
    {6, {0, 1, 5, 7, 6, 4}}, // between x, below y, above z
    {6, {0, 1, 3, 7, 6, 4}}, // above x, below y, above z
    {6, {4, 5, 7, 6, 2, 0}}, // below x, between y, above z
    {4, {4, 5, 7, 6}},       // above z alone
    {6, {1, 3, 7, 6, 4, 5}}, // above x, between y, above z
    {6, {4, 5, 7, 3, 2, 0}}, // below x, above y, above z
    {6, {6, 4, 5, 7, 3, 2}}, // between x, above y, above z
    {6, {1, 3, 2, 6, 4, 5}}, // above x, above y, above z
};

// How far the GL's wider lines reach beyond a line one pixel wide: the part of
// a column of its width, rounded, on either side of the centre.
double widening(const View& view)
{
    const double width = std::max(1.0, std::floor(view.lineWidth + 0.5));
    return std::ceil((width - 1.0) / 2.0);
}

// The eight corners of a box in clip coordinates, where they land on the
// screen, and what the GL can make of them.
struct ProjectedCorners {
    double clip[8][4];
    double x[8], y[8]; // window position in pixels
    double depth[8];   // exact window depth
    double drift = 0.0;      // pixels: how far the GL may place any point of the box from its exact place
    double depthDrift = 0.0; // how far the GL's depth for any point of the box may stand from the exact one
    double wLeast = 0.0, wMost = 0.0;
    int outlineCorners = 0; // the box's outline on the screen: its corners, counter-clockwise
    int outline[8] = {};
};

double cross(double ox, double oy, double ax, double ay, double bx, double by)
{
    return (ax - ox) * (by - oy) - (ay - oy) * (bx - ox);
}

// The convex hull of eight points, counter-clockwise with no three in a
// line, as indices into the points; gives its corner count.
int convexHull(const double (&px)[8], const double (&py)[8], int (&hull)[8])
{
    constexpr int n = 8;
    int order[n];
    for (int i = 0; i < n; ++i)
        order[i] = i;
    std::sort(order, order + n, [&](int a, int b) { return px[a] < px[b] || (px[a] == px[b] && py[a] < py[b]); });
    // the lower chain left to right, then the upper chain back: each point
    // joins each chain once, and the last of each starts the other
    int chain[2 * n + 1];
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
        --size;
    }
    std::copy(chain, chain + size, hull);
    return size;
}

// Where the eye stands against the box's pair of faces across `axis`: -1, 0 or 1.
int sideOf(const View& view, const Box& box, int axis)
{
    const double e = view.eye[axis];
    return e < box.lo[axis] ? -1 : e > box.hi[axis] ? 1 : 0;
}

// The box's outline on the screen: from the table, by where the eye stands,
// or, for a view with no eye (an orthographic one) or an eye in the box, the
// hull of the corners. In either case counter-clockwise on the screen.
void outlineOf(const View& view, const Box& box, ProjectedCorners& p)
{
    const int at = view.hasEye ? (sideOf(view, box, 0) + 1) + 3 * (sideOf(view, box, 1) + 1) +
                                     9 * (sideOf(view, box, 2) + 1)
                               : 13;
    const Outline& outline = outlines[at];
    if (outline.corners == 0) {
        p.outlineCorners = convexHull(p.x, p.y, p.outline);
        return;
    }
    // a view that mirrors the sponge turns the table's order about
    double area = 0.0;
    for (int i = 0; i < outline.corners; ++i) {
        const int a = outline.corner[i], b = outline.corner[(i + 1) % outline.corners];
        area += p.x[a] * p.y[b] - p.x[b] * p.y[a];
    }
    p.outlineCorners = outline.corners;
    for (int i = 0; i < outline.corners; ++i)
        p.outline[i] = outline.corner[area >= 0.0 ? i : outline.corners - 1 - i];
}

// How far the GL's clip coordinates of any point of the box may stand from
// the exact ones: the share of the largest magnitude a coordinate of it is
// made of, |projection| |modelview| times the point's, 1 in w.
double clipErrorOf(const View& view, const Box& box)
{
    double most = 0.0;
    for (int row = 0; row < 4; ++row) {
        double magnitude = view.magnitude[12 + row];
        for (int axis = 0; axis < 3; ++axis)
            magnitude += view.magnitude[4 * axis + row] * std::max(std::abs(box.lo[axis]), std::abs(box.hi[axis]));
        most = std::max(most, magnitude);
    }
    return clipErrorShare * most;
}

// How far the GL's snapping to its sub-pixel grid moves a corner, in pixels:
// a cell of the grid on each axis, rounded or cut.
double snapOf(const View& view)
{
    return std::sqrt(2.0) * std::ldexp(1.0, -view.subpixelBits);
}

// The box's sight, and where its corners land when it is bounded.
Sight project(const View& view, const Box& box, ProjectedCorners& corners)
{
    // The low corner through the view, and each axis's edge: every other
    // corner is an earlier one plus an edge, corner c from corner from[c]
    // along axis along[c].
    constexpr int from[8] = {0, 0, 0, 1, 0, 1, 2, 3}, along[8] = {0, 0, 1, 1, 2, 2, 2, 2};
    const double* m = view.clipFromObject;
    auto& clip = corners.clip;
    double edges[3][4];
    for (int row = 0; row < 4; ++row) {
        clip[0][row] = m[12 + row] + m[row] * box.lo[0] + m[4 + row] * box.lo[1] + m[8 + row] * box.lo[2];
        for (int axis = 0; axis < 3; ++axis)
            edges[axis][row] = m[4 * axis + row] * (double(box.hi[axis]) - box.lo[axis]);
    }
    for (int c = 1; c < 8; ++c)
        for (int row = 0; row < 4; ++row)
            clip[c][row] = clip[from[c]][row] + edges[along[c]][row];

    // wholly beyond one clip plane, even allowing for the GL's rounding, so
    // nothing of it is drawn; or reaching the near plane, and clipped there into
    // fragments of any depth and place
    const double clipError = clipErrorOf(view, box), margin = 2.0 * clipError;
    double inside[6] = {-infinity, -infinity, -infinity, -infinity, -infinity, -infinity};
    double nearSide = infinity, leastW = infinity;
    for (int c = 0; c < 8; ++c) {
        const double w = clip[c][3] + margin;
        for (int axis = 0; axis < 3; ++axis) {
            inside[2 * axis] = std::max(inside[2 * axis], clip[c][axis] + w);
            inside[2 * axis + 1] = std::max(inside[2 * axis + 1], w - clip[c][axis]);
        }
        nearSide = std::min(nearSide, clip[c][2] + clip[c][3] - margin);
        leastW = std::min(leastW, clip[c][3]);
    }
    for (double most : inside)
        if (most < 0.0)
            return Sight::outOfView;
    if (nearSide <= 0.0 || leastW <= 10.0 * clipError)
        return Sight::unbounded;

    // Every point of the box has w at least the least corner's, and x / w,
    // y / w and z / w within the corners' (the box projects to their hull), so
    // one bound on the GL's error holds for all of them: (x ± e) / (w ∓ e)
    // stands within e (1 + |x / w|) / (w - e) of x / w.
    const double halfWidth = view.viewport[2] / 2.0, halfHeight = view.viewport[3] / 2.0;
    double ratio = 0.0, depthRatio = 0.0;
    corners.wLeast = infinity;
    corners.wMost = 0.0;
    for (int c = 0; c < 8; ++c) {
        const double w = clip[c][3], toWindow = 1.0 / w;
        const double x = clip[c][0] * toWindow, y = clip[c][1] * toWindow, z = clip[c][2] * toWindow;
        corners.x[c] = view.viewport[0] + (x + 1.0) * halfWidth;
        corners.y[c] = view.viewport[1] + (y + 1.0) * halfHeight;
        corners.depth[c] = (z + 1.0) / 2.0;
        ratio = std::max(ratio, std::max(std::abs(x), std::abs(y)));
        depthRatio = std::max(depthRatio, std::abs(z));
        corners.wLeast = std::min(corners.wLeast, w);
        corners.wMost = std::max(corners.wMost, w);
    }
    const double spread = clipError / (corners.wLeast - clipError);
    corners.drift = spread * (1.0 + ratio) * std::max(halfWidth, halfHeight) + snapOf(view);
    corners.depthDrift = spread * (1.0 + depthRatio) / 2.0;
    outlineOf(view, box, corners);
    return Sight::bounded;
}

// std::hypot guards against overflow that window coordinates never reach, at several times the cost.
double lengthOf(double dx, double dy)
{
    return std::sqrt(dx * dx + dy * dy);
}

// The lowest depth a line from corner i to corner j can give a fragment, slope beyond its ends included.
double lineNearest(const ProjectedCorners& p, int i, int j)
{
    const double length = lengthOf(p.x[j] - p.x[i], p.y[j] - p.y[i]) - 2.0 * p.drift;
    const double low = std::min(p.depth[i], p.depth[j]) - p.depthDrift;
    if (length <= 0.0)
        return -infinity;
    const double span = std::abs(p.depth[j] - p.depth[i]) + 2.0 * p.depthDrift;
    return low - lineReach / length * span;
}

int clampToInt(double v)
{
    return int(std::clamp(v, -1e9, 1e9));
}

// How near the origin comes to the convex hull of eight points: 0 when inside it.
double distanceFromOrigin(const double (&px)[8], const double (&py)[8])
{
    int hull[8];
    const int corners = convexHull(px, py, hull);
    double nearest = infinity;
    bool inside = corners >= 3;
    for (int i = 0; i < corners; ++i) {
        const double ax = px[hull[i]], ay = py[hull[i]];
        const double bx = px[hull[(i + 1) % corners]], by = py[hull[(i + 1) % corners]];
        const double ex = bx - ax, ey = by - ay;
        if (cross(ax, ay, bx, by, 0.0, 0.0) < 0.0)
            inside = false;
        const double length2 = ex * ex + ey * ey;
        const double t = length2 > 0.0 ? std::clamp(-(ax * ex + ay * ey) / length2, 0.0, 1.0) : 0.0;
        nearest = std::min(nearest, lengthOf(ax + t * ex, ay + t * ey));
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
// wMost² long. The GL's own ends stand within the drifts of the exact ones, so
// its slope is at most (slope L + 2 depthDrift) / (L - 2 drift) over a length
// L, which only falls as L grows.
double steepestSlope(const View& view, const ProjectedCorners& p, int axis, double edge)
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
    const double shortest = edge * distanceFromOrigin(dx, dy) / (p.wMost * p.wMost);
    if (shortest <= 2.0 * p.drift)
        return infinity;
    // the steepest slope times the shortest length
    const double rise = edge * most / (p.wMost * p.wMost);
    return (rise + 2.0 * p.depthDrift) / (shortest - 2.0 * p.drift);
}

// The rectangle and hull that every fragment of anything inside the box keeps
// within `reach` of: lineReach and the drift for lines, the drift alone for faces.
Footprint boundedFootprint(const ProjectedCorners& p, double reach)
{
    Footprint footprint;
    footprint.sight = Sight::bounded;
    double left = infinity, right = -infinity, bottom = infinity, top = -infinity;
    footprint.hullCorners = p.outlineCorners;
    for (int i = 0; i < p.outlineCorners; ++i) {
        const int c = p.outline[i];
        footprint.hullX[i] = p.x[c];
        footprint.hullY[i] = p.y[c];
        left = std::min(left, p.x[c]);
        right = std::max(right, p.x[c]);
        bottom = std::min(bottom, p.y[c]);
        top = std::max(top, p.y[c]);
    }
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
bool linesFootprint(const View& view, const Box& box, ProjectedCorners& p, Footprint& footprint)
{
    footprint.sight = project(view, box, p);
    if (footprint.sight != Sight::bounded)
        return false;
    footprint = boundedFootprint(p, lineReach + p.drift + widening(view));
    return true;
}

// The lowest window depth the GL can give any point of the box: window depth
// rises with w, which is least at a corner.
double nearestCorner(const ProjectedCorners& p)
{
    return *std::min_element(p.depth, p.depth + 8) - p.depthDrift;
}

// The eye of a perspective view, in the sponge's coordinates: the one point
// that the view takes to x = y = w = 0. None for an orthographic view.
void placeEye(View& view)
{
    const double* m = view.clipFromObject;
    // rows x, y and w of the view: a p + t = 0, solved by Cramer's rule
    const int rows[3] = {0, 1, 3};
    double a[3][3], t[3];
    for (int r = 0; r < 3; ++r) {
        for (int axis = 0; axis < 3; ++axis)
            a[r][axis] = m[4 * axis + rows[r]];
        t[r] = -m[12 + rows[r]];
    }
    const auto determinant = [](const double (&q)[3][3]) {
        return q[0][0] * (q[1][1] * q[2][2] - q[1][2] * q[2][1]) - q[0][1] * (q[1][0] * q[2][2] - q[1][2] * q[2][0]) +
               q[0][2] * (q[1][0] * q[2][1] - q[1][1] * q[2][0]);
    };
    const double whole = determinant(a);
    view.hasEye = std::abs(whole) > 1e-12;
    if (!view.hasEye)
        return;
    for (int axis = 0; axis < 3; ++axis) {
        double replaced[3][3];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                replaced[r][k] = k == axis ? t[r] : a[r][k];
        view.eye[axis] = determinant(replaced) / whole;
    }
}

// The faces turned to the eye as the GL tells them, by the sign of their area
// on the screen, and each one's plane of depths over the screen, pushed as
// far as the GL's own depths may lie; false where a face is so nearly edge on
// that its corners' drift could turn its area's sign.
bool facePlanes(const ProjectedCorners& p, Occluder& occluder)
{
    double edgeLength[8][5] = {}; // from corner c along bit b, each of the twelve once
    for (int c = 0; c < 8; ++c)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(c & bit))
                edgeLength[c][bit] = lengthOf(p.x[c | bit] - p.x[c], p.y[c | bit] - p.y[c]);
    occluder.planes = 0;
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
                perimeter += edgeLength[std::min(a, b)][a ^ b];
            }
            // the area the corners' drift can add or take away
            const double areaDoubt = (perimeter + 8.0 * p.drift) * p.drift;
            if (std::abs(area) <= areaDoubt)
                return false;
            // turned away; and of each pair of faces, one at most is turned to the eye
            if (area < 0.0 || occluder.planes == 3)
                continue;
            // its plane through the larger of the quad's two triangles
            const bool firstHalf = std::abs(cross(p.x[quad[0]], p.y[quad[0]], p.x[quad[1]], p.y[quad[1]],
                                                  p.x[quad[2]], p.y[quad[2]])) >= area;
            const int i0 = quad[0], i1 = quad[firstHalf ? 1 : 2], i2 = quad[firstHalf ? 2 : 3];
            const double x1 = p.x[i1] - p.x[i0], y1 = p.y[i1] - p.y[i0], z1 = p.depth[i1] - p.depth[i0];
            const double x2 = p.x[i2] - p.x[i0], y2 = p.y[i2] - p.y[i0], z2 = p.depth[i2] - p.depth[i0];
            const double determinant = x1 * y2 - x2 * y1;
            const double a = (z1 * y2 - z2 * y1) / determinant, b = (x1 * z2 - x2 * z1) / determinant;
            // The GL interpolates its own corners' depths, each within depthDrift,
            // at a pixel centre its corners' drift shifts by at most that much within the plane.
            const int k = occluder.planes++;
            occluder.a[k] = a;
            occluder.b[k] = b;
            occluder.c[k] = p.depth[i0] - a * p.x[i0] - b * p.y[i0] + p.depthDrift +
                            (std::abs(a) + std::abs(b)) * p.drift + interpolationSlack;
        }
    return true;
}

// The faces turned to the eye cover the outline's inside: a pixel centre
// more than the drift inside it lies inside the GL's outline too. Its sides,
// each as the inward normal of a counter-clockwise edge, its direction turned
// left; false for an outline too thin to cover anything.
bool outlineSides(const ProjectedCorners& p, Occluder& occluder)
{
    const int corners = p.outlineCorners;
    occluder.edges = 0;
    occluder.left = occluder.bottom = infinity;
    occluder.right = occluder.top = -infinity;
    for (int i = 0; i < corners; ++i) {
        const double hx = p.x[p.outline[i]], hy = p.y[p.outline[i]];
        const double nextX = p.x[p.outline[(i + 1) % corners]], nextY = p.y[p.outline[(i + 1) % corners]];
        occluder.left = std::min(occluder.left, hx);
        occluder.right = std::max(occluder.right, hx);
        occluder.bottom = std::min(occluder.bottom, hy);
        occluder.top = std::max(occluder.top, hy);
        const double length = lengthOf(nextX - hx, nextY - hy);
        if (length == 0.0)
            continue; // corners that meet on the screen: no side between them
        const int e = occluder.edges++;
        occluder.nx[e] = -(nextY - hy) / length;
        occluder.ny[e] = (nextX - hx) / length;
        occluder.k[e] = occluder.nx[e] * hx + occluder.ny[e] * hy + p.drift;
    }
    return occluder.edges >= 3;
}

} // namespace

Box boxOf(const Cube& cube)
{
    const float h = cube.size / 2.0f;
    return {{cube.x - h, cube.y - h, cube.z - h}, {cube.x + h, cube.y + h, cube.z + h}};
}

Box coreBoxOf(const Cube& cube)
{
    // the GL scales the unit cube's ±0.5 by the float edge; the clip error allows for its rounding
    const float h = float(cube.size * coreScale) / 2.0f;
    return {{cube.x - h, cube.y - h, cube.z - h}, {cube.x + h, cube.y + h, cube.z + h}};
}

View viewOf(const Matrix& projection, const Matrix& modelview, const PixelBox& viewport, int subpixelBits)
{
    // A turn's entries are sums of products of sines and cosines, each as
    // far off as a share of the largest of them; the move's are as they are.
    double turn = 0.0;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            turn = std::max(turn, std::abs(double(modelview.m[column * 4 + row])));
    View view{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0, magnitude = 0.0;
            for (int k = 0; k < 4; ++k) {
                const double p = projection.m[k * 4 + row], m = modelview.m[column * 4 + k];
                sum += p * m;
                magnitude += std::abs(p) * (column < 3 && k < 3 ? turn : std::abs(m));
            }
            view.clipFromObject[column * 4 + row] = sum;
            view.magnitude[column * 4 + row] = magnitude;
        }
    view.viewport[0] = viewport.x;
    view.viewport[1] = viewport.y;
    view.viewport[2] = viewport.width;
    view.viewport[3] = viewport.height;
    view.subpixelBits = subpixelBits;
    placeEye(view);
    return view;
}

Footprint footprintOf(const View& view, const Box& box)
{
    ProjectedCorners p;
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
    ProjectedCorners p;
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
    ProjectedCorners p;
    if (project(view, box, p) != Sight::bounded)
        return false;
    occluder.nearest = nearestCorner(p);
    return facePlanes(p, occluder) && outlineSides(p, occluder);
}
