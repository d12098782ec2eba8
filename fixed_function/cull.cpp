// The arithmetic of culling hidden cubes: boxes, blocks, footprints on screen, and the depth test against a read-back image.
//
// Why skipping a cube never changes a pixel. Every core is black and drawn
// before every outline, all with GL_LESS, so a pixel ends green exactly when
// some outline fragment there is nearer than every core fragment there. Let D
// be a depth buffer written by the cores of some of the drawn cubes. A cube
// whose every fragment (core or outline) would fail GL_LESS against D lies,
// at each pixel, no nearer than a drawn core: its core cannot be the nearest
// core and its outline cannot beat the nearest core. Leaving it out changes
// neither the nearest core depth nor which outlines beat it, so no pixel
// changes, in whatever order the drawn cubes come within each pass.
//
// `footprintOf` bounds, from the cube's box alone, every fragment the GL can
// make of it, and `mayShow` compares that bound with D:
// - A filled face makes fragments only at pixel centres inside its projection,
//   and their depth is interpolated within its corners' depths.
// - A line makes fragments whose centres lie within 1/2 pixel of the segment
//   (the diamond-exit rule) plus the one pixel in x and y by which the GL lets
//   an implementation deviate: within lineReach pixels. Their depth is the
//   segment's, taken at the centre's projection onto the line, so a fragment
//   beyond an end continues the segment's slope: at a segment seen nearly end
//   on, a few pixels of screen span its whole depth, and that overshoot is
//   added to the bound edge by edge.
// - The GL computes in single precision; each clip coordinate is taken as
//   known only to within clipError, far above the rounding of the few float
//   products that make it for coordinates of the sponge's size, and the depth
//   bound it gives (about clipError / w) far above the rasteriser's rounding
//   as it interpolates. Window depth is taken over GL's default range, 0 to 1,
//   which nothing here changes.
// - The depth buffer keeps `bits` bits: a fragment at depth z stores no less
//   than z minus one step, so it fails against any D at least two steps below z.
//   D is read back as 32-bit integers, depth × (2^32 − 1), finer than any step.
// - The near plane: a box reaching it (or the eye) is clipped into fragments of
//   any depth down to 0 and is not bounded. The demo's camera keeps its eye
//   in the sponge's hollow cross, well clear of every cube (scene/camera.h
//   says why), so every cube in view has a bound; the case is kept for other views.
// - The scissor box is the read-back image: a fragment outside it is discarded
//   and cannot show.
#include "fixed_function/cull.h"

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

struct Corner {
    double x, y;        // window position in pixels
    double pixelSlack;  // how far the GL's position may stand from it
    double nearest;     // lowest window depth the GL may give it
    double farthest;    // highest
};

// Lowest and highest value of (z ± e) / (w ± e) with w − e > 0.
double lowestRatio(double z, double w, double e)
{
    return z - e >= 0.0 ? (z - e) / (w + e) : (z - e) / (w - e);
}

double highestRatio(double z, double w, double e)
{
    return z + e >= 0.0 ? (z + e) / (w - e) : (z + e) / (w + e);
}

// The lowest depth a line from a to b can give a fragment, slope beyond its ends included.
double lineNearest(const Corner& a, const Corner& b)
{
    // the Chebyshev length is no longer than the true one, so the overshoot is no smaller
    const double length = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) - a.pixelSlack - b.pixelSlack;
    const double low = std::min(a.nearest, b.nearest);
    if (length <= 0.0)
        return -std::numeric_limits<double>::infinity();
    const double span = std::max(a.farthest, b.farthest) - low;
    return low - lineReach / length * span;
}

int clampToInt(double v)
{
    return int(std::clamp(v, -1e9, 1e9));
}

} // namespace

Box boxOf(const Cube& cube)
{
    const float h = cube.size / 2.0f;
    return {{cube.x - h, cube.y - h, cube.z - h}, {cube.x + h, cube.y + h, cube.z + h}};
}

std::vector<Block> blocksOf(const CubeList& cubes, std::size_t perBlock)
{
    std::vector<Block> blocks;
    for (std::size_t first = 0; first < cubes.size(); first += perBlock) {
        const std::size_t count = std::min(perBlock, cubes.size() - first);
        Box box = boxOf(cubes[first]);
        for (std::size_t i = first + 1; i < first + count; ++i) {
            const Box b = boxOf(cubes[i]);
            for (int axis = 0; axis < 3; ++axis) {
                box.lo[axis] = std::min(box.lo[axis], b.lo[axis]);
                box.hi[axis] = std::max(box.hi[axis], b.hi[axis]);
            }
        }
        blocks.push_back({first, count, box});
    }
    return blocks;
}

