// The culling's arithmetic without a GL: blocks, where a box's fragments can land and how near, and the test against a depth image.
#include "fixed_function/cull.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A 90-degree view down -z from the origin, aspect 4:3, near 0.1 and far 100,
// into an 800 × 600 viewport, as gluPerspective and glViewport would set it.
View straightView()
{
    const double n = 0.1, f = 100.0;
    const double projection[16] = {0.75, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const int viewport[4] = {0, 0, 800, 600};
    return viewOf(projection, identity, viewport);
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
    return 400.0 + 400.0 * 0.75 * x / d;
}
double straightRow(double y, double d)
{
    return 300.0 + 300.0 * y / d;
}

Box boxAround(double x, double y, double z, double hx, double hy, double hz)
{
    return {{float(x - hx), float(y - hy), float(z - hz)}, {float(x + hx), float(y + hy), float(z + hz)}};
}

TEST(Blocks, EveryCubeLiesInItsBlockAndTheRunsCoverTheList)
{
    const CubeList cubes = levelThreeSponge();
    const std::vector<Block> blocks = blocksOf(cubes, 20);
    ASSERT_EQ(blocks.size(), 400u);
    std::size_t next = 0;
    for (const Block& block : blocks) {
        EXPECT_EQ(block.first, next);
        next += block.count;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(block.box.hi[axis] - block.box.lo[axis], 1.0 / 9.0, 1e-6);
        for (std::size_t i = block.first; i < block.first + block.count; ++i) {
            const Box cube = boxOf(cubes[i]);
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_GE(cube.lo[axis], block.box.lo[axis]);
                EXPECT_LE(cube.hi[axis], block.box.hi[axis]);
            }
        }
    }
    EXPECT_EQ(next, cubes.size());
    EXPECT_EQ(blocksOf(CubeList(45, Cube{0, 0, 0, 1}), 20).back().count, 5u);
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
        EXPECT_FALSE(footprintOf(straightView(), c.box).inView) << c.where;
}

TEST(Footprint, BoxReachingTheNearPlaneHasNoDepthBound)
{
    const Footprint footprint = footprintOf(straightView(), boxAround(0, 0, -0.5, 0.2, 0.2, 0.45));
    EXPECT_TRUE(footprint.inView);
    EXPECT_FALSE(footprint.bounded);
}

// A box seen head on: its rectangle holds its projection and two pixels more
// on each side, and its depth bound lies in front of its front face, by the
// slope its receding edges may carry beyond their near ends: a small part of
// its own depth.
TEST(Footprint, BoxAheadCoversItsProjectionAndBoundsItsFrontFace)
{
    const double d = 2.0; // front face at 2, back face at 3
    const Footprint footprint = footprintOf(straightView(), boxAround(0.2, -0.1, -2.5, 0.5, 0.5, 0.5));
    ASSERT_TRUE(footprint.inView);
    ASSERT_TRUE(footprint.bounded);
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
    ASSERT_TRUE(footprint.inView);
    const double nearCorner = windowDepthAt(0.5);
    EXPECT_LT(footprint.nearest, nearCorner - 0.01);

    // a slab across the view, none of its edges end on, keeps its bound near its front face
    const Box across = boxAround(0.0, 0.0, -0.5, 1.0, 0.0004, 0.1);
    EXPECT_GT(footprintOf(straightView(), across).nearest,
              windowDepthAt(0.4) - 0.2 * (windowDepthAt(0.6) - windowDepthAt(0.4)));
}

// An image of 40 × 30 pixels at (100, 200), all at one depth.
DepthImage uniformImage(double depth)
{
    DepthImage image;
    image.x = 100;
    image.y = 200;
    image.width = 40;
    image.height = 30;
    image.bits = 24;
    image.depth.assign(std::size_t(image.width) * image.height, std::uint32_t(depth * 4294967295.0));
    summariseTiles(image);
    return image;
}

void setDepth(DepthImage& image, int column, int row, double depth)
{
    image.depth[std::size_t(row - image.y) * image.width + (column - image.x)] = std::uint32_t(depth * 4294967295.0);
    summariseTiles(image);
}

