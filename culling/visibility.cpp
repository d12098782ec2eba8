// The cubes that can show, found nearest first with the cores found so far as occluders.
//
// Why leaving a cube out never changes a pixel. Every core is black and drawn
// before every outline, all with the depth test "less", so a pixel ends green
// exactly when some outline fragment there is nearer than every core fragment
// there, and black otherwise. Let D be, at each pixel, the depth of the
// nearest fragment of the cores that are drawn. A cube every one of whose
// fragments, core or outline, lies no nearer than D where it lands, or lands
// outside the sponge's box, where the scissor test discards it, cannot make
// the nearest core fragment and its outline cannot beat the nearest core:
// leaving it out changes neither D nor which outlines beat it, so no pixel
// changes, in whatever order the drawn cubes come within each pass.
//
// The depth bound stands for drawn cores only. It is lowered (cover) by the
// core of a cube that may show, which will be drawn; only at cells where
// that core surely makes a fragment at every pixel centre (its occluder's
// region); and only to a depth no nearer than the GL can write there (its
// occluder's planes; footprint.cpp says why both hold). So at every pixel D
// is no farther than the bound. A cube is left out only when its footprint,
// every place and depth its fragments can reach, is hidden (sightOf): every
// cell it reaches holds a bound two steps of the depth buffer nearer than its
// nearest fragment, or it lies outside the box or the view; and a block only
// when that holds of a footprint of all its cubes' fragments. The bound only
// falls as more cores are found, so what it hid when a cube was looked at it
// still hides when all are drawn.
//
// A strip of the box chosen on its own is one such choice, with the box the
// strip: the cubes that may show in any strip are every cube that may show.
//
// Blocks and cubes are taken nearest first, so that the cores in front are
// in the bound before what they hide is looked at; the order makes the
// choice smaller, never wrong.
#include "culling/visibility.h"

#include <algorithm>

namespace {

// Twenty a block: in the sponge's list, the children of one cube of the subdivision before.
constexpr std::uint32_t perBlock = 20;

Box unionOf(const Box& a, const Box& b)
{
    Box box = a;
    for (int axis = 0; axis < 3; ++axis) {
        box.lo[axis] = std::min(box.lo[axis], b.lo[axis]);
        box.hi[axis] = std::max(box.hi[axis], b.hi[axis]);
    }
    return box;
}

// The least clip w over a box: the distance along the view of its nearest point.
float leastW(const View& view, const Box& box)
{
    const double* m = view.clipFromObject;
    double w = m[15];
    for (int axis = 0; axis < 3; ++axis)
        w += std::min(m[4 * axis + 3] * box.lo[axis], m[4 * axis + 3] * box.hi[axis]);
    return float(w);
}

// The queue is a heap, the nearest on top.
bool fartherFirst(const Strip::Queued& a, const Strip::Queued& b)
{
    return a.nearestW > b.nearestW;
}

void enqueue(Strip& strip, const View& view, const Box& box, std::uint32_t index, bool isCube)
{
    strip.queue.push_back({leastW(view, box), index, isCube});
    std::push_heap(strip.queue.begin(), strip.queue.end(), fartherFirst);
}

Strip::Queued takeNearest(Strip& strip)
{
    std::pop_heap(strip.queue.begin(), strip.queue.end(), fartherFirst);
    const Strip::Queued next = strip.queue.back();
    strip.queue.pop_back();
    return next;
}

// A cube that may show is drawn, and its core joins the bound.
void lookAtCube(Strip& strip, const CubeList& cubes, const View& view, std::uint32_t index)
{
    ++strip.cubesLookedAt;
    const Cube& cube = cubes[index];
    if (sightOf(strip.depth, footprintOf(view, boxOf(cube))) != Sight::mayShow)
        return;
    strip.shown.push_back(index);
    Occluder core;
    if (occluderOf(view, coreBoxOf(cube), core)) {
        cover(strip.depth, core);
        ++strip.occluders;
    }
}

// A block that may show queues its children.
void lookAtBlock(Strip& strip, const Blocks& blocks, const CubeList& cubes, const View& view, std::uint32_t index)
{
    ++strip.blocksLookedAt;
    const Block& block = blocks.blocks[index];
    if (sightOf(strip.depth, blockFootprintOf(view, block.box, blocks.edge)) != Sight::mayShow)
        return;
    for (std::uint32_t child = block.first; child < block.first + block.count; ++child)
        enqueue(strip, view, block.ofCubes ? boxOf(cubes[child]) : blocks.blocks[child].box, child, block.ofCubes);
}

} // namespace