View viewOf(const double projection[16], const double modelview[16], const int viewport[4])
{
    View view{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += projection[k * 4 + row] * modelview[column * 4 + k];
            view.clipFromObject[column * 4 + row] = sum;
        }
    for (int i = 0; i < 4; ++i)
        view.viewport[i] = viewport[i];
    return view;
}

Footprint footprintOf(const View& view, const Box& box)
{
    const double* m = view.clipFromObject;
    double clip[8][4];
    for (int c = 0; c < 8; ++c) {
        const double p[3] = {c & 1 ? box.hi[0] : box.lo[0], c & 2 ? box.hi[1] : box.lo[1],
                             c & 4 ? box.hi[2] : box.lo[2]};
        for (int row = 0; row < 4; ++row)
            clip[c][row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
    }

    // wholly beyond one clip plane, even allowing for the GL's rounding: nothing of it is drawn
    Footprint footprint;
    const double margin = 2.0 * clipError;
    for (int axis = 0; axis < 3; ++axis)
        for (double side : {-1.0, 1.0}) {
            bool allBeyond = true;
            for (int c = 0; c < 8 && allBeyond; ++c)
                allBeyond = side * clip[c][axis] > clip[c][3] + margin;
            if (allBeyond)
                return footprint;
        }
    footprint.inView = true;

    // reaching the near plane: clipped there, into fragments of any depth and place
    for (int c = 0; c < 8; ++c)
        if (clip[c][2] <= -clip[c][3] + margin || clip[c][3] <= 10.0 * clipError)
            return footprint;
    footprint.bounded = true;

    const double halfWidth = view.viewport[2] / 2.0, halfHeight = view.viewport[3] / 2.0;
    Corner corners[8];
    double left = std::numeric_limits<double>::infinity(), right = -left, bottom = left, top = -left;
    double nearest = left, slack = 0.0;
    for (int c = 0; c < 8; ++c) {
        const double x = clip[c][0], y = clip[c][1], z = clip[c][2], w = clip[c][3];
        Corner& k = corners[c];
        k.x = view.viewport[0] + (x / w + 1.0) * halfWidth;
        k.y = view.viewport[1] + (y / w + 1.0) * halfHeight;
        k.pixelSlack = clipError * (1.0 + std::max(std::abs(x), std::abs(y)) / w) / (w - clipError) *
                       std::max(halfWidth, halfHeight);
        k.nearest = (lowestRatio(z, w, clipError) + 1.0) / 2.0;
        k.farthest = (highestRatio(z, w, clipError) + 1.0) / 2.0;
        left = std::min(left, k.x - k.pixelSlack);
        right = std::max(right, k.x + k.pixelSlack);
        bottom = std::min(bottom, k.y - k.pixelSlack);
        top = std::max(top, k.y + k.pixelSlack);
        nearest = std::min(nearest, k.nearest);
        slack = std::max(slack, k.pixelSlack);
        footprint.cornerX[c] = k.x;
        footprint.cornerY[c] = k.y;
    }

    // the twelve edges: corners that differ in one coordinate
    for (int c = 0; c < 8; ++c)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(c & bit))
                nearest = std::min(nearest, lineNearest(corners[c], corners[c | bit]));

    // pixel i holds fragments whose centre i + 1/2 lies within reach of the box's projection
    footprint.left = clampToInt(std::ceil(left - lineReach - 0.5));
    footprint.right = clampToInt(std::floor(right + lineReach - 0.5));
    footprint.bottom = clampToInt(std::ceil(bottom - lineReach - 0.5));
    footprint.top = clampToInt(std::floor(top + lineReach - 0.5));
    footprint.nearest = nearest;
    footprint.reach = lineReach + slack;
    return footprint;
}

