// The depth bound's cells: lowered where a core surely lies, and read against a box's footprint.
#include "scene/depth_bound.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float nothingDrawn = std::numeric_limits<float>::infinity();

// The design picture's width: a drawing's sponge box is split into about as many columns of cells.
constexpr int cellsAcross = 800;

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

// Lowers a row's cells to the occluder's bound, a tile's width at a time,
// but for the tiles that already hold nothing as far as the occluder's nearest.
void lowerCells(DepthBound& bound, int row, const RowOfCells& lowered, float nearest)
{
    constexpr int tileSize = DepthBound::tileSize;
    const float* tiles = &bound.tiles[std::size_t(row / tileSize) * std::size_t(bound.tilesAcross)];
    float* cells = cellRow(bound, row);
    for (int tile = lowered.first / tileSize; tile <= lowered.last / tileSize; ++tile) {
        if (!(tiles[tile] > nearest))
            continue;
        const int from = tile * tileSize;
        if (from + tileSize > bound.columns) {
            // the last tile of the row, cut short by the box
            for (int column = from; column < bound.columns; ++column)
                if (column >= lowered.first && column <= lowered.last)
                    cells[column] = std::min(cells[column], lowered.at(column - lowered.first));
            continue;
        }
        // a loop of fixed length, on values, which the compiler turns into vector code
        for (int column = from; column < from + tileSize; ++column) {
            const bool covered = column >= lowered.first && column <= lowered.last;
            const float value = lowered.at(column - lowered.first);
            const float held = cells[column];
            cells[column] = covered && value < held ? value : held;
        }
    }
}

// A tile whose every cell the occluder covers holds nothing farther than the
// occluder's highest there, which along each row lies at one end of the
// tile's span (the planes' highest is convex). A tile it covers in part keeps
// its highest: its cells only came nearer.
void lowerTiles(DepthBound& bound, int tileRow, const RowOfCells* rows, int count)
{
    const int size = DepthBound::tileSize;
    int first = 0, last = bound.columns - 1;
    for (int k = 0; k < count; ++k) {
        first = std::max(first, rows[k].first);
        last = std::min(last, rows[k].last);
    }
    const int firstTile = (first + size - 1) / size;
    const int lastTile = last == bound.columns - 1 ? last / size : (last + 1) / size - 1;
    float* tiles = &bound.tiles[std::size_t(tileRow) * std::size_t(bound.tilesAcross)];
    for (int tile = firstTile; tile <= lastTile; ++tile) {
        const int from = tile * size, to = std::min(from + size, bound.columns) - 1;
        float highest = -nothingDrawn;
        for (int k = 0; k < count; ++k)
            highest = std::max({highest, rows[k].at(from - rows[k].first), rows[k].at(to - rows[k].first)});
        tiles[tile] = std::min(tiles[tile], highest);
    }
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
}

void cover(DepthBound& bound, const Occluder& occluder)
{
    const PixelBox& box = bound.box;
    const int size = bound.cellSize, tileSize = DepthBound::tileSize;
    const int firstRow = std::max(0, cellIndex(std::floor((occluder.bottom - box.y) / size)));
    const int lastRow = std::min(bound.rows - 1, cellIndex(std::floor((occluder.top - box.y) / size)));
    const float nearest = floatBelow(occluder.nearest);
    // a tile row at a time, so that the tiles it covers whole come nearer too
    for (int tileRow = firstRow / tileSize; tileRow <= lastRow / tileSize; ++tileRow) {
        RowOfCells rows[tileSize];
        int wholeRows = 0;
        const int from = tileRow * tileSize, to = std::min(from + tileSize, bound.rows) - 1;
        for (int row = std::max(from, firstRow); row <= std::min(to, lastRow); ++row) {
            int first = 0, last = 0;
            if (!coveredCells(bound, occluder, row, first, last))
                continue;
            const RowOfCells lowered = rowOfCells(bound, occluder, row, first, last);
            lowerCells(bound, row, lowered, nearest);
            rows[wholeRows++] = lowered;
        }
        if (wholeRows == to - from + 1)
            lowerTiles(bound, tileRow, rows, wholeRows);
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
            for (int column = columnFrom; column <= columnTo; ++column)
                if (!(cells[column] <= holding))
                    return false;
        }
    }
    return true;
}