Blocks blocksOf(const CubeList& cubes)
{
    Blocks result;
    std::vector<Block>& blocks = result.blocks;
    for (const Cube& cube : cubes)
        result.edge = std::max(result.edge, double(cube.size));
    // the cubes in runs of twenty, then each level's blocks in runs of twenty
    // of the level below, until one block holds them all
    const auto gather = [&](std::uint32_t count, bool ofCubes, const auto& boxAt) {
        for (std::uint32_t first = 0; first < count; first += perBlock) {
            const std::uint32_t inBlock = std::min(perBlock, count - first);
            Block block{boxAt(first), first, inBlock, ofCubes};
            for (std::uint32_t i = first + 1; i < first + inBlock; ++i)
                block.box = unionOf(block.box, boxAt(i));
            blocks.push_back(block);
        }
    };
    gather(std::uint32_t(cubes.size()), true, [&](std::uint32_t i) { return boxOf(cubes[i]); });
    for (std::uint32_t levelFirst = 0; blocks.size() - levelFirst > 1;) {
        const std::uint32_t levelEnd = std::uint32_t(blocks.size());
        gather(levelEnd - levelFirst, false, [&](std::uint32_t i) { return blocks[levelFirst + i].box; });
        // the new blocks' runs count from the level's first block
        for (std::uint32_t b = levelEnd; b < blocks.size(); ++b)
            blocks[b].first += levelFirst;
        levelFirst = levelEnd;
    }
    return result;
}

Visibility makeVisibility(const CubeList& cubes, int depthBits, int subpixelBits, int strips)
{
    Visibility visibility;
    visibility.blocks = blocksOf(cubes);
    visibility.subpixelBits = subpixelBits;
    visibility.strips.resize(std::size_t(std::max(1, strips)));
    for (Strip& strip : visibility.strips) {
        strip.depth.depthBits = depthBits;
        strip.shown.reserve(cubes.size());
        strip.queue.reserve(cubes.size() + visibility.blocks.blocks.size());
    }
    visibility.shown.reserve(cubes.size());
    visibility.isShown.assign(cubes.size(), false);
    return visibility;
}

View spongeViewOf(const SceneFrame& frame, int subpixelBits)
{
    return viewOf(perspectiveMatrix(perspective), cameraMatrix(frame.angles), frame.picture, subpixelBits);
}

void startChoosing(Visibility& visibility, const View& view, const PixelBox& spongeBox)
{
    for (std::uint32_t cube : visibility.shown)
        visibility.isShown[cube] = false;
    visibility.shown.clear();
    // strips side by side, of whole columns, each in cells as the whole box's
    const int count = int(visibility.strips.size());
    const int cellSize = cellSizeFor(spongeBox);
    for (int k = 0; k < count; ++k) {
        Strip& strip = visibility.strips[std::size_t(k)];
        const int left = spongeBox.width * k / count, right = spongeBox.width * (k + 1) / count;
        strip.box = {spongeBox.x + left, spongeBox.y, right - left, spongeBox.height};
        strip.shown.clear();
        strip.gathered = 0;
        strip.queue.clear();
        strip.blocksLookedAt = strip.cubesLookedAt = strip.occluders = 0;
        startDepthBound(strip.depth, strip.box, cellSize);
        if (!visibility.blocks.blocks.empty()) {
            const std::uint32_t all = std::uint32_t(visibility.blocks.blocks.size() - 1);
            enqueue(strip, view, visibility.blocks.blocks[all].box, all, false);
        }
    }
}

bool chooseUpTo(Strip& strip, const Blocks& blocks, const CubeList& cubes, const View& view, std::size_t count)
{
    while (!strip.queue.empty() && strip.shown.size() < count) {
        const Strip::Queued next = takeNearest(strip);
        if (next.isCube)
            lookAtCube(strip, cubes, view, next.index);
        else
            lookAtBlock(strip, blocks, cubes, view, next.index);
    }
    return !strip.queue.empty();
}

void gatherShown(Visibility& visibility, Strip& strip)
{
    for (; strip.gathered < strip.shown.size(); ++strip.gathered) {
        const std::uint32_t cube = strip.shown[strip.gathered];
        if (!visibility.isShown[cube]) {
            visibility.isShown[cube] = true;
            visibility.shown.push_back(cube);
        }
    }
}

void gatherShown(Visibility& visibility)
{
    for (Strip& strip : visibility.strips)
        gatherShown(visibility, strip);
}

void chooseShownCubes(Visibility& visibility, const CubeList& cubes, const View& view, const PixelBox& spongeBox)
{
    startChoosing(visibility, view, spongeBox);
    for (Strip& strip : visibility.strips)
        chooseUpTo(strip, visibility.blocks, cubes, view, cubes.size());
    gatherShown(visibility);
}
