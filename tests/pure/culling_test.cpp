// Which cubes can show, as arithmetic without a GL: when the culling holds, blocks, where a box's
// fragments can land and how near, where a core surely lies and how far, the depth bound's cells,
// the choice itself, and its threads.
#include "culling/benchmark_counts.h"
#include "culling/choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>

namespace {

constexpr double step = 1.0 / 16777215.0; // one step of a 24-bit depth buffer

// A 90-degree view down -z from the origin, aspect 4:3, near 0.1 and far 100,
// into an 800 × 600 viewport, as gluPerspective and glViewport would set it.
View straightView()
{
    return viewOf(perspectiveMatrix({90.0, 4.0 / 3.0, 0.1, 100.0}), identityMatrix(), {0, 0, 800, 600}, 8);
}

// Window depth of a point at distance d in front of the eye in straightView.
double windowDepthAt(double d)
{
    const double n = 0.1, f = 100.0;
    return 0.5 + 0.5 * ((f + n) / (f - n) - 2 * f * n / ((f - n) * d));
}

// Window column of eye-space (x, -d) and row of (y, -d) in straightView.
double straightColumn(double x, double d)
{
    return 400.0 + 300.0 * x / d;
}
double straightRow(double y, double d)
{
    return 300.0 + 300.0 * y / d;
}

Box boxAround(double x, double y, double z, double hx, double hy, double hz)
{
    return {{float(x - hx), float(y - hy), float(z - hz)}, {float(x + hx), float(y + hy), float(z + hz)}};
}

TEST(Blocks, EachLevelGathersTwentyOfTheOneBelowAndBoxesThem)
{
    const CubeList cubes = spongeOfLevel(3);
    const Blocks tree = blocksOf(cubes);
    ASSERT_EQ(tree.blocks.size(), 400u + 20u + 1u);
    EXPECT_NEAR(tree.edge, 1.0 / 27.0, 1e-7);
    std::size_t nextCube = 0, nextBlock = 0;
    const auto expectInside = [](const Box& inner, const Box& outer) {
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(inner.lo[axis], outer.lo[axis]);
            EXPECT_LE(inner.hi[axis], outer.hi[axis]);
        }
    };
    for (const Block& block : tree.blocks) {
        EXPECT_TRUE((block.cubes == 0) != (block.blocks == 0)) << "cubes or blocks, never both";
        if (block.cubes > 0) {
            EXPECT_EQ(block.firstCube, nextCube) << "the runs follow on, in order";
            nextCube += block.cubes;
        } else {
            EXPECT_EQ(block.firstBlock, nextBlock) << "the runs follow on, in order";
            nextBlock += block.blocks;
        }
        for (std::uint32_t i = block.firstCube; i < block.firstCube + block.cubes; ++i)
            expectInside(boxOf(cubes[i]), block.box);
        for (std::uint32_t i = block.firstBlock; i < block.firstBlock + block.blocks; ++i)
            expectInside(tree.blocks[i].box, block.box);
    }
    EXPECT_EQ(nextCube, cubes.size());
    EXPECT_EQ(nextBlock, tree.blocks.size() - 1) << "every block but the last belongs to one above";
    // a level-2 block is the box of one cube of the second subdivision
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(tree.blocks[0].box.hi[axis] - tree.blocks[0].box.lo[axis], 1.0 / 9.0, 1e-6);

    const Blocks ragged = blocksOf(CubeList(45, Cube{0, 0, 0, 1}));
    ASSERT_EQ(ragged.blocks.size(), 4u);
    EXPECT_EQ(ragged.blocks[2].cubes, 5u);
    EXPECT_EQ(ragged.blocks[3].blocks, 3u);
    EXPECT_TRUE(blocksOf({}).blocks.empty());
}

