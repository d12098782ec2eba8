// A bound on the depth buffer kept on the CPU: how far, at most, the cores drawn so far leave each
// part of the sponge's box. No GL, and nothing read back from it.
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
    std::vector<bool> touched; // by tile: its cells hold this frame's bound; an untouched tile holds nothing drawn
};

// The cells' size for a sponge box: about as many columns of cells as the
// picture's design size has pixels across, at every size of drawing.
int cellSizeFor(const PixelBox& box);

// Empties the bound over the box, in cells of `cellSize` pixels: no core
// drawn yet. Allocates only for a box of more cells than it has held before.
void startDepthBound(DepthBound& bound, const PixelBox& box, int cellSize);

// The depth the bound holds at a cell, counted from the box's bottom left.
float boundAt(const DepthBound& bound, int column, int row);

// Lowers the bound to an occluder's wherever it surely covers all of a cell's pixels.
void cover(DepthBound& bound, const Occluder& occluder);

// What the bound tells of a footprint's fragments: some may show; every one
// fails the depth test "less" against the cores the bound stands for, or
// falls outside the box, where the scissor test takes it: hidden; or there
// are none.
enum class Sight { mayShow, hidden, outOfView };

Sight sightOf(const DepthBound& bound, const Footprint& footprint);
