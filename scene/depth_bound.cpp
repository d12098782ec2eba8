// The depth bound's cells: lowered where a core surely lies, and read against a box's footprint.
#include "scene/depth_bound.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float nothingDrawn = std::numeric_limits<float>::infinity();

// A drawing's sponge box is split into about as many columns of cells as the
// picture's design size has pixels across.
constexpr int cellsAcross = designWidth;

// A float below 1 stands within 2^-25 of the depth it was rounded from, and
// a sum of a few floats near 1 within a few such steps: rounding, a depth is
// kept this much farther. (A bound beyond 1 hides nothing, however it is
// rounded: every depth the GL writes is at most 1.)
constexpr double roundingUp = 1.0 / (1 << 21);

// The nearest float at or below d.
float floatBelow(double d)
{
    const float f = float(d);
    return f > d ? std::nextafter(f, -nothingDrawn) : f;
}

// The pixels of cell row `row`, or column, from its first to its last, within the box.
struct Span {
    int first;
    int last;
};

Span cellPixels(int cell, int cellSize, int origin, int length)
{
    const int first = origin + cell * cellSize;
    return {first, std::min(first + cellSize, origin + length) - 1};
}

// A cell's index from a position in cells, far off the box or not.
int cellIndex(double cells)
{
    return int(std::clamp(cells, -1.0, 1e9));
}

float* cellRow(DepthBound& bound, int row)
{
    return &bound.cells[std::size_t(row) * std::size_t(bound.columns)];
}

const float* cellRow(const DepthBound& bound, int row)
{
    return &bound.cells[std::size_t(row) * std::size_t(bound.columns)];
}

// Where an occluder surely covers a band of pixel centres' rows from `low` to
// `high`: the columns of centres [left, right] inside every one of its edges
// at both rows, and so, the region being convex, at every row between.
bool coveredAcross(const Occluder& occluder, double low, double high, double& left, double& right)
{
    left = -std::numeric_limits<double>::infinity();
    right = std::numeric_limits<double>::infinity();
    for (int e = 0; e < occluder.edges; ++e) {
        // nx x + ny y >= k at both rows: at the one where ny y is the lesser
        const double nx = occluder.nx[e], ny = occluder.ny[e];
        const double needed = occluder.k[e] - ny * (ny > 0.0 ? low : high);
        if (nx > 0.0)
            left = std::max(left, needed / nx);
        else if (nx < 0.0)
            right = std::min(right, needed / nx);
        else if (needed > 0.0)
            return false;
    }
    return left <= right;
}

// The occluder over one row of cells, as a bound on each cell's farthest
// centre: the planes' highest, each at the corner of the cell it rises towards,
// as though every cell were whole (a cell cut short by the box's edge only gets
// a higher bound). Along the row each plane is start + rise × (column - first);
// a missing plane repeats the first. The sums are taken in floats, each within
// a few steps of its own size: that much more is added first.
struct RowOfCells {
    int first = 0, last = -1;
    float start[3] = {}, rise[3] = {};

    // at the cell `k` columns from the first; values rather than std::max's
    // references, which keep the compiler from vector code
    float at(int k) const
    {
        const float x = float(k);
        const float p0 = start[0] + rise[0] * x, p1 = start[1] + rise[1] * x, p2 = start[2] + rise[2] * x;
        const float p01 = p0 > p1 ? p0 : p1;
        return p01 > p2 ? p01 : p2;
    }
};

RowOfCells rowOfCells(const DepthBound& bound, const Occluder& occluder, int row, int first, int last)
{
    const Span rows = cellPixels(row, bound.cellSize, bound.box.y, bound.box.height);
    const double low = rows.first + 0.5, high = rows.last + 0.5;
    const int size = bound.cellSize;
    RowOfCells cells;
    cells.first = first;
    cells.last = last;
    for (int p = 0; p < 3; ++p) {
        const int q = p < occluder.planes ? p : 0;
        const double a = occluder.a[q], b = occluder.b[q];
        const double x = bound.box.x + first * size + (a > 0.0 ? size - 1 : 0) + 0.5;
        const double value = a * x + b * (b > 0.0 ? high : low) + occluder.c[q];
        const double reach = std::abs(value) + std::abs(a * size * (last - first));
        cells.start[p] = float(value + roundingUp * (1.0 + reach));
        cells.rise[p] = float(a * size);
    }
    return cells;
}

