// The culling's inside: the choice, nearest first through blocks of twenty, a strip of the sponge's
// box at a time, and what it keeps from frame to frame. A renderer includes culling/culling.h.
#pragma once

#include "culling/choice_threads.h"
#include "culling/depth_bound.h"
#include "culling/footprint.h"

#include <cstdint>
#include <memory>
#include <vector>

// A run of consecutive cubes of the list, or of consecutive blocks, and the
// box around them: a block that the view leaves out, or that the cores drawn
// before it hide, is left out whole. Twenty at a time, so that in the
// sponge's list a block holds the cubes of one cube of the subdivision before.
// A block holds cubes or blocks, never both: the other run is empty.
struct Block {
    Box box;
    std::uint32_t firstCube = 0, cubes = 0;
    std::uint32_t firstBlock = 0, blocks = 0;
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
    std::size_t firstUngathered = 0;  // the first of them not yet in the visibility's `shown`

    // the queue of blocks and cubes still to be looked at, nearest first
    struct Queued {
        float nearestW; // the least clip w of its box: how far along the view its nearest point lies
        std::uint32_t index;
        bool isCube;
    };
    std::vector<Queued> queue;

    // what the last choice looked at, which the benchmark reads (benchmark_counts.h)
    int blocksLookedAt = 0;
    int cubesLookedAt = 0;
    int occluders = 0;
};

// What a Visibility keeps besides the cubes it chose: the blocks, the strips,
// which cubes are in `shown` already, and the threads that choose the strips
// after the first, where there are more strips than one.
struct ChoiceInside {
    Blocks blocks;
    std::vector<Strip> strips;
    std::vector<bool> isShown; // by cube: in the visibility's `shown`
    std::unique_ptr<ChoiceThreads> threads;

    // The threads end first, before the strips and blocks they read go,
    // whatever the order of the members.
    ~ChoiceInside() { threads.reset(); }
};

// A choice made in steps, for the threads and the tests: a start, then for
// each strip steps that each look on until the strip's `shown` holds `count`
// cubes (false once every cube has been looked at); and the cubes a strip
// found since gathered into the visibility's `shown`, once its choosing has
// stopped for the while.
void startChoosing(Visibility& visibility, const View& view, const PixelBox& spongeBox);
bool chooseUpTo(Strip& strip, const Blocks& blocks, const CubeList& cubes, const View& view, std::size_t count);
void gatherShown(Visibility& visibility, Strip& strip);
