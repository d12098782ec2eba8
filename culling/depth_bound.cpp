// The depth bound's cells: lowered where a core surely lies, and read against a box's footprint.
#include "culling/depth_bound.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float nothingDrawn = std::numeric_limits<float>::infinity();

// A drawing's sponge box is split into about as many columns of cells as the
// picture's design size has pixels across.
constexpr int cellsAcross = designWidth;

// A float below 1 stands within 2^-25 of the depth it was rounded from, and
// a sum of a few floats near 1 within a few such steps: a depth kept in the
// cells is pushed this much farther, a margin for that rounding. (A bound beyond 1 hides nothing, however it is
// rounded: every depth the GL writes is at most 1.)
constexpr double roundingMargin = 1.0 / (1 << 21);

// The nearest float at or below d.
float floatBelow(double d)
{
    const float f = float(d);
    return f > d ? std::nextafter(f, -nothingDrawn) : f;
}

// Pixels [left, right] x [bottom, top], rows from the bottom.
struct Rectangle {
    int left, bottom, right, top;
};

// The pixels of cell row `row`, or column, from its first to its last, within the box.
struct Pixels {
    int first;
    int last;
};

Pixels cellPixels(int cell, int cellSize, int origin, int length)
{
    const int first = origin + cell * cellSize;
    return {first, std::min(first + cellSize, origin + length) - 1};
}

// A cell's index from a position in cells, far off the box or not.
int cellIndex(double cells)
{
    return int(std::clamp(cells, -1.0, 1e9));
}

// A row of cells is stored as whole tiles: the cells past the box's last
// column hold nothing at all, -infinity, which no tile's highest sees.
std::size_t rowStride(const DepthBound& bound)
{
    return std::size_t(bound.tilesAcross) * DepthBound::tileSize;
}

// The tiles' highest cells, a row of tiles.
float* tileRowOf(DepthBound& bound, int tileRow)
{
    return &bound.tiles[std::size_t(tileRow) * std::size_t(bound.tilesAcross)];
}

const float* tileRowOf(const DepthBound& bound, int tileRow)
{
    return &bound.tiles[std::size_t(tileRow) * std::size_t(bound.tilesAcross)];
}

float* cellRow(DepthBound& bound, int row)
{
    return &bound.cells[std::size_t(row) * rowStride(bound)];
}

const float* cellRow(const DepthBound& bound, int row)
{
    return &bound.cells[std::size_t(row) * rowStride(bound)];
}

// The smallest whole number at or above x, and the largest at or below, for
// x well within an int: the library's rounding is a call on processors
// without SSE 4.1, and these run for every row an occluder covers.
int ceilOf(double x)
{
    const int t = int(x);
    return t + (t < x);
}

int floorOf(double x)
{
    const int t = int(x);
    return t - (t > x);
}

// An occluder's region as limits on the columns of pixel centres in a row:
// each side is x >= at + perRow y on the left (nx x + ny y >= k, nx > 0), or
// <= on the right, and a side seen flat limits the rows. A side within a
// millionth of flat is taken as flat, its x part bounded over the whole
// drawing, so that no division by a tiny nx magnifies the rounding.
struct Sides {
    int lefts = 0, rights = 0;
    double leftAt[8], leftPerRow[8];
    double rightAt[8], rightPerRow[8];
    double lowestY = -std::numeric_limits<double>::infinity();
    double highestY = std::numeric_limits<double>::infinity();
};

Sides sidesOf(const Occluder& occluder, double widest)
{
    Sides sides;
    for (int e = 0; e < occluder.edges; ++e) {
        const double nx = occluder.nx[e], ny = occluder.ny[e], k = occluder.k[e];
        if (std::abs(nx) <= 1e-6) {
            // ny y >= k - nx x for every x of the drawing
            const double needed = k + std::abs(nx) * widest;
            if (ny > 0.0)
                sides.lowestY = std::max(sides.lowestY, needed / ny);
            else
                sides.highestY = std::min(sides.highestY, needed / ny);
        } else if (nx > 0.0) {
            sides.leftAt[sides.lefts] = k / nx;
            sides.leftPerRow[sides.lefts++] = -ny / nx;
        } else {
            sides.rightAt[sides.rights] = k / nx;
            sides.rightPerRow[sides.rights++] = -ny / nx;
        }
    }
    return sides;
}