// The cells of a row of cells that the occluder surely covers: those whose
// first centre is at or right of the covered part's left end, and whose last
// (in a whole cell) at or left of its right end.
bool coveredCells(const DepthBound& bound, const Occluder& occluder, int row, int& first, int& last)
{
    const PixelBox& box = bound.box;
    const int size = bound.cellSize;
    const Span rows = cellPixels(row, size, box.y, box.height);
    double left = 0.0, right = 0.0;
    if (!coveredAcross(occluder, rows.first + 0.5, rows.last + 0.5, left, right))
        return false;
    first = std::max(0, cellIndex(std::ceil((left - 0.5 - box.x) / size)));
    last = std::min(bound.columns - 1, cellIndex(std::floor((right + 0.5 - box.x) / size)) - 1);
    return first <= last;
}

float* segmentRow(DepthBound& bound, int row)
{
    return &bound.segments[std::size_t(row) * std::size_t(bound.tilesAcross)];
}

// Lowers a row's cells to the occluder's bound, a tile's width at a time,
// but for the spans that already hold nothing as far as the occluder's
// nearest, and keeps each span's highest.
void lowerCells(DepthBound& bound, int row, const RowOfCells& lowered, float nearest)
{
    constexpr int width = DepthBound::tileSize;
    float* cells = cellRow(bound, row);
    float* segments = segmentRow(bound, row);
    for (int segment = lowered.first / width; segment <= lowered.last / width; ++segment) {
        if (!(segments[segment] > nearest))
            continue;
        const int from = segment * width;
        float highest = -nothingDrawn;
        if (from + width > bound.columns) {
            // the last span of the row, cut short by the box
            for (int column = from; column < bound.columns; ++column) {
                if (column >= lowered.first && column <= lowered.last)
                    cells[column] = std::min(cells[column], lowered.at(column - lowered.first));
                highest = std::max(highest, cells[column]);
            }
        } else {
            // loops of fixed length, on values, which the compiler turns into vector code
            float kept[width];
            for (int k = 0; k < width; ++k) {
                const int column = from + k;
                const bool covered = column >= lowered.first && column <= lowered.last;
                const float value = lowered.at(column - lowered.first);
                const float held = cells[column];
                kept[k] = covered && value < held ? value : held;
                cells[column] = kept[k];
            }
            // the highest by halves, each half's lanes at once
            static_assert(width == 8);
            for (int k = 0; k < 4; ++k)
                kept[k] = kept[k] > kept[k + 4] ? kept[k] : kept[k + 4];
            const float left = kept[0] > kept[2] ? kept[0] : kept[2], right = kept[1] > kept[3] ? kept[1] : kept[3];
            highest = left > right ? left : right;
        }
        segments[segment] = highest;
    }
}

// Each tile's highest afresh from its spans', for the tiles [first, last] of a row of tiles.
void summariseTiles(DepthBound& bound, int tileRow, int first, int last)
{
    constexpr int size = DepthBound::tileSize;
    float* tiles = &bound.tiles[std::size_t(tileRow) * std::size_t(bound.tilesAcross)];
    const int rowTo = std::min((tileRow + 1) * size, bound.rows);
    for (int tile = first; tile <= last; ++tile) {
        float highest = -nothingDrawn;
        for (int row = tileRow * size; row < rowTo; ++row)
            highest = std::max(highest, segmentRow(bound, row)[tile]);
        tiles[tile] = highest;
    }
}

// Whether any tile of a row of tiles, from `first` to `last`, holds a cell farther than `depth`.
bool holdsFarther(const DepthBound& bound, int tileRow, int first, int last, float depth)
{
    const float* tiles = &bound.tiles[std::size_t(tileRow) * std::size_t(bound.tilesAcross)];
    for (int tile = first; tile <= last; ++tile)
        if (tiles[tile] > depth)
            return true;
    return false;
}

} // namespace

void startDepthBound(DepthBound& bound, const PixelBox& box)
{
    bound.box = box;
    bound.cellSize = std::max(1, (box.width + cellsAcross - 1) / cellsAcross);
    bound.columns = (box.width + bound.cellSize - 1) / bound.cellSize;
    bound.rows = (box.height + bound.cellSize - 1) / bound.cellSize;
    bound.cells.assign(std::size_t(bound.columns) * std::size_t(bound.rows), nothingDrawn);
    bound.tilesAcross = (bound.columns + DepthBound::tileSize - 1) / DepthBound::tileSize;
    bound.tilesUp = (bound.rows + DepthBound::tileSize - 1) / DepthBound::tileSize;
    bound.tiles.assign(std::size_t(bound.tilesAcross) * std::size_t(bound.tilesUp), nothingDrawn);
    bound.segments.assign(std::size_t(bound.tilesAcross) * std::size_t(bound.rows), nothingDrawn);
}

