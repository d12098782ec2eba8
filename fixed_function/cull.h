// Which cubes can show: where a cube's fragments may land on screen, how near they may come, and whether a depth image hides them. No GL.
#pragma once

#include "scene/cube.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// An axis-aligned box in the sponge's own coordinates.
struct Box {
    float lo[3];
    float hi[3];
};

Box boxOf(const Cube& cube);

// A run of cubes in list order and the box around them: the frustum test
// turns a block away whole before its cubes are looked at one by one.
struct Block {
    std::size_t first;
    std::size_t count;
    Box box;
};

// Consecutive runs of `perBlock` cubes (the last may be shorter), each with its bounding box.
std::vector<Block> blocksOf(const CubeList& cubes, std::size_t perBlock);

// How the GL maps the sponge's coordinates to the window: the projection
// times the modelview, column-major as glGet returns them, and the viewport.
struct View {
    double clipFromObject[16];
    double viewport[4]; // x, y, width, height in pixels
};

View viewOf(const double projection[16], const double modelview[16], const int viewport[4]);

// What a box's fragments can reach. Every fragment of a line or filled face
// inside the box lands in the pixel rectangle [left, right] x [bottom, top]
// (pixel indices, rows from the bottom), with its centre within `reach`
// pixels of the box's projection, the hull of its corners, and with a window
// depth of at least `nearest`. A box that reaches the eye's side of the near
// plane has no such bound (`bounded` false); a box wholly outside the view
// has no fragment (`inView` false).
struct Footprint {
    bool inView = false;
    bool bounded = false;
    int left = 0, bottom = 0, right = -1, top = -1;
    double nearest = 0.0;
    double cornerX[8] = {}, cornerY[8] = {}; // window position of corner c: x from bit 0, y bit 1, z bit 2
    double reach = 0.0;
};

Footprint footprintOf(const View& view, const Box& box);

// The columns [from, to] of `row` whose pixel centres lie within reach of the
// box's projection; false if none does. For a bounded footprint.
bool rowSpan(const Footprint& footprint, int row, int& from, int& to);

// The depth buffer over a rectangle of the window, as glReadPixels gives it
// with GL_UNSIGNED_INT (depth × (2^32 − 1)), bottom row first, and the
// number of bits the buffer itself keeps.
struct DepthImage {
    int x = 0, y = 0, width = 0, height = 0;
    int bits = 24;
    std::vector<std::uint32_t> depth;

    // the highest depth in each square tile of tileSize pixels, bottom row of tiles first
    int tilesAcross = 0, tilesUp = 0;
    std::vector<std::uint32_t> tileHighest;
};

// Tiles of 8 × 8 pixels: a box hidden behind a tile's highest depth skips its 64 pixels.
constexpr int tileSize = 8;

// Fills the tiles from the depths; called once the depths are read.
void summariseTiles(DepthImage& image);

// Whether any fragment the footprint bounds can land inside the image's rectangle.
bool reachesImage(const Footprint& footprint, const DepthImage& image);

// False only when every pixel of the footprint inside the image already holds
// a depth that no fragment of the box can pass with GL_LESS; pixels outside
// the image are taken as never written (the scissor box is the image).
bool mayShow(const Footprint& footprint, const DepthImage& image);