// A box whose projection runs through the centres of the pixels [left, right] x [bottom, top].
Footprint footprintAt(int left, int bottom, int right, int top, double nearest)
{
    Footprint footprint;
    footprint.inView = footprint.bounded = true;
    footprint.left = left;
    footprint.bottom = bottom;
    footprint.right = right;
    footprint.top = top;
    footprint.nearest = nearest;
    for (int c = 0; c < 8; ++c) {
        footprint.cornerX[c] = (c & 1 ? right : left) + 0.5;
        footprint.cornerY[c] = (c & 2 ? top : bottom) + 0.5;
    }
    return footprint;
}

TEST(MayShow, OnlyADepthBehindTheBoundInsideTheFootprintLetsItShow)
{
    const double step = 1.0 / 16777215.0; // one step of a 24-bit buffer
    const double held = 0.9;
    const Footprint footprint = footprintAt(110, 205, 125, 220, held + 2.5 * step);

    DepthImage image = uniformImage(held);
    EXPECT_FALSE(mayShow(footprint, image)) << "every pixel holds a depth two steps in front";

    const struct {
        const char* what;
        int column, row;
        bool shows;
    } farPixels[] = {
        {"inside, a corner", 125, 220, true},
        {"inside, the middle", 117, 212, true},
        {"just right of it", 126, 212, false},
        {"just below it", 117, 204, false},
    };
    for (const auto& pixel : farPixels) {
        DepthImage withFarPixel = uniformImage(held);
        setDepth(withFarPixel, pixel.column, pixel.row, 1.0);
        EXPECT_EQ(mayShow(footprint, withFarPixel), pixel.shows) << pixel.what;
    }

    // a stored depth only one step in front of the bound may be passed after rounding
    EXPECT_TRUE(mayShow(footprintAt(110, 205, 125, 220, held + 1.5 * step), image));
}

// A box seen corner on projects to a diamond in its rectangle: a far pixel in
// the rectangle's corner, beyond the diamond by more than the reach, does not
// let it show; one within reach of the diamond's edge does.
TEST(MayShow, OnlyPixelsWithinReachOfTheProjectionCount)
{
    const double step = 1.0 / 16777215.0;
    Footprint diamond = footprintAt(110, 200, 130, 220, 0.9 + 3.0 * step);
    // corners by their x and y bits: bottom, right, left, top; the four edges between them make the diamond
    const double x[4] = {120.5, 130.5, 110.5, 120.5}, y[4] = {200.5, 210.5, 210.5, 220.5};
    for (int c = 0; c < 8; ++c) {
        diamond.cornerX[c] = x[c % 4];
        diamond.cornerY[c] = y[c % 4];
    }
    diamond.reach = 2.0;

    const struct {
        const char* what;
        int column, row;
        bool shows;
    } farPixels[] = {
        {"the rectangle's corner", 129, 219, false},
        {"beside the diamond's edge, 3.5 pixels out", 128, 217, false},
        {"beside the diamond's edge, 1.4 pixels out", 127, 215, true},
        {"the diamond's middle", 120, 210, true},
    };
    for (const auto& pixel : farPixels) {
        DepthImage image = uniformImage(0.9);
        setDepth(image, pixel.column, pixel.row, 1.0);
        EXPECT_EQ(mayShow(diamond, image), pixel.shows) << pixel.what;
    }
}

TEST(MayShow, FootprintsOutsideTheImageOrWithoutABound)
{
    const DepthImage image = uniformImage(0.0);
    EXPECT_FALSE(mayShow(footprintAt(0, 0, 99, 500, 0.5), image)) << "left of the scissor box";
    EXPECT_FALSE(mayShow(footprintAt(100, 230, 140, 500, 0.5), image)) << "above it";
    Footprint unbounded;
    unbounded.inView = true;
    EXPECT_TRUE(mayShow(unbounded, image));
    EXPECT_FALSE(mayShow(Footprint{}, uniformImage(1.0))) << "out of view";
}

} // namespace
