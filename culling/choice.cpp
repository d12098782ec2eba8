// The cubes that can show, found nearest first with the cores found so far as occluders, a strip
// at a time; culling.h says why a cube left out changes no pixel.
#include "culling/choice.h"

#include "culling/benchmark_counts.h"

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
    if (!mayShow(strip.depth, footprintOf(view, boxOf(cube))))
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
    if (!mayShow(strip.depth, blockFootprintOf(view, block.box, blocks.edge)))
        return;
    for (std::uint32_t cube = block.firstCube; cube < block.firstCube + block.cubes; ++cube)
        enqueue(strip, view, boxOf(cubes[cube]), cube, true);
    for (std::uint32_t inner = block.firstBlock; inner < block.firstBlock + block.blocks; ++inner)
        enqueue(strip, view, blocks.blocks[inner].box, inner, false);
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
    const auto boxOver = [](std::uint32_t first, std::uint32_t count, const auto& boxAt) {
        Box box = boxAt(first);
        for (std::uint32_t i = first + 1; i < first + count; ++i)
            box = unionOf(box, boxAt(i));
        return box;
    };
    const auto cubeBox = [&](std::uint32_t i) { return boxOf(cubes[i]); };
    const auto blockBox = [&](std::uint32_t i) { return blocks[i].box; };
    const std::uint32_t cubeCount = std::uint32_t(cubes.size());
    for (std::uint32_t first = 0; first < cubeCount; first += perBlock) {
        Block block;
        block.firstCube = first;
        block.cubes = std::min(perBlock, cubeCount - first);
        block.box = boxOver(first, block.cubes, cubeBox);
        blocks.push_back(block);
    }
    for (std::uint32_t levelFirst = 0; blocks.size() - levelFirst > 1;) {
        const std::uint32_t levelEnd = std::uint32_t(blocks.size());
        for (std::uint32_t first = levelFirst; first < levelEnd; first += perBlock) {
            Block block;
            block.firstBlock = first;
            block.blocks = std::min(perBlock, levelEnd - first);
            block.box = boxOver(first, block.blocks, blockBox);
            blocks.push_back(block);
        }
        levelFirst = levelEnd;
    }
    return result;
}


Visibility::Visibility() : inside(std::make_unique<ChoiceInside>()) {}
Visibility::Visibility(Visibility&&) noexcept = default;
Visibility& Visibility::operator=(Visibility&&) noexcept = default;
Visibility::~Visibility() = default;

int choiceStripsFor(unsigned cores)
{
    // Up to 8: the benchmark's section 10 finds the longest of 8 strips a
    // quarter of one strip's choice at levels 3 and 4, for a fifth to a half
    // more processor time on all cores; 16 take a sixth of it, for a half to
    // all of it again. No answer, 0, is one core.
    return int(std::clamp(cores, 1u, 8u));
}

Visibility makeVisibility(const CubeList& cubes, int depthBits, int subpixelBits, int strips)
{
    Visibility visibility;
    ChoiceInside& inside = *visibility.inside;
    inside.blocks = blocksOf(cubes);
    visibility.subpixelBits = subpixelBits;
    inside.strips.resize(std::size_t(std::max(1, strips)));
    for (Strip& strip : inside.strips) {
        strip.depth.depthBits = depthBits;
        strip.shown.reserve(cubes.size());
        strip.queue.reserve(cubes.size() + inside.blocks.blocks.size());
    }
    if (inside.strips.size() > 1)
        inside.threads = std::make_unique<ChoiceThreads>(int(inside.strips.size()));
    visibility.shown.reserve(cubes.size());
    inside.isShown.assign(cubes.size(), false);
    return visibility;
}

View spongeViewOf(const SceneFrame& frame, int subpixelBits)
{
    return viewOf(perspectiveMatrix(perspective), cameraMatrix(frame.angles), frame.picture, subpixelBits);
}