TEST(Footprint, BoxesOutOfTheViewHaveNone)
{
    const struct {
        const char* where;
        Box box;
    } cases[] = {
        {"behind the eye", boxAround(0, 0, 2, 0.5, 0.5, 0.5)},
        {"far to the left", boxAround(-10, 0, -2, 0.5, 0.5, 0.5)},
        {"far above", boxAround(0, 10, -2, 0.5, 0.5, 0.5)},
        {"beyond the far plane", boxAround(0, 0, -200, 0.5, 0.5, 0.5)},
        {"between the eye and the near plane", boxAround(0, 0, -0.05, 0.01, 0.01, 0.01)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(footprintOf(straightView(), c.box).sight, Sight::outOfView) << c.where;
}

// A view from the origin turned to look straight at `centre`.
View viewTowards(const double centre[3])
{
    const double length = std::sqrt(centre[0] * centre[0] + centre[1] * centre[1] + centre[2] * centre[2]);
    const double d[3] = {centre[0] / length, centre[1] / length, centre[2] / length};
    // the turn that takes d to -z: about d x -z, by the angle between them
    double axis[3] = {-d[1], d[0], 0.0};
    double degrees = std::acos(std::clamp(-d[2], -1.0, 1.0)) * 180.0 / M_PI;
    if (std::hypot(axis[0], axis[1]) < 1e-9)
        axis[1] = 1.0; // along z already: no turn, or half a turn about y
    const Matrix turn = rotationMatrix(float(degrees), float(axis[0]), float(axis[1]), float(axis[2]));
    return viewOf(perspectiveMatrix({90.0, 4.0 / 3.0, 0.1, 100.0}), turn, {0, 0, 800, 600}, 8);
}

// Corner c of a box: x from bit 0, y from bit 1, z from bit 2, at its window position.
void windowCorner(const View& view, const Box& box, int c, double& x, double& y)
{
    const double p[4] = {(c & 1) ? box.hi[0] : box.lo[0], (c & 2) ? box.hi[1] : box.lo[1],
                         (c & 4) ? box.hi[2] : box.lo[2], 1.0};
    double clip[4] = {};
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 4; ++k)
            clip[row] += view.clipFromObject[4 * k + row] * p[k];
    x = view.viewport[0] + (clip[0] / clip[3] + 1.0) / 2.0 * view.viewport[2];
    y = view.viewport[1] + (clip[1] / clip[3] + 1.0) / 2.0 * view.viewport[3];
}

// From every place around a box, outside it, below, between or above its two
// faces across each axis, the hull is the box's own outline: corners of the
// box, each once, four seen face on and six otherwise, counter-clockwise, with
// every corner of the box on or inside it.
TEST(Footprint, TheHullIsTheBoxsOutlineFromEveryPlaceAroundIt)
{
    for (int place = 0; place < 27; ++place) {
        const int side[3] = {place % 3 - 1, place / 3 % 3 - 1, place / 9 - 1};
        if (side[0] == 0 && side[1] == 0 && side[2] == 0)
            continue; // inside
        // the eye at the origin, three away from the box's centre on each axis it stands beside
        const double centre[3] = {-3.0 * side[0], -3.0 * side[1], -3.0 * side[2]};
        const Box box = boxAround(centre[0], centre[1], centre[2], 1.0, 1.0, 1.0);
        const View view = viewTowards(centre);
        const Footprint footprint = footprintOf(view, box);
        const std::string where =
            "eye at " + std::to_string(side[0]) + "," + std::to_string(side[1]) + "," + std::to_string(side[2]);
        ASSERT_EQ(footprint.sight, Sight::bounded) << where;
        const int facesOn = (side[0] != 0) + (side[1] != 0) + (side[2] != 0);
        ASSERT_EQ(footprint.hullCorners, facesOn == 1 ? 4 : 6) << where;

        double x[8], y[8];
        for (int c = 0; c < 8; ++c)
            windowCorner(view, box, c, x[c], y[c]);
        bool used[8] = {};
        for (int i = 0; i < footprint.hullCorners; ++i) {
            int found = -1;
            for (int c = 0; c < 8; ++c)
                if (std::abs(footprint.hullX[i] - x[c]) < 1e-6 && std::abs(footprint.hullY[i] - y[c]) < 1e-6)
                    found = c;
            ASSERT_GE(found, 0) << where << ": hull corner " << i << " is no corner of the box";
            EXPECT_FALSE(used[found]) << where << ": corner " << found << " twice";
            used[found] = true;
        }
        for (int i = 0; i < footprint.hullCorners; ++i) {
            const int j = (i + 1) % footprint.hullCorners;
            const double ex = footprint.hullX[j] - footprint.hullX[i], ey = footprint.hullY[j] - footprint.hullY[i];
            for (int c = 0; c < 8; ++c)
                EXPECT_GE(ex * (y[c] - footprint.hullY[i]) - ey * (x[c] - footprint.hullX[i]), -1e-6)
                    << where << ": corner " << c << " outside the hull's side " << i;
        }
    }
}

TEST(Footprint, BoxReachingTheNearPlaneHasNoDepthBound)
{
    const Footprint footprint = footprintOf(straightView(), boxAround(0, 0, -0.5, 0.2, 0.2, 0.45));
    EXPECT_EQ(footprint.sight, Sight::unbounded);
    Occluder occluder;
    EXPECT_FALSE(occluderOf(straightView(), boxAround(0, 0, -0.5, 0.2, 0.2, 0.45), occluder));
}

// A box seen head on: its rectangle holds its projection and two pixels more
// on each side, and its depth bound lies in front of its front face, by the
// slope its receding edges may carry beyond their near ends: a small part of
// its own depth.
TEST(Footprint, BoxAheadCoversItsProjectionAndBoundsItsFrontFace)
{
    const double d = 2.0; // front face at 2, back face at 3
    const Footprint footprint = footprintOf(straightView(), boxAround(0.2, -0.1, -2.5, 0.5, 0.5, 0.5));
    ASSERT_EQ(footprint.sight, Sight::bounded);
    EXPECT_LE(footprint.left, straightColumn(-0.3, d) - 2.0);
    EXPECT_GE(footprint.right, straightColumn(0.7, d) + 2.0 - 1.0);
    EXPECT_LE(footprint.bottom, straightRow(-0.6, d) - 2.0);
    EXPECT_GE(footprint.top, straightRow(0.4, d) + 2.0 - 1.0);
    // no wider than the reach and a pixel of rounding
    EXPECT_GE(footprint.left, straightColumn(-0.3, d) - 4.0);
    EXPECT_LE(footprint.right, straightColumn(0.7, d) + 4.0);
    EXPECT_LE(footprint.nearest, windowDepthAt(d));
    EXPECT_GT(footprint.nearest, windowDepthAt(d) - 0.2 * (windowDepthAt(d + 1.0) - windowDepthAt(d)));
}

// An edge seen nearly end on spans a long way in depth over a pixel or two of
// screen; a line fragment just beyond its near end carries the slope on, so
// the bound drops well in front of the box's nearest corner.
TEST(Footprint, EdgeSeenEndOnPullsTheBoundTowardsTheEye)
{
    // a rod along z whose near end is 0.5 ahead, seen from just off its axis
    const Box rod = boxAround(0.001, 0.001, -1.5, 0.0004, 0.0004, 1.0);
    const Footprint footprint = footprintOf(straightView(), rod);
    ASSERT_EQ(footprint.sight, Sight::bounded);
    EXPECT_LT(footprint.nearest, windowDepthAt(0.5) - 0.01);

    // a slab across the view, none of its edges end on, keeps its bound near its front face
    const Box across = boxAround(0.0, 0.0, -0.5, 1.0, 0.0004, 0.1);
    EXPECT_GT(footprintOf(straightView(), across).nearest,
              windowDepthAt(0.4) - 0.2 * (windowDepthAt(0.6) - windowDepthAt(0.4)));
}

// A block's bound holds for the edges of every cube inside it, whatever their
// slope: it is never nearer than a cube's own, and never wider. The views are
// random, the eye among the sponge's cubes as the demo places it and beyond.
TEST(Footprint, ABlocksBoundHoldsEachOfItsCubes)
{
    const CubeList cubes = spongeOfLevel(3);
    const Blocks tree = blocksOf(cubes);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> angle(0.0f, 360.0f);
    int compared = 0, unbounded = 0;
    for (int view = 0; view < 40; ++view) {
        const CameraAngles angles{angle(random), angle(random), angle(random)};
        const View v = viewOf(perspectiveMatrix(perspective), cameraMatrix(angles), {0, 0, 800, 600}, 8);
        for (std::size_t b = 0; b < 400; b += 7) {
            const Block& block = tree.blocks[b];
            const Footprint whole = blockFootprintOf(v, block.box, tree.edge);
            if (whole.sight == Sight::outOfView)
                continue;
            if (whole.sight == Sight::unbounded) {
                ++unbounded;
                continue;
            }
            for (std::uint32_t i = block.firstCube; i < block.firstCube + block.cubes; ++i) {
                const Footprint one = footprintOf(v, boxOf(cubes[i]));
                if (one.sight != Sight::bounded)
                    continue;
                ++compared;
                ASSERT_LE(whole.nearest, one.nearest) << "view " << view << ", block " << b << ", cube " << i;
                ASSERT_TRUE(whole.left <= one.left && whole.right >= one.right && whole.bottom <= one.bottom &&
                            whole.top >= one.top)
                    << "view " << view << ", block " << b << ", cube " << i;
            }
        }
    }
    EXPECT_GT(compared, 5000);
    EXPECT_EQ(unbounded, 0) << "the demo's eye stays clear of every block's near plane";

    // the eye on the line of an edge inside the block: no bound short of the eye
    const Box block = boxAround(0.0, 0.0, -2.0, 0.5, 0.5, 0.5);
    EXPECT_EQ(blockFootprintOf(straightView(), block, 0.25).nearest, -std::numeric_limits<double>::infinity());
}

// A cube seen head on: its core's front face is the whole of its projection,
// every centre more than the corners' slack inside it is claimed, and the
// planes bound the face's depth from behind, by little.
TEST(Occluder, AHeadOnCoreClaimsItsFaceAtItsDepth)
{
    const Box core = boxAround(0.0, 0.0, -2.5, 0.5, 0.5, 0.5);
    Occluder occluder;
    ASSERT_TRUE(occluderOf(straightView(), core, occluder));
    ASSERT_EQ(occluder.planes, 1) << "only the front face is turned to the eye";
    ASSERT_EQ(occluder.edges, 4);
    const auto claims = [&](double x, double y) {
        for (int e = 0; e < occluder.edges; ++e)
            if (occluder.nx[e] * x + occluder.ny[e] * y < occluder.k[e])
                return false;
        return true;
    };
    const double left = straightColumn(-0.5, 2.0), right = straightColumn(0.5, 2.0);
    const double bottom = straightRow(-0.5, 2.0), top = straightRow(0.5, 2.0);
    EXPECT_TRUE(claims(left + 0.1, bottom + 0.1)) << "just inside a corner";
    EXPECT_TRUE(claims(right - 0.1, top - 0.1));
    EXPECT_FALSE(claims(left - 0.001, 300.0)) << "just outside the left edge";
    // the view's GL places corners on a grid of 1/256 pixel: within √2/256 of where they belong
    EXPECT_FALSE(claims(left + 0.005, 300.0)) << "inside the edge by less than the GL may move it";
    EXPECT_TRUE(claims(left + 0.01, 300.0)) << "inside by more, and by more than its clip coordinates may err";
    // on a grid of 1/16, as far as 0.088
    Occluder coarse;
    ASSERT_TRUE(occluderOf(viewOf(perspectiveMatrix({90.0, 4.0 / 3.0, 0.1, 100.0}), identityMatrix(), {0, 0, 800, 600}, 4),
                           core, coarse));
    EXPECT_GT(coarse.k[0] - occluder.k[0], 0.08) << "a coarser grid claims less";
    const double farthest = occluder.a[0] * 400.0 + occluder.b[0] * 300.0 + occluder.c[0];
    EXPECT_GE(farthest, windowDepthAt(2.0));
    EXPECT_LT(farthest, windowDepthAt(2.0) + 1e-5);
    EXPECT_LE(occluder.nearest, windowDepthAt(2.0));
}

// A face seen exactly edge on may or may not be kept by the GL: no claim is made.
TEST(Occluder, ACoreWithAFaceEdgeOnIsRefused)
{
    Occluder occluder;
    EXPECT_FALSE(occluderOf(straightView(), boxAround(0.5, 0.0, -2.5, 0.5, 0.5, 0.5), occluder));
    EXPECT_TRUE(occluderOf(straightView(), boxAround(0.6, 0.0, -2.5, 0.5, 0.5, 0.5), occluder));
}

// A square [x0, x1] x [y0, y1] (window coordinates) that an occluder claims
// at a depth `depth` throughout.
struct Square {
    double x0, y0, x1, y1, depth;
};

// A depth bound over a box at (100, 200), 30 cells high and as wide as makes
// its cells `cellSize` pixels, with the squares covered one after the other.
DepthBound boundWithSquares(int cellSize, std::initializer_list<Square> squares)
{
    DepthBound bound;
    const PixelBox box{100, 200, 800 * cellSize, 30 * cellSize};
    startDepthBound(bound, box, cellSizeFor(box));
    EXPECT_EQ(bound.cellSize, cellSize);
    for (const Square& s : squares) {
        Occluder square;
        square.edges = 4;
        const double nx[4] = {1, 0, -1, 0}, ny[4] = {0, 1, 0, -1}, k[4] = {s.x0, s.y0, -s.x1, -s.y1};
        for (int e = 0; e < 4; ++e) {
            square.nx[e] = nx[e];
            square.ny[e] = ny[e];
            square.k[e] = k[e];
        }
        square.left = s.x0;
        square.right = s.x1;
        square.bottom = s.y0;
        square.top = s.y1;
        square.planes = 1;
        square.c[0] = s.depth;
        square.nearest = s.depth;
        cover(bound, square);
    }
    return bound;
}

DepthBound boundWithSquare(int cellSize, double x0, double y0, double x1, double y1, double depth)
{
    return boundWithSquares(cellSize, {{x0, y0, x1, y1, depth}});
}


// A cell is lowered only where the occluder claims every pixel centre in it,
// and never below the occluder's depth.
TEST(DepthBound, OnlyCellsWhollyClaimedComeNearer)
{
    const float nothing = std::numeric_limits<float>::infinity();
    const struct {
        int cellSize;
        double x0, x1; // the square's columns; its rows are 210 to 220
        int firstColumn, lastColumn; // the cells lowered
    } cases[] = {
        {1, 110.5, 120.5, 10, 20},  // pixel centres on the edges are claimed
        {1, 110.6, 120.4, 11, 19},  // just inside them, not
        {3, 110.5, 130.5, 4, 9},    // cells 3 wide: 109-111 holds 109.5, outside; 130-132 too
        {3, 109.5, 132.5, 3, 10},   // their centres 109.5 and 132.5 on the edges
    };
    for (const auto& c : cases) {
        const DepthBound bound = boundWithSquare(c.cellSize, c.x0, 200.0 + 10.5, c.x1, 200.0 + 20.5, 0.5);
        const std::string which = "cells of " + std::to_string(c.cellSize) + ", from " + std::to_string(c.x0);
        const int row = 12 / c.cellSize; // a cell row well inside
        for (int column = 0; column < bound.columns; ++column) {
            const bool lowered = column >= c.firstColumn && column <= c.lastColumn;
            if (lowered) {
                EXPECT_GE(boundAt(bound, column, row), 0.5f) << which << ", column " << column;
                EXPECT_LT(boundAt(bound, column, row), 0.5f + 1e-6f) << which << ", column " << column;
            } else {
                EXPECT_EQ(boundAt(bound, column, row), nothing) << which << ", column " << column;
            }
        }
    }
}

// A footprint whose projection runs through the centres of the pixels
// [left, right] x [bottom, top], with nothing nearer than `nearest`.
Footprint footprintAt(int left, int bottom, int right, int top, double nearest)
{
    Footprint footprint;
    footprint.sight = Sight::bounded;
    footprint.left = left;
    footprint.bottom = bottom;
    footprint.right = right;
    footprint.top = top;
    footprint.nearest = nearest;
    const double x[4] = {left + 0.5, right + 0.5, right + 0.5, left + 0.5};
    const double y[4] = {bottom + 0.5, bottom + 0.5, top + 0.5, top + 0.5};
    footprint.hullCorners = 4;
    for (int c = 0; c < 4; ++c) {
        footprint.hullX[c] = x[c];
        footprint.hullY[c] = y[c];
    }
    return footprint;
}

TEST(DepthBound, OnlyACellFartherThanTheBoundInsideTheFootprintLetsItShow)
{
    const double held = 0.9;
    const DepthBound whole = boundWithSquare(1, 100.5, 200.5, 139.5, 229.5, held);
    const double kept = boundAt(whole, 0, 0); // the depth, a little farther for its rounding
    EXPECT_TRUE(hides(whole, footprintAt(110, 205, 125, 220, kept + 2.5 * step)))
        << "every cell holds a depth two steps and more in front";
    EXPECT_FALSE(hides(whole, footprintAt(110, 205, 125, 220, kept + 1.5 * step)))
        << "a stored depth only one step in front may be passed after rounding";

    const Footprint footprint = footprintAt(110, 205, 125, 220, kept + 2.5 * step);
    // the square leaves its last column or row bare: only a bare cell inside the footprint counts
    const struct {
        const char* what;
        double x1, y1;
        bool hidden;
    } bare[] = {
        {"the footprint's last column bare", 124.5, 229.5, false},
        {"bare just right of it", 125.5, 229.5, true},
        {"the footprint's top row bare", 139.5, 219.5, false},
        {"bare just above it", 139.5, 220.5, true},
    };
    for (const auto& b : bare)
        EXPECT_EQ(hides(boundWithSquare(1, 100.5, 200.5, b.x1, b.y1, held), footprint), b.hidden)
            << b.what;
}

// A box seen corner on projects to a diamond in its rectangle: a bare cell in
// the rectangle's corner, beyond the diamond by more than the reach, does not
// let it show; one within reach of the diamond's edge does.
TEST(DepthBound, OnlyCellsWithinReachOfTheProjectionCount)
{
    Footprint diamond = footprintAt(110, 200, 130, 220, 0.9 + 3.0 * step);
    const double x[4] = {120.5, 130.5, 120.5, 110.5}, y[4] = {200.5, 210.5, 220.5, 210.5};
    for (int c = 0; c < 4; ++c) {
        diamond.hullX[c] = x[c];
        diamond.hullY[c] = y[c];
    }
    diamond.reach = 2.0;
    // two squares cover all of [100, 139] x [200, 229] but the columns right of x1 in the rows from y0 up
    const auto barePastAbove = [&](double x1, double y0) {
        const DepthBound bound =
            boundWithSquares(1, {{100.5, 200.5, 139.5, y0 - 1.0, 0.8}, {100.5, y0, x1, 229.5, 0.8}});
        return hides(bound, diamond);
    };
    EXPECT_TRUE(barePastAbove(128.5, 218.5)) << "the rectangle's corner, 3.5 pixels beyond the diamond's edge";
    EXPECT_FALSE(barePastAbove(125.5, 215.5)) << "beside the diamond's edge, within reach";
}

TEST(DepthBound, FootprintsOutsideTheBoxOrWithoutABound)
{
    const DepthBound bound = boundWithSquare(1, 100.5, 200.5, 139.5, 229.5, 0.0);
    EXPECT_TRUE(hides(bound, footprintAt(0, 0, 99, 500, 0.5))) << "left of the box, scissored away";
    EXPECT_TRUE(hides(bound, footprintAt(100, 230, 140, 500, 0.5))) << "above it";
    EXPECT_TRUE(mayShow(bound, footprintAt(100, 200, 140, 230, 0.5))) << "in the box, behind nothing";
    EXPECT_TRUE(mayShow(bound, Footprint{})) << "a footprint never filled in, or with no bound";
    Footprint outOfView = footprintAt(100, 200, 140, 230, 0.5);
    outOfView.sight = Sight::outOfView;
    EXPECT_FALSE(mayShow(bound, outOfView));
}

// A wall of cubes straight ahead, and cubes behind it: one hidden, one seen
// past the wall's end, and none of the wall's own left out.
TEST(Choice, AWallHidesWhatIsBehindItAndNothingElse)
{
    CubeList cubes;
    for (int i = -6; i <= 6; ++i)
        for (int j = -6; j <= 6; ++j)
            cubes.push_back({i * 0.1f, j * 0.1f, -1.0f, 0.1f});
    const std::size_t wall = cubes.size();
    cubes.push_back({0.0f, 0.0f, -1.5f, 0.1f}); // behind the middle of the wall
    cubes.push_back({1.5f, 0.0f, -1.5f, 0.1f}); // beside it
    Visibility visibility = makeVisibility(cubes, 24, 8);
    chooseShownCubes(visibility, cubes, straightView(), {0, 0, 800, 600});
    std::vector<bool> shown(cubes.size(), false);
    for (std::uint32_t cube : visibility.shown) {
        EXPECT_FALSE(shown[cube]) << "cube " << cube << " chosen twice";
        shown[cube] = true;
    }
    int wallShown = 0;
    for (std::size_t i = 0; i < wall; ++i)
        wallShown += shown[i];
    EXPECT_EQ(wallShown, int(wall)) << "every cube of the wall is in view, in front";
    EXPECT_FALSE(shown[wall]) << "the cube behind the wall";
    EXPECT_TRUE(shown[wall + 1]) << "the cube beside it";
}

// Drawings of no pixels and of one or two: a sponge box with no cells covers
// and reads nothing, and leaves every cube out; one of a pixel or a few
// keeps some. (Run under the sanitizers, a read out of range shows.)
TEST(Choice, ABoxOfNoPixelsOrFewChoosesWithinIt)
{
    const CubeList cubes = spongeOfLevel(demoLevel);
    const struct {
        int width, height;
        bool someShown;
    } sizes[] = {{0, 0, false}, {1, 0, false}, {0, 3, false}, {1, 1, true}, {2, 3, true}};
    for (const auto& size : sizes)
        for (int strips : {1, 2}) {
            Visibility visibility = makeVisibility(cubes, 24, 8, strips);
            const SceneFrame frame = composeFrame({10.0f, 20.0f, 30.0f}, makeScroller(""), size.width, size.height);
            chooseShownCubes(visibility, cubes, spongeViewOf(frame, 8), frame.spongeBox);
            const std::string what = std::to_string(size.width) + " x " + std::to_string(size.height) + " in " +
                                     std::to_string(strips) + " strips";
            EXPECT_EQ(!visibility.shown.empty(), size.someShown) << what;
        }
}

// What the choice's own threads spend, which a host adds to its drawing
// thread's to weigh a frame: nothing without threads, and more with each choice.
TEST(Choice, TheThreadsCountTheProcessorTheySpend)
{
    const CubeList cubes = spongeOfLevel(demoLevel);
    const SceneFrame frame = composeFrame({10.0f, 20.0f, 30.0f}, makeScroller(""), 800, 600);
    for (int strips : {1, 2}) {
        Visibility visibility = makeVisibility(cubes, 24, 8, strips);
        double spent = choiceThreadsSeconds(visibility);
        EXPECT_EQ(spent, 0.0) << strips << " strips, before any choice";
        for (int choice = 0; choice < 3; ++choice) {
            chooseShownCubes(visibility, cubes, spongeViewOf(frame, 8), frame.spongeBox);
            const double now = choiceThreadsSeconds(visibility);
            if (strips == 1)
                EXPECT_EQ(now, 0.0) << "no threads";
            else
                EXPECT_GT(now, spent) << "choice " << choice;
            spent = now;
        }
    }
}

// The threads choose each strip as one thread choosing the strips in turn, in
// any order, would, as the benchmark does to time them apart: the same cubes,
// however many strips there are.
TEST(Choice, TheThreadsChooseEachStripAsOneThreadWould)
{
    const CubeList cubes = spongeOfLevel(demoLevel);
    const SceneFrame frame = composeFrame({10.0f, 20.0f, 30.0f}, makeScroller(""), 800, 600);
    const View view = spongeViewOf(frame, 8);
    for (int strips : {2, 3, 4, 8}) {
        Visibility threaded = makeVisibility(cubes, 24, 8, strips);
        chooseShownCubes(threaded, cubes, view, frame.spongeBox);

        Visibility inTurn = makeVisibility(cubes, 24, 8, strips);
        startChoiceInTurn(inTurn, view, frame.spongeBox);
        for (int strip = stripsOf(inTurn) - 1; strip >= 0; --strip)
            chooseStripInTurn(inTurn, cubes, view, strip);
        gatherStripsInTurn(inTurn);
        std::vector<std::uint32_t> a = threaded.shown, b = inTurn.shown;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b) << strips << " strips";
        EXPECT_GT(a.size(), 100u) << strips << " strips: the view shows a good part of the sponge";
    }
}