// Where the region surely covers a band of pixel centres' rows from `low` to
// `high`: the columns of centres [left, right] inside every one of its sides
// at both rows, and so, the region being convex, at every row between.
bool coveredAcross(const Sides& sides, double low, double high, double& left, double& right)
{
    if (low < sides.lowestY || high > sides.highestY)
        return false;
    left = -std::numeric_limits<double>::infinity();
    right = std::numeric_limits<double>::infinity();
    for (int e = 0; e < sides.lefts; ++e) {
        const double perRow = sides.leftPerRow[e];
        left = std::max(left, sides.leftAt[e] + std::max(perRow * low, perRow * high));
    }
    for (int e = 0; e < sides.rights; ++e) {
        const double perRow = sides.rightPerRow[e];
        right = std::min(right, sides.rightAt[e] + std::min(perRow * low, perRow * high));
    }
    return left <= right;
}

// An occluder's depth over the cells: the highest of its planes, each taken
// at the corner of a cell it rises towards, as though every cell were whole
// (a cell cut short by the box's edge only gets a higher bound). A missing
// plane repeats the first. Along a row each plane is start + rise × k at k
// cells on, summed in floats, each within a few steps of the largest term:
// that much more is added to the start first. In all, a plane stands at
// atColumnZero + perColumn × column + b y.
struct Planes {
    double atColumnZero[3], perColumn[3], b[3];
    float rise[3];
};

Planes planesOf(const DepthBound& bound, const Occluder& occluder)
{
    const PixelBox& box = bound.box;
    const double widest = std::abs(double(box.x)) + std::abs(double(box.y)) + box.width + box.height;
    Planes planes;
    for (int p = 0; p < 3; ++p) {
        const int q = p < occluder.planes ? p : 0;
        const double a = occluder.a[q], b = occluder.b[q], c = occluder.c[q];
        // |start| and |rise × k| are at most `largest` over the box
        const double largest = std::abs(c) + (std::abs(a) + std::abs(b)) * widest;
        const double toFarColumn = a > 0.0 ? bound.cellSize - 1 : 0;
        planes.atColumnZero[p] = a * (box.x + toFarColumn + 0.5) + c + roundingMargin * (1.0 + 2.0 * largest);
        planes.perColumn[p] = a * bound.cellSize;
        planes.b[p] = b;
        planes.rise[p] = float(planes.perColumn[p]);
    }
    return planes;
}

// The planes along the cells of a row from column `first`, whose centres run
// from `low` to `high`: at k cells on, start + rise × k.
struct RowOfCells {
    float start[3], rise[3];
};

RowOfCells rowOfCells(const Planes& planes, int first, double low, double high)
{
    RowOfCells row;
    for (int p = 0; p < 3; ++p) {
        const double b = planes.b[p];
        row.start[p] = float(planes.atColumnZero[p] + planes.perColumn[p] * first + std::max(b * low, b * high));
        row.rise[p] = planes.rise[p];
    }
    return row;
}

// Four cells at once, as vector code on every machine the demo builds for.
using FourCells = float __attribute__((vector_size(16)));

// The same where the cells lie in a row, at a float's alignment: read and
// written as one vector each, with no call to copy them, which a sanitizer
// that watches memory would check as a range.
using FourCellsInARow = float __attribute__((vector_size(16), aligned(alignof(float)), may_alias));

FourCells loadFour(const float* cells)
{
    return *reinterpret_cast<const FourCellsInARow*>(cells);
}

void storeFour(float* cells, FourCells four)
{
    *reinterpret_cast<FourCellsInARow*>(cells) = four;
}

FourCells higherOf(FourCells a, FourCells b)
{
    return a > b ? a : b;
}

