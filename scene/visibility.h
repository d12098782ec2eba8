// Which cubes of the sponge can show in a frame, decided from the scene alone: no GL, nothing read
// back. Every renderer draws the cores, then the outlines, of just these cubes.
#pragma once

#include "scene/depth_bound.h"
#include "scene/footprint.h"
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

// The choice, and what it keeps from frame to frame so that a frame allocates nothing.
struct Visibility {
    Blocks blocks;
    DepthBound depth;
    std::vector<std::uint32_t> shown; // this frame's cubes, in the order they were found: nearest first

    // the blocks and cubes still to be looked at, the nearest on top
    struct Waiting {
        float nearestW;
        std::uint32_t index;
        bool isCube;
    };
    std::vector<Waiting> waiting;

    // what the last choice looked at, for the benchmark
    int blocksLookedAt = 0;
    int cubesLookedAt = 0;
    int occluders = 0;
};

// For a depth buffer that keeps `depthBits` bits.
Visibility makeVisibility(const CubeList& cubes, int depthBits);

// The view the sponge is drawn under in a frame: the scene's perspective and
// camera, into the picture.
View spongeViewOf(const SceneFrame& frame);

// Fills `shown` with the cubes that may change a pixel of the sponge's box,
// drawn as every renderer draws them. Leaving out any other cube changes no
// pixel; visibility.cpp says why.
void chooseShownCubes(Visibility& visibility, const CubeList& cubes, const View& view, const PixelBox& spongeBox);

// The same in steps, so that a renderer may draw the cores of the cubes found
// so far, nearest first, while the rest are looked for: a start, then steps
// that each look on until `shown` holds `count` cubes; false once every cube
// has been looked at.
void startChoosing(Visibility& visibility, const View& view, const PixelBox& spongeBox);
bool chooseUpTo(Visibility& visibility, const CubeList& cubes, const View& view, std::size_t count);