void cover(DepthBound& bound, const Occluder& occluder)
{
    const PixelBox& box = bound.box;
    const int size = bound.cellSize, tileSize = DepthBound::tileSize;
    const int firstRow = std::max(0, cellIndex(std::floor((occluder.bottom - box.y) / size)));
    const int lastRow = std::min(bound.rows - 1, cellIndex(std::floor((occluder.top - box.y) / size)));
    const int firstTile = std::max(0, cellIndex(std::floor((occluder.left - box.x) / size))) / tileSize;
    const int lastTile = std::min(bound.columns - 1, cellIndex(std::floor((occluder.right - box.x) / size))) / tileSize;
    const float nearest = floatBelow(occluder.nearest);
    // a row of tiles at a time, passed over where nothing in it lies as far as the occluder's nearest
    for (int tileRow = firstRow / tileSize; tileRow <= lastRow / tileSize; ++tileRow) {
        if (firstTile > lastTile || !holdsFarther(bound, tileRow, firstTile, lastTile, nearest))
            continue;
        const int from = std::max(tileRow * tileSize, firstRow);
        const int to = std::min(tileRow * tileSize + tileSize - 1, lastRow);
        for (int row = from; row <= to; ++row) {
            int first = 0, last = 0;
            if (coveredCells(bound, occluder, row, first, last))
                lowerCells(bound, row, rowOfCells(bound, occluder, row, first, last), nearest);
        }
        summariseTiles(bound, tileRow, firstTile, lastTile);
    }
}

bool hides(const DepthBound& bound, const Footprint& footprint)
{
    if (!footprint.inView)
        return true;
    if (!footprint.bounded)
        return false;
    // A fragment at depth z is kept as no less than z minus one step of the
    // buffer, and a core's as no more than its own plus one: a stored depth at
    // least two steps nearer holds. A buffer of more than 24 bits, float or
    // fixed, is taken as keeping no finer steps than a float near 1.
    const double step = std::max(1.0 / (std::ldexp(1.0, bound.depthBits) - 1.0), std::ldexp(1.0, -24));
    const float holding = floatBelow(footprint.nearest - 2.0 * step);

    // the footprint's rectangle within the box, in pixels and in cells
    const PixelBox& box = bound.box;
    const int size = bound.cellSize;
    const int bottom = std::max(footprint.bottom, box.y), top = std::min(footprint.top, box.y + box.height - 1);
    const int left = std::max(footprint.left, box.x), right = std::min(footprint.right, box.x + box.width - 1);
    if (bottom > top || left > right)
        return true;
    const int x0 = (left - box.x) / size, x1 = (right - box.x) / size;
    const int y0 = (bottom - box.y) / size, y1 = (top - box.y) / size;

    const int tileSize = DepthBound::tileSize;
    for (int tileRow = y0 / tileSize; tileRow <= y1 / tileSize; ++tileRow) {
        // the first and last tile of the row with a cell behind the bound
        const float* tiles = &bound.tiles[std::size_t(tileRow) * std::size_t(bound.tilesAcross)];
        int firstTile = x0 / tileSize, lastTile = x1 / tileSize;
        while (firstTile <= lastTile && tiles[firstTile] <= holding)
            ++firstTile;
        while (lastTile > firstTile && tiles[lastTile] <= holding)
            --lastTile;
        if (firstTile > lastTile)
            continue;
        // their cells within reach of the box's projection, row by row
        const int rowFrom = std::max(y0, tileRow * tileSize), rowTo = std::min(y1, tileRow * tileSize + tileSize - 1);
        for (int row = rowFrom; row <= rowTo; ++row) {
            const Span rows = cellPixels(row, size, box.y, box.height);
            int from = 0, to = 0;
            if (!rowSpan(footprint, std::max(rows.first, bottom), std::min(rows.last, top), from, to))
                continue;
            from = std::max(from, left);
            to = std::min(to, right);
            if (from > to)
                continue;
            const int columnFrom = std::max((from - box.x) / size, firstTile * tileSize);
            const int columnTo = std::min((to - box.x) / size, lastTile * tileSize + tileSize - 1);
            const float* cells = cellRow(bound, row);
            const float* segments = &bound.segments[std::size_t(row) * std::size_t(bound.tilesAcross)];
            for (int column = columnFrom; column <= columnTo; ++column) {
                if (column % tileSize == 0 && column + tileSize - 1 <= columnTo && segments[column / tileSize] <= holding) {
                    column += tileSize - 1; // a whole span holds
                    continue;
                }
                if (!(cells[column] <= holding))
                    return false;
            }
        }
    }
    return true;
}