// The hull's outline is made of projected edges, all inside it: the hull's
// extent across a band of rows is that of its edges clipped to the band.
bool rowSpan(const Footprint& footprint, int row, int& from, int& to)
{
    const double low = row + 0.5 - footprint.reach, high = row + 0.5 + footprint.reach;
    double least = std::numeric_limits<double>::infinity(), most = -least;
    for (int c = 0; c < 8; ++c)
        for (int bit = 1; bit < 8; bit <<= 1) {
            if (c & bit)
                continue;
            double x0 = footprint.cornerX[c], y0 = footprint.cornerY[c];
            double x1 = footprint.cornerX[c | bit], y1 = footprint.cornerY[c | bit];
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

void summariseTiles(DepthImage& image)
{
    image.tilesAcross = (image.width + tileSize - 1) / tileSize;
    image.tilesUp = (image.height + tileSize - 1) / tileSize;
    image.tileHighest.assign(std::size_t(image.tilesAcross) * image.tilesUp, 0);
    const int wholeTiles = image.width / tileSize;
    for (int row = 0; row < image.height; ++row) {
        const std::uint32_t* line = &image.depth[std::size_t(row) * image.width];
        std::uint32_t* tiles = &image.tileHighest[std::size_t(row / tileSize) * image.tilesAcross];
        // a whole tile's row at a time, a loop of fixed length the compiler turns into vector code
        for (int tile = 0; tile < wholeTiles; ++tile) {
            std::uint32_t highest = tiles[tile];
            for (int k = 0; k < tileSize; ++k)
                highest = std::max(highest, line[tile * tileSize + k]);
            tiles[tile] = highest;
        }
        for (int column = wholeTiles * tileSize; column < image.width; ++column)
            tiles[wholeTiles] = std::max(tiles[wholeTiles], line[column]);
    }
}

bool reachesImage(const Footprint& footprint, const DepthImage& image)
{
    if (!footprint.inView)
        return false;
    if (!footprint.bounded)
        return true;
    return footprint.left < image.x + image.width && footprint.right >= image.x &&
           footprint.bottom < image.y + image.height && footprint.top >= image.y;
}

bool mayShow(const Footprint& footprint, const DepthImage& image)
{
    if (!reachesImage(footprint, image))
        return false;
    if (!footprint.bounded)
        return true;
    const int left = std::max(footprint.left, image.x);
    const int right = std::min(footprint.right, image.x + image.width - 1);
    const int bottom = std::max(footprint.bottom, image.y);
    const int top = std::min(footprint.top, image.y + image.height - 1);

    // a stored depth at least two buffer steps below the nearest fragment holds;
    // a buffer of more than 24 bits, float or fixed, is taken as keeping no
    // finer steps than a float near 1
    const double step = std::max(1.0 / (std::ldexp(1.0, image.bits) - 1.0), std::ldexp(1.0, -24));
    const double holding = (footprint.nearest - 2.0 * step) * 4294967295.0;
    if (!(holding >= 0.0))
        return true;
    const std::uint32_t highestHolding = holding >= 4294967295.0 ? 4294967295u : std::uint32_t(holding);

    // image coordinates from here on
    const int x0 = left - image.x, x1 = right - image.x, y0 = bottom - image.y, y1 = top - image.y;
    for (int tileRow = y0 / tileSize; tileRow <= y1 / tileSize; ++tileRow) {
        // the first and last tile of the row with a depth behind the bound
        const std::uint32_t* tiles = &image.tileHighest[std::size_t(tileRow) * image.tilesAcross];
        int firstTile = x0 / tileSize, lastTile = x1 / tileSize;
        while (firstTile <= lastTile && tiles[firstTile] <= highestHolding)
            ++firstTile;
        while (lastTile > firstTile && tiles[lastTile] <= highestHolding)
            --lastTile;
        if (firstTile > lastTile)
            continue;
        // their pixels near the box's projection, row by row
        const int rowFrom = std::max(y0, tileRow * tileSize), rowTo = std::min(y1, tileRow * tileSize + tileSize - 1);
        for (int row = rowFrom; row <= rowTo; ++row) {
            int spanFrom = 0, spanTo = 0;
            if (!rowSpan(footprint, row + image.y, spanFrom, spanTo))
                continue;
            const int columnFrom = std::max({x0, firstTile * tileSize, spanFrom - image.x});
            const int columnTo = std::min({x1, lastTile * tileSize + tileSize - 1, spanTo - image.x});
            const std::uint32_t* line = &image.depth[std::size_t(row) * image.width];
            for (int column = columnFrom; column <= columnTo; ++column)
                if (line[column] > highestHolding)
                    return true;
        }
    }
    return false;
}