// Values rather than std::max's references, which go through memory.
float highestOf(FourCells four)
{
    const float low = four[0] > four[1] ? four[0] : four[1];
    const float high = four[2] > four[3] ? four[2] : four[3];
    return low > high ? low : high;
}

// Lowers `count` cells from `run` on to the planes, which start at the first.
void lowerRun(float* run, int count, const RowOfCells& planes)
{
    const FourCells start0 = planes.start[0] + FourCells{}, start1 = planes.start[1] + FourCells{}, start2 = planes.start[2] + FourCells{};
    const FourCells rise0 = planes.rise[0] + FourCells{}, rise1 = planes.rise[1] + FourCells{}, rise2 = planes.rise[2] + FourCells{};
    FourCells column = {0.0f, 1.0f, 2.0f, 3.0f};
    int k = 0;
    for (; k < count; k += 4, column += 4.0f) {
        const FourCells value = higherOf(higherOf(start0 + rise0 * column, start1 + rise1 * column), start2 + rise2 * column);
        if (k + 4 <= count) {
            const FourCells held = loadFour(run + k);
            storeFour(run + k, value < held ? value : held);
        } else {
            for (int lane = 0; k + lane < count; ++lane)
                run[k + lane] = std::min(run[k + lane], value[lane]);
        }
    }
}

// Each tile's highest afresh from its cells, for the tiles [first, last] of a row of tiles.
void summariseTiles(DepthBound& bound, int tileRow, int first, int last)
{
    constexpr int size = DepthBound::tileSize;
    float* tiles = tileRowOf(bound, tileRow);
    const int rowTo = std::min((tileRow + 1) * size, bound.rows);
    for (int tile = first; tile <= last; ++tile) {
        FourCells highest = -nothingDrawn + FourCells{};
        for (int row = tileRow * size; row < rowTo; ++row) {
            const float* cells = cellRow(bound, row) + tile * size;
            highest = higherOf(highest, higherOf(loadFour(cells), loadFour(cells + 4)));
        }
        tiles[tile] = highestOf(highest);
    }
}

// Clears the tiles [first, last] of a row of tiles to nothing drawn where
// this frame has not cleared them yet: a lazy clear, so that a frame clears
// only the tiles its cores cover.
void clearTilesLazily(DepthBound& bound, int tileRow, int first, int last)
{
    constexpr int size = DepthBound::tileSize;
    const std::size_t at = std::size_t(tileRow) * std::size_t(bound.tilesAcross);
    const int rowTo = std::min((tileRow + 1) * size, bound.rows);
    for (int tile = first; tile <= last; ++tile) {
        if (bound.cleared[at + std::size_t(tile)])
            continue;
        bound.cleared[at + std::size_t(tile)] = true;
        // the columns past the box's last hold nothing at all
        const int wholeTo = std::min(size, bound.columns - tile * size);
        static_assert(size == 8);
        const FourCells column = {0.0f, 1.0f, 2.0f, 3.0f};
        const FourCells low = column < float(wholeTo) ? nothingDrawn + FourCells{} : -nothingDrawn + FourCells{};
        const FourCells high = column + 4.0f < float(wholeTo) ? nothingDrawn + FourCells{} : -nothingDrawn + FourCells{};
        for (int row = tileRow * size; row < rowTo; ++row) {
            float* cells = cellRow(bound, row) + tile * size;
            storeFour(cells, low);
            storeFour(cells + 4, high);
        }
    }
}

// Whether any of the tiles [first, last] of a row of tiles is not yet cleared, and so holds nothing drawn.
bool anyNotCleared(const DepthBound& bound, int tileRow, int first, int last)
{
    const std::size_t at = std::size_t(tileRow) * std::size_t(bound.tilesAcross);
    for (int tile = first; tile <= last; ++tile)
        if (!bound.cleared[at + std::size_t(tile)])
            return true;
    return false;
}

// Whether any tile of a row of tiles, from `first` to `last`, holds a cell farther than `depth`.
bool holdsFarther(const DepthBound& bound, int tileRow, int first, int last, float depth)
{
    const float* tiles = tileRowOf(bound, tileRow);
    for (int tile = first; tile <= last; ++tile)
        if (tiles[tile] > depth)
            return true;
    return false;
}

