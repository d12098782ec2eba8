// Menger subdivision: child order, edges, bit-exact copies and the level-3 sponge.
#include "sponge/cube.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <tuple>

namespace {

// Child places in grid order, written out once more by hand.
const int expectedOffsets[20][3] = {
    {-1, -1, -1}, {0, -1, -1}, {1, -1, -1}, {-1, 0, -1}, {1, 0, -1},
    {-1, 1, -1},  {0, 1, -1},  {1, 1, -1},  {-1, -1, 0}, {1, -1, 0},
    {-1, 1, 0},   {1, 1, 0},   {-1, -1, 1}, {0, -1, 1},  {1, -1, 1},
    {-1, 0, 1},   {1, 0, 1},   {-1, 1, 1},  {0, 1, 1},   {1, 1, 1},
};

// Compares the stored bytes, so -0 and +0 count as different although == calls them equal.
bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// t serves as both the spacing between child centres and the child edge. Positions may be a few
// units in the last place off, but the edge must match bit for bit. The helper indexes twenty
// cubes from `first` without a check, so callers assert the list's size before calling it.
void expectChildrenOf(const CubeList& cubes, std::size_t first, const Cube& parent, float t)
{
    for (int k = 0; k < 20; ++k) {
        const Cube& child = cubes[first + k];
        const int* d = expectedOffsets[k];
        EXPECT_FLOAT_EQ(child.x, parent.x + d[0] * t) << "child " << k;
        EXPECT_FLOAT_EQ(child.y, parent.y + d[1] * t) << "child " << k;
        EXPECT_FLOAT_EQ(child.z, parent.z + d[2] * t) << "child " << k;
        EXPECT_TRUE(sameBits(child.size, t)) << "child " << k;
    }
}

TEST(SubdivideSponge, EmptyListStaysEmpty)
{
    CubeList cubes;
    subdivideSponge(cubes);
    EXPECT_TRUE(cubes.empty());
}

TEST(SubdivideSponge, OneCubeBecomesItsTwentyChildrenInGridOrder)
{
    // Off the origin on every axis, so a child placed without its parent's centre would fail: with
    // t = 0.2 the first child belongs at (0.05, -1.7, 2.8).
    const Cube parent{0.25f, -1.5f, 3.0f, 0.6f};
    CubeList cubes{parent};
    subdivideSponge(cubes);
    ASSERT_EQ(cubes.size(), 20u);
    expectChildrenOf(cubes, 0, parent, 0.6f / 3.0f);
}

TEST(SubdivideSponge, TwoCubesGiveTheFirstOnesChildrenThenTheSeconds)
{
    const Cube a{-1.0f, 0.0f, 0.0f, 0.9f};
    const Cube b{1.0f, 2.0f, -2.0f, 0.9f};
    CubeList cubes{a, b};
    subdivideSponge(cubes);
    ASSERT_EQ(cubes.size(), 40u);
    expectChildrenOf(cubes, 0, a, 0.9f / 3.0f);
    expectChildrenOf(cubes, 20, b, 0.9f / 3.0f);
}

// By its own edge the small cube would give children of 0.1; taking the first cube's 3.0 gives
// 1.0, so its first child is expected at (9, 9, 9).
TEST(SubdivideSponge, EveryChildTakesTheFirstCubesEdge)
{
    const Cube big{0.0f, 0.0f, 0.0f, 3.0f};
    const Cube small{10.0f, 10.0f, 10.0f, 0.3f};
    CubeList cubes{big, small};
    subdivideSponge(cubes);
    ASSERT_EQ(cubes.size(), 40u);
    // the small cube's children are spaced and sized by the big cube's edge
    expectChildrenOf(cubes, 20, small, 1.0f);
}

TEST(SubdivideSponge, ZeroOffsetsCopyTheParentsCoordinateBitForBit)
{
    // -0 is the coordinate that adding 0 would change
    const Cube parent{-0.0f, 0.1f, 1.0f / 7.0f, 0.3f};
    CubeList cubes{parent};
    subdivideSponge(cubes);
    for (int k = 0; k < 20; ++k) {
        const int* d = expectedOffsets[k];
        const bool copied[3] = {sameBits(cubes[k].x, parent.x), sameBits(cubes[k].y, parent.y),
                                sameBits(cubes[k].z, parent.z)};
        // Checked both ways: a zero offset must keep the bits and a nonzero one must change them.
        // Child 1, at (0, -1, -1), keeps x and moves in y and z.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(copied[axis], d[axis] == 0) << "child " << k << " axis " << axis;
    }
}

TEST(SubdivideSponge, ThreePassesGiveTheLevelThreeSponge)
{
    CubeList cubes{{0.0f, 0.0f, 0.0f, 1.0f}};
    const std::size_t counts[3] = {20, 400, 8000};
    float edge = 1.0f;
    for (std::size_t expected : counts) {
        subdivideSponge(cubes);
        // Divided once per pass in float, because a single division by 27 could round differently
        // and fail the bit comparison.
        edge /= 3.0f;
        ASSERT_EQ(cubes.size(), expected);
        for (const Cube& cube : cubes)
            ASSERT_TRUE(sameBits(cube.size, edge));
    }

    // The first cube is child 0 of child 0 of child 0: -(1/3 + 1/9 + 1/27) = -13/27. The last is
    // child 19 three times over, with the sign turned.
    EXPECT_NEAR(cubes.front().x, -13.0 / 27, 1e-6);
    EXPECT_NEAR(cubes.front().y, -13.0 / 27, 1e-6);
    EXPECT_NEAR(cubes.front().z, -13.0 / 27, 1e-6);
    EXPECT_NEAR(cubes.back().x, 13.0 / 27, 1e-6);
    EXPECT_NEAR(cubes.back().y, 13.0 / 27, 1e-6);
    EXPECT_NEAR(cubes.back().z, 13.0 / 27, 1e-6);
}

TEST(SubdivideSponge, LevelThreeCentresAreDistinctTwentySeventhsOutsideTheTunnels)
{
    const CubeList cubes = levelThreeSponge();
    std::set<std::tuple<long, long, long>> centres;
    for (const Cube& cube : cubes) {
        // In units of the smallest edge the centres fall on whole numbers from -13 to 13.
        const double m[3] = {cube.x * 27.0, cube.y * 27.0, cube.z * 27.0};
        for (double v : m) {
            ASSERT_NEAR(v, std::round(v), 1e-4);
            ASSERT_LE(std::abs(v), 13.0 + 1e-4);
        }
        // Rounded to integers so that float noise cannot make two equal centres look distinct; a
        // duplicate would leave the set short of 8000.
        centres.insert({std::lround(m[0]), std::lround(m[1]), std::lround(m[2])});

        // the three tunnels: two coordinates both within 1/6 of the axis
        const int nearAxis = (std::abs(cube.x) < 1.0f / 6) + (std::abs(cube.y) < 1.0f / 6) +
                             (std::abs(cube.z) < 1.0f / 6);
        // The limit of 1/6 is 4.5/27, midway between the possible centres 4/27 and 5/27, so
        // rounding cannot move a cube across it. Only the three widest tunnels are tested here.
        EXPECT_LT(nearAxis, 2) << cube.x << ' ' << cube.y << ' ' << cube.z;
    }
    EXPECT_EQ(centres.size(), 8000u);
}

TEST(SubdivideSponge, LevelThreeOrderIsChildOfChildOfChild)
{
    const CubeList cubes = levelThreeSponge();
    const int picks[][3] = {{0, 0, 0}, {3, 17, 9}, {19, 0, 4}, {8, 13, 19}};
    for (const auto& p : picks) {
        // The index reads as three base-20 digits, first pass foremost: {3, 17, 9} is 1200 + 340 +
        // 9 = 1549, whose x is -1/3 - 1/9 + 1/27 = -11/27.
        const Cube& cube = cubes[400 * p[0] + 20 * p[1] + p[2]];
        const double expected[3] = {
            expectedOffsets[p[0]][0] / 3.0 + expectedOffsets[p[1]][0] / 9.0 + expectedOffsets[p[2]][0] / 27.0,
            expectedOffsets[p[0]][1] / 3.0 + expectedOffsets[p[1]][1] / 9.0 + expectedOffsets[p[2]][1] / 27.0,
            expectedOffsets[p[0]][2] / 3.0 + expectedOffsets[p[1]][2] / 9.0 + expectedOffsets[p[2]][2] / 27.0,
        };
        EXPECT_NEAR(cube.x, expected[0], 1e-6);
        EXPECT_NEAR(cube.y, expected[1], 1e-6);
        EXPECT_NEAR(cube.z, expected[2], 1e-6);
    }
}

} // namespace
