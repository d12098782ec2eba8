// Which cubes of the sponge can show in a frame, decided from the scene alone: no GL, nothing read
// back. Every renderer draws the cores, then the outlines, of just these cubes.
#pragma once

#include "culling/depth_bound.h"
#include "culling/footprint.h"
#include "scene/scene.h"

#include <cstdint>
#include <vector>

// A run of consecutive cubes of the list, or of consecutive blocks, and the
// box around them: a block that the view leaves out, or that the cores drawn
// before it hide, is left out whole. Twenty at a time, so that in the
// sponge's list a block holds the cubes of one cube of the subdivision before.
struct Block {
    Box box;
    std::uint32_t first; // its first cube, or its first block
    std::uint32_t count;
    bool ofCubes;
};

struct Blocks {
    std::vector<Block> blocks; // each level's blocks after the level below; the one that holds all, last
    double edge = 0.0;         // the cubes' longest edge
};

Blocks blocksOf(const CubeList& cubes);

// The choice over one strip of the sponge's box, made on its own: its bound,
// the blocks and cubes it still has to look at, and the cubes it found.
// Strips side by side can be chosen at once, on threads of their own.
struct Strip {
    PixelBox box;
    DepthBound depth;
    std::vector<std::uint32_t> shown; // the cubes that may change a pixel of the strip, nearest first
    std::size_t gathered = 0;         // how many of them the visibility's `shown` has taken

    // the queue of blocks and cubes still to be looked at, nearest first
    struct Queued {
        float nearestW; // the least clip w of its box: how far along the view its nearest point lies
        std::uint32_t index;
        bool isCube;
    };
    std::vector<Queued> queue;

    // what the last choice looked at, for the benchmark
    int blocksLookedAt = 0;
    int cubesLookedAt = 0;
    int occluders = 0;
};

// The choice, and what it keeps from frame to frame so that a frame allocates nothing.
struct Visibility {
    Blocks blocks;
    int subpixelBits = 4; // the GL's grid, for the views the choice is made under
    std::vector<Strip> strips;
    std::vector<std::uint32_t> shown; // this frame's cubes, every strip's, each once
    std::vector<bool> isShown;        // by cube: in `shown`
};

// For a GL whose depth buffer keeps `depthBits` bits and whose corners lie on
// a grid of `subpixelBits`, choosing over `strips` strips of the sponge's box.
Visibility makeVisibility(const CubeList& cubes, int depthBits, int subpixelBits, int strips = 1);

// The view the sponge is drawn under in a frame: the scene's perspective and
// camera, into the picture, by a GL with that grid.
View spongeViewOf(const SceneFrame& frame, int subpixelBits);

// Fills `shown` with the cubes that may change a pixel of the sponge's box,
// drawn as every renderer draws them. Leaving out any other cube changes no
// pixel; visibility.cpp says why.
void chooseShownCubes(Visibility& visibility, const CubeList& cubes, const View& view, const PixelBox& spongeBox);

// The same in steps, so that a renderer may choose the strips on threads of
// their own, and draw the cores of the cubes found so far, nearest first,
// while the rest are looked for: a start, then for each strip steps that each
// look on until the strip's `shown` holds `count` cubes (false once every cube
// has been looked at); and, as often as wanted, the cubes a strip (or every
// strip) found since gathered into `shown`, once its choosing has stopped
// for the while.
void startChoosing(Visibility& visibility, const View& view, const PixelBox& spongeBox);
bool chooseUpTo(Strip& strip, const Blocks& blocks, const CubeList& cubes, const View& view, std::size_t count);
void gatherShown(Visibility& visibility, Strip& strip);
void gatherShown(Visibility& visibility);