// A strip a core, the first on the calling thread, up to the eight past
// which more stop paying; a machine that cannot tell its cores has one.
TEST(Choice, AStripACoreUpToEight)
{
    const struct {
        unsigned cores;
        int strips;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {8, 8}, {9, 8}, {64, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(choiceStripsFor(c.cores), c.strips) << c.cores << " cores";
}

// Calling the threads out of turn ends the program, saying why, rather than
// racing with them.
TEST(ChoiceThreadsDeathTest, ABreachOfTheirContractEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const CubeList cubes = spongeOfLevel(1);
    const Blocks blocks = blocksOf(cubes);
    const SceneFrame frame = composeFrame({10.0f, 20.0f, 30.0f}, makeScroller(""), 800, 600);
    const View view = spongeViewOf(frame, 8);
    EXPECT_DEATH(
        {
            ChoiceThreads threads(2);
            threads.waitForOtherStrips();
        },
        "a wait with no choice asked for");
    EXPECT_DEATH(
        {
            Visibility visibility = makeVisibility(cubes, 24, 8, 2);
            startChoosing(visibility, view, frame.spongeBox);
            ChoiceThreads& threads = *visibility.inside->threads;
            threads.chooseOtherStrips(visibility.inside->strips, blocks, cubes, view);
            threads.chooseOtherStrips(visibility.inside->strips, blocks, cubes, view);
        },
        "a choice asked for before the last one was waited for");
    EXPECT_DEATH(
        {
            Visibility visibility = makeVisibility(cubes, 24, 8, 3);
            startChoosing(visibility, view, frame.spongeBox);
            ChoiceThreads threads(2);
            threads.chooseOtherStrips(visibility.inside->strips, blocks, cubes, view);
        },
        "another number of strips");
}

// The culling holds only on a GL that answers as it assumes; on any other
// each renderer draws every cube, as the single list does.
TEST(CullingHolds, OnlyOnAGlThatAnswersAsTheCullingAssumes)
{
    const struct {
        const char* gl;
        GlAnswers answers;
        bool holds;
    } cases[] = {
        {"llvmpipe's", {24, 8, true}, true},
        {"a 16-bit depth buffer on a grid of sixteenths", {16, 4, true}, true},
        {"no depth buffer for the cores to hide lines in", {0, 8, true}, false},
        {"a grid of eighths of a pixel", {24, 3, true}, false},
        {"corners on whole pixels", {24, 0, true}, false},
        {"a camera built otherwise than the scene's", {24, 8, false}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cullingHolds(c.answers), c.holds) << c.gl;
}

// A GL's matrix agrees with the scene's where each entry stands within 16
// float steps of the scene's largest entry: the camera's turns at any angles,
// and the perspective, whose entries differ in size the most. (An entry of 1
// or more rounds a change to whole steps of 2: 15 and 18 stay either side.)
TEST(CullingHolds, AGlsMatrixAgreesWithinSixteenStepsOfItsLargestEntry)
{
    const Matrix scenes[] = {cameraMatrix({10.0f, 200.0f, 300.0f}), cameraMatrix({0.0f, 0.0f, 0.0f}),
                             perspectiveMatrix(perspective)};
    const struct {
        int entry;
        double steps; // of the largest entry
        bool agrees;
    } changes[] = {{0, 0.0, true}, {0, 15.0, true}, {0, -15.0, true}, {0, 18.0, false},
                   {5, -18.0, false}, {14, 15.0, true}, {14, 18.0, false}};
    for (const Matrix& scene : scenes) {
        double largest = 0.0;
        for (float entry : scene.m)
            largest = std::max(largest, std::abs(double(entry)));
        for (const auto& change : changes) {
            Matrix gl = scene;
            gl.m[change.entry] = float(gl.m[change.entry] + change.steps * std::ldexp(largest, -24));
            EXPECT_EQ(agreesWithTheScene(gl, scene), change.agrees)
                << "entry " << change.entry << " moved by " << change.steps << " steps of " << largest;
        }
    }
}

} // namespace
