// The culling's inside: a bound on the depth buffer kept on the processor, how far at most the
// cores drawn so far leave each part of the sponge's box; a hierarchical max-depth buffer. No GL,
// and nothing read back from it. A renderer includes culling/culling.h.
#pragma once

#include "culling/footprint.h"
#include "scene/picture.h"

#include <vector>

// The sponge's box in square cells of `cellSize` pixels (the last row and
// column may be cut short by the box). A cell holds a depth that every pixel
// in it already holds or nearer, from the cores drawn so far; infinity where
// no core surely reaches all its pixels. A drawing of any size is split into
// about as many cells as the picture's design size has pixels, so the bound
// costs the same at every size.
struct DepthBound {
    PixelBox box;
    int cellSize = 1;
    int columns = 0;
    int rows = 0;
    std::vector<float> cells; // bottom row first, each row stored to a whole tile's width
    int depthBits = 24;       // what the depth buffer keeps of a depth

    // The highest cell of each tile of tileSize × tileSize cells, bottom row
    // of tiles first: a footprint behind a tile's highest skips its cells, and
    // so does an occluder that is.
    static constexpr int tileSize = 8;
    int tilesAcross = 0;
    int tilesUp = 0;
    std::vector<float> tiles;
    // By tile: its cells hold this frame's bound. A tile is cleared when a
    // core first covers it, so a tile not yet cleared holds nothing drawn,
    // whatever its cells still hold from frames before.
    std::vector<bool> cleared;
};

// The cells' size for a sponge box: about as many columns of cells as the
// picture's design size has pixels across, at every size of drawing.
int cellSizeFor(const PixelBox& box);

// Empties the bound over the box, in cells of `cellSize` pixels: no core
// drawn yet. Allocates only for a box of more cells than it has held before.
void startDepthBound(DepthBound& bound, const PixelBox& box, int cellSize);

// Lowers the bound to an occluder's wherever it surely covers all of a cell's pixels.
void cover(DepthBound& bound, const Occluder& occluder);

// Whether the bound hides every fragment of a bounded footprint: each fails
// the depth test "less" against the cores the bound stands for, or falls
// outside the box, where the scissor test takes it.
bool hides(const DepthBound& bound, const Footprint& footprint);

// Whether a box of that footprint may show: in view, and unbounded or not
// hidden by the bound.
bool mayShow(const DepthBound& bound, const Footprint& footprint);

// Read by the tests alone: the depth the bound holds at a cell, counted from
// the box's bottom left.
float boundAt(const DepthBound& bound, int column, int row);