// Whether any of `count` cells from `run` on holds a depth farther than `depth`.
bool anyFarther(const float* run, int count, float depth)
{
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        const auto farther = loadFour(run + k) > depth; // lanes of all ones where farther
        if (farther[0] | farther[1] | farther[2] | farther[3])
            return true;
    }
    for (; k < count; ++k)
        if (run[k] > depth)
            return true;
    return false;
}

// Whether a cell of a row of tiles within reach of the footprint's
// projection, inside its rectangle in the box, holds a depth farther than
// `hidingDepth`.
bool rowOfTilesShows(const DepthBound& bound, const Footprint& footprint, const Rectangle& inBox, int tileRow,
                     float hidingDepth)
{
    const PixelBox& box = bound.box;
    const int size = bound.cellSize, tileSize = DepthBound::tileSize;
    // the first and last tile of the row that holds a cell farther
    const float* tiles = tileRowOf(bound, tileRow);
    int firstTile = (inBox.left - box.x) / size / tileSize, lastTile = (inBox.right - box.x) / size / tileSize;
    while (firstTile <= lastTile && tiles[firstTile] <= hidingDepth)
        ++firstTile;
    while (lastTile > firstTile && tiles[lastTile] <= hidingDepth)
        --lastTile;
    if (firstTile > lastTile)
        return false;
    // their cells within reach of the box's projection, row by row
    const int firstRow = std::max((inBox.bottom - box.y) / size, tileRow * tileSize);
    const int lastRow = std::min((inBox.top - box.y) / size, tileRow * tileSize + tileSize - 1);
    for (int row = firstRow; row <= lastRow; ++row) {
        const Pixels rows = cellPixels(row, size, box.y, box.height);
        int from = 0, to = 0;
        if (!rowSpan(footprint, std::max(rows.first, inBox.bottom), std::min(rows.last, inBox.top), from, to))
            continue;
        from = std::max(from, inBox.left);
        to = std::min(to, inBox.right);
        if (from > to)
            continue;
        const int columnFrom = std::max((from - box.x) / size, firstTile * tileSize);
        const int columnTo = std::min((to - box.x) / size, lastTile * tileSize + tileSize - 1);
        if (anyNotCleared(bound, tileRow, columnFrom / tileSize, columnTo / tileSize) ||
            anyFarther(cellRow(bound, row) + columnFrom, columnTo - columnFrom + 1, hidingDepth))
            return true;
    }
    return false;
}

} // namespace

int cellSizeFor(const PixelBox& box)
{
    return std::max(1, (box.width + cellsAcross - 1) / cellsAcross);
}

void startDepthBound(DepthBound& bound, const PixelBox& box, int cellSize)
{
    bound.box = box;
    bound.cellSize = cellSize;
    bound.columns = (box.width + cellSize - 1) / cellSize;
    bound.rows = (box.height + cellSize - 1) / cellSize;
    bound.tilesAcross = (bound.columns + DepthBound::tileSize - 1) / DepthBound::tileSize;
    bound.tilesUp = (bound.rows + DepthBound::tileSize - 1) / DepthBound::tileSize;
    const std::size_t tiles = std::size_t(bound.tilesAcross) * std::size_t(bound.tilesUp);
    if (bound.cells.size() < tiles * DepthBound::tileSize * DepthBound::tileSize)
        bound.cells.resize(tiles * DepthBound::tileSize * DepthBound::tileSize);
    bound.tiles.assign(tiles, nothingDrawn);
    bound.cleared.assign(tiles, false);
}

float boundAt(const DepthBound& bound, int column, int row)
{
    constexpr int size = DepthBound::tileSize;
    const std::size_t tile = std::size_t(row / size) * std::size_t(bound.tilesAcross) + std::size_t(column / size);
    return bound.cleared[tile] ? cellRow(bound, row)[column] : nothingDrawn;
}