void startChoosing(Visibility& visibility, const View& view, const PixelBox& spongeBox)
{
    ChoiceInside& inside = *visibility.inside;
    for (std::uint32_t cube : visibility.shown)
        inside.isShown[cube] = false;
    visibility.shown.clear();
    // strips side by side, of whole columns, each in cells as the whole box's
    const int count = int(inside.strips.size());
    const int cellSize = cellSizeFor(spongeBox);
    for (int k = 0; k < count; ++k) {
        Strip& strip = inside.strips[std::size_t(k)];
        const int left = spongeBox.width * k / count, right = spongeBox.width * (k + 1) / count;
        strip.box = {spongeBox.x + left, spongeBox.y, right - left, spongeBox.height};
        strip.shown.clear();
        strip.firstUngathered = 0;
        strip.queue.clear();
        strip.blocksLookedAt = strip.cubesLookedAt = strip.occluders = 0;
        startDepthBound(strip.depth, strip.box, cellSize);
        if (!inside.blocks.blocks.empty()) {
            const std::uint32_t all = std::uint32_t(inside.blocks.blocks.size() - 1);
            enqueue(strip, view, inside.blocks.blocks[all].box, all, false);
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
    std::vector<bool>& isShown = visibility.inside->isShown;
    for (; strip.firstUngathered < strip.shown.size(); ++strip.firstUngathered) {
        const std::uint32_t cube = strip.shown[strip.firstUngathered];
        if (!isShown[cube]) {
            isShown[cube] = true;
            visibility.shown.push_back(cube);
        }
    }
}

void chooseShownCubes(Visibility& visibility, const CubeList& cubes, const View& view, const PixelBox& spongeBox)
{
    chooseShownCubes(visibility, cubes, view, spongeBox, cubes.size(), [](std::size_t) {});
}

void chooseShownCubes(Visibility& visibility, const CubeList& cubes, const View& view, const PixelBox& spongeBox,
                      std::size_t step, const CubesFound& found)
{
    ChoiceInside& inside = *visibility.inside;
    startChoosing(visibility, view, spongeBox);
    // the strips after the first on their threads, until the wait below; the
    // blocks and the cubes stay as they are until then, read by all
    const Blocks& blocks = inside.blocks;
    if (inside.threads)
        inside.threads->chooseOtherStrips(inside.strips, blocks, cubes, view);
    // the first here, in steps, handing on the cubes each step finds
    Strip& own = inside.strips.front();
    for (bool more = true; more;) {
        const std::size_t first = visibility.shown.size();
        more = chooseUpTo(own, blocks, cubes, view, own.shown.size() + step);
        gatherShown(visibility, own);
        if (visibility.shown.size() > first)
            found(first);
    }
    // the others' cubes once they are done
    if (inside.threads)
        inside.threads->waitForOtherStrips();
    const std::size_t first = visibility.shown.size();
    for (std::size_t k = 1; k < inside.strips.size(); ++k)
        gatherShown(visibility, inside.strips[k]);
    if (visibility.shown.size() > first)
        found(first);
}

double choiceThreadsSeconds(const Visibility& visibility)
{
    return visibility.inside->threads ? visibility.inside->threads->processorSeconds() : 0.0;
}

ChoiceCounts countsOfTheLastChoice(const Visibility& visibility)
{
    ChoiceCounts counts;
    for (const Strip& strip : visibility.inside->strips) {
        counts.blocksLookedAt += strip.blocksLookedAt;
        counts.cubesLookedAt += strip.cubesLookedAt;
        counts.occluders += strip.occluders;
    }
    return counts;
}

int stripsOf(const Visibility& visibility)
{
    return int(visibility.inside->strips.size());
}

void startChoiceInTurn(Visibility& visibility, const View& view, const PixelBox& spongeBox)
{
    startChoosing(visibility, view, spongeBox);
}

void chooseStripInTurn(Visibility& visibility, const CubeList& cubes, const View& view, int strip)
{
    ChoiceInside& inside = *visibility.inside;
    chooseUpTo(inside.strips[std::size_t(strip)], inside.blocks, cubes, view, cubes.size());
}

void gatherStripsInTurn(Visibility& visibility)
{
    for (Strip& strip : visibility.inside->strips)
        gatherShown(visibility, strip);
}
