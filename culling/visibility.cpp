// The cubes that can show, found front to back with the cores found so far as occluders.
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
// The depth bound stands for drawn cores only. It is lowered by the core of a
// cube found to show, which will be drawn; only at cells where that core
// surely makes a fragment at every pixel centre; and only to a depth no
// nearer than the GL can write there (footprint.cpp says why both hold). So
// at every pixel D is no farther than the bound. A cube is left out only when
// every cell that its fragments can reach holds a bound two steps of the depth
// buffer nearer than the nearest of them (depth_bound.cpp), and a block only
// when that holds of a bound on all its cubes' fragments. The bound only
// falls as more cores are found, so what it hid when a cube was looked at it
// still hides when all are drawn.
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

bool fartherFirst(const Strip::Waiting& a, const Strip::Waiting& b)
{
    return a.nearestW > b.nearestW;
}

void wait(Strip& strip, const View& view, const Box& box, std::uint32_t index, bool isCube)
{
    strip.waiting.push_back({leastW(view, box), index, isCube});
    std::push_heap(strip.waiting.begin(), strip.waiting.end(), fartherFirst);
}

Strip::Waiting nextNearest(Strip& strip)
{
    std::pop_heap(strip.waiting.begin(), strip.waiting.end(), fartherFirst);
    const Strip::Waiting next = strip.waiting.back();
    strip.waiting.pop_back();
    return next;
}

// A cube that may show is drawn, and its core joins the bound.
void lookAtCube(Strip& strip, const CubeList& cubes, const View& view, std::uint32_t index)
{
    ++strip.cubesLookedAt;
    const Cube& cube = cubes[index];
    if (hides(strip.depth, footprintOf(view, boxOf(cube))))
        return;
    strip.shown.push_back(index);
    Occluder core;
    if (occluderOf(view, coreBoxOf(cube), core)) {
        cover(strip.depth, core);
        ++strip.occluders;
    }
}

// A block that may show waits with its children.
void lookAtBlock(Strip& strip, const Blocks& blocks, const CubeList& cubes, const View& view, std::uint32_t index)
{
    ++strip.blocksLookedAt;
    const Block& block = blocks.blocks[index];
    if (hides(strip.depth, blockFootprintOf(view, block.box, blocks.edge)))
        return;
    for (std::uint32_t child = block.first; child < block.first + block.count; ++child)
        wait(strip, view, block.ofCubes ? boxOf(cubes[child]) : blocks.blocks[child].box, child, block.ofCubes);
}

} // namespace

Blocks blocksOf(const CubeList& cubes)
{
    Blocks result;
    std::vector<Block>& blocks = result.blocks;
    for (std::uint32_t first = 0; first < cubes.size(); first += perBlock) {
        const std::uint32_t count = std::min<std::uint32_t>(perBlock, std::uint32_t(cubes.size()) - first);
        Block block{boxOf(cubes[first]), first, count, true};
        for (std::uint32_t i = first; i < first + count; ++i) {
            block.box = unionOf(block.box, boxOf(cubes[i]));
            result.edge = std::max(result.edge, double(cubes[i].size));
        }
        blocks.push_back(block);
    }
    // each level gathers the one below, until one block holds them all
    std::uint32_t levelFirst = 0;
    while (blocks.size() - levelFirst > 1) {
        const std::uint32_t levelEnd = std::uint32_t(blocks.size());
        for (std::uint32_t first = levelFirst; first < levelEnd; first += perBlock) {
            const std::uint32_t count = std::min(perBlock, levelEnd - first);
            Block block{blocks[first].box, first, count, false};
            for (std::uint32_t i = first; i < first + count; ++i)
                block.box = unionOf(block.box, blocks[i].box);
            blocks.push_back(block);
        }
        levelFirst = levelEnd;
    }
    return result;
}

Visibility makeVisibility(const CubeList& cubes, int depthBits, int strips)
{
    Visibility visibility;
    visibility.blocks = blocksOf(cubes);
    visibility.strips.resize(std::size_t(std::max(1, strips)));
    for (Strip& strip : visibility.strips) {
        strip.depth.depthBits = depthBits;
        strip.shown.reserve(cubes.size());
        strip.waiting.reserve(cubes.size() + visibility.blocks.blocks.size());
    }
    visibility.shown.reserve(cubes.size());
    visibility.isShown.assign(cubes.size(), false);
    return visibility;
}

View spongeViewOf(const SceneFrame& frame)
{
    return viewOf(perspectiveMatrix(perspective), cameraMatrix(frame.angles), frame.picture);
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
        strip.waiting.clear();
        strip.blocksLookedAt = strip.cubesLookedAt = strip.occluders = 0;
        startDepthBound(strip.depth, strip.box, cellSize);
        if (!visibility.blocks.blocks.empty()) {
            const std::uint32_t all = std::uint32_t(visibility.blocks.blocks.size() - 1);
            wait(strip, view, visibility.blocks.blocks[all].box, all, false);
        }
    }
}

bool chooseUpTo(Strip& strip, const Blocks& blocks, const CubeList& cubes, const View& view, std::size_t count)
{
    while (!strip.waiting.empty() && strip.shown.size() < count) {
        const Strip::Waiting next = nextNearest(strip);
        if (next.isCube)
            lookAtCube(strip, cubes, view, next.index);
        else
            lookAtBlock(strip, blocks, cubes, view, next.index);
    }
    return !strip.waiting.empty();
}

void gatherShown(Visibility& visibility)
{
    for (Strip& strip : visibility.strips)
        for (; strip.gathered < strip.shown.size(); ++strip.gathered) {
            const std::uint32_t cube = strip.shown[strip.gathered];
            if (!visibility.isShown[cube]) {
                visibility.isShown[cube] = true;
                visibility.shown.push_back(cube);
            }
        }
}

void chooseShownCubes(Visibility& visibility, const CubeList& cubes, const View& view, const PixelBox& spongeBox)
{
    startChoosing(visibility, view, spongeBox);
    for (Strip& strip : visibility.strips)
        chooseUpTo(strip, visibility.blocks, cubes, view, cubes.size());
    gatherShown(visibility);
}