void cover(DepthBound& bound, const Occluder& occluder)
{
    const PixelBox& box = bound.box;
    const int size = bound.cellSize, tileSize = DepthBound::tileSize;
    // the cells of its rectangle, none where it misses the box or the box is empty
    const int firstRow = std::max(0, cellIndex(std::floor((occluder.bottom - box.y) / size)));
    const int lastRow = std::min(bound.rows - 1, cellIndex(std::floor((occluder.top - box.y) / size)));
    const int firstColumn = std::max(0, cellIndex(std::floor((occluder.left - box.x) / size)));
    const int lastColumn = std::min(bound.columns - 1, cellIndex(std::floor((occluder.right - box.x) / size)));
    if (firstRow > lastRow || firstColumn > lastColumn)
        return;
    const int firstTile = firstColumn / tileSize, lastTile = lastColumn / tileSize;
    const float nearest = floatBelow(occluder.nearest);
    const Sides sides = sidesOf(occluder, std::abs(double(box.x)) + box.width);
    const Planes planes = planesOf(bound, occluder);
    // a row of tiles at a time, passed over where nothing in it lies as far as the occluder's nearest
    for (int tileRow = firstRow / tileSize; tileRow <= lastRow / tileSize; ++tileRow) {
        if (!holdsFarther(bound, tileRow, firstTile, lastTile, nearest))
            continue;
        clearTilesLazily(bound, tileRow, firstTile, lastTile);
        const int from = std::max(tileRow * tileSize, firstRow);
        const int to = std::min(tileRow * tileSize + tileSize - 1, lastRow);
        for (int row = from; row <= to; ++row) {
            // the cells whose first centre is at or right of the covered part's
            // left end, and whose last (in a whole cell) at or left of its right end
            const Pixels rows = cellPixels(row, size, box.y, box.height);
            const double low = rows.first + 0.5, high = rows.last + 0.5;
            double left = 0.0, right = 0.0;
            if (!coveredAcross(sides, low, high, left, right))
                continue;
            const int first = ceilOf(std::clamp((left - 0.5 - box.x) / size, 0.0, double(bound.columns)));
            const int last = floorOf(std::clamp((right + 0.5 - box.x) / size, 0.0, double(bound.columns))) - 1;
            if (first <= last)
                lowerRun(cellRow(bound, row) + first, last - first + 1, rowOfCells(planes, first, low, high));
        }
        summariseTiles(bound, tileRow, firstTile, lastTile);
    }
}

bool hides(const DepthBound& bound, const Footprint& footprint)
{
    // the footprint's rectangle within the box: outside it, the scissor test takes every fragment
    const PixelBox& box = bound.box;
    const Rectangle inBox{std::max(footprint.left, box.x), std::max(footprint.bottom, box.y),
                          std::min(footprint.right, box.x + box.width - 1),
                          std::min(footprint.top, box.y + box.height - 1)};
    if (inBox.left > inBox.right || inBox.bottom > inBox.top)
        return true;
    // A fragment at depth z is kept as no less than z minus one step of the
    // buffer, and a core's as no more than its own plus one: a stored depth at
    // least two steps nearer holds. A buffer of more than 24 bits, float or
    // fixed, is taken as keeping no finer steps than a float near 1.
    const double step = std::max(1.0 / (std::ldexp(1.0, bound.depthBits) - 1.0), std::ldexp(1.0, -24));
    const float hidingDepth = floatBelow(footprint.nearest - 2.0 * step);
    const int size = bound.cellSize, tileSize = DepthBound::tileSize;
    const int firstRow = (inBox.bottom - box.y) / size, lastRow = (inBox.top - box.y) / size;
    for (int tileRow = firstRow / tileSize; tileRow <= lastRow / tileSize; ++tileRow)
        if (rowOfTilesShows(bound, footprint, inBox, tileRow, hidingDepth))
            return false;
    return true;
}

bool mayShow(const DepthBound& bound, const Footprint& footprint)
{
    switch (footprint.sight) {
    case Sight::outOfView:
        return false;
    case Sight::unbounded:
        return true;
    case Sight::bounded:
        break;
    }
    return !hides(bound, footprint);
}
