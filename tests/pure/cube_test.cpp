// Menger subdivision: child order, edges, bit-exact copies and the level-3 sponge; and the reading of a level.
#include "scene/cube.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <cstring>
#include <optional>
#include <set>
#include <tuple>

namespace {

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A child's place on its parent's 3 × 3 × 3 grid, -1, 0 or 1 on each axis,
// read off its centre: the child stands a whole number of edges `t` from the
// parent's centre, or the check fails.
std::array<int, 3> placeOf(const Cube& child, const Cube& parent, float t)
{
    const float childAt[3] = {child.x, child.y, child.z}, parentAt[3] = {parent.x, parent.y, parent.z};
    std::array<int, 3> place{};
    for (int axis = 0; axis < 3; ++axis) {
        const double steps = (double(childAt[axis]) - parentAt[axis]) / t;
        place[axis] = int(std::lround(steps));
        EXPECT_NEAR(steps, place[axis], 1e-5) << "axis " << axis;
    }
    return place;
}

// The 20 children of one cube, as a Menger pass keeps them: every place of
// the grid with at most one zero offset (the centre and the six face centres
// are left out), each once, in grid order (z outermost, then y, then x), all
// at the edge `t`.
void expectChildrenOf(const CubeList& cubes, std::size_t first, const Cube& parent, float t)
{
    int lastKey = -1;
    for (int k = 0; k < 20; ++k) {
        SCOPED_TRACE("child " + std::to_string(k));
        const Cube& child = cubes[first + k];
        const std::array<int, 3> d = placeOf(child, parent, t);
        for (int offset : d)
            ASSERT_LE(std::abs(offset), 1);
        EXPECT_LT((d[0] == 0) + (d[1] == 0) + (d[2] == 0), 2) << "a face centre or the centre kept";
        const int key = 9 * (d[2] + 1) + 3 * (d[1] + 1) + (d[0] + 1);
        EXPECT_GT(key, lastKey) << "out of grid order, or twice";
        lastKey = key;
        EXPECT_TRUE(sameBits(child.size, t));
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
        const std::array<int, 3> d = placeOf(cubes[k], parent, cubes[k].size);
        const bool copied[3] = {sameBits(cubes[k].x, parent.x), sameBits(cubes[k].y, parent.y),
                                sameBits(cubes[k].z, parent.z)};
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
        edge /= 3.0f;
        ASSERT_EQ(cubes.size(), expected);
        for (const Cube& cube : cubes)
            ASSERT_TRUE(sameBits(cube.size, edge));
    }

    EXPECT_NEAR(cubes.front().x, -13.0 / 27, 1e-6);
    EXPECT_NEAR(cubes.front().y, -13.0 / 27, 1e-6);
    EXPECT_NEAR(cubes.front().z, -13.0 / 27, 1e-6);
    EXPECT_NEAR(cubes.back().x, 13.0 / 27, 1e-6);
    EXPECT_NEAR(cubes.back().y, 13.0 / 27, 1e-6);
    EXPECT_NEAR(cubes.back().z, 13.0 / 27, 1e-6);
}

TEST(SubdivideSponge, LevelThreeCentresAreDistinctTwentySeventhsOutsideTheTunnels)
{
    const CubeList cubes = spongeOfLevel(3);
    std::set<std::tuple<long, long, long>> centres;
    for (const Cube& cube : cubes) {
        const double m[3] = {cube.x * 27.0, cube.y * 27.0, cube.z * 27.0};
        for (double v : m) {
            ASSERT_NEAR(v, std::round(v), 1e-4);
            ASSERT_LE(std::abs(v), 13.0 + 1e-4);
        }
        centres.insert({std::lround(m[0]), std::lround(m[1]), std::lround(m[2])});

        // the three tunnels: two coordinates both within 1/6 of the axis
        const int nearAxis = (std::abs(cube.x) < 1.0f / 6) + (std::abs(cube.y) < 1.0f / 6) +
                             (std::abs(cube.z) < 1.0f / 6);
        EXPECT_LT(nearAxis, 2) << cube.x << ' ' << cube.y << ' ' << cube.z;
    }
    EXPECT_EQ(centres.size(), 8000u);
}

// The level-3 list is the first level's children in order, each followed by
// its own children in order: cube i of level 3 is child i mod 20 of cube
// i / 20 of level 2.
TEST(SubdivideSponge, LevelThreeOrderIsChildOfChildOfChild)
{
    const CubeList cubes = spongeOfLevel(3);
    CubeList levelTwo{{0.0f, 0.0f, 0.0f, 1.0f}};
    subdivideSponge(levelTwo);
    subdivideSponge(levelTwo);
    ASSERT_EQ(levelTwo.size(), 400u);
    for (std::size_t parent = 0; parent < levelTwo.size(); ++parent) {
        CubeList children{levelTwo[parent]};
        subdivideSponge(children);
        for (std::size_t k = 0; k < 20; ++k)
            ASSERT_TRUE(std::memcmp(&cubes[20 * parent + k], &children[k], sizeof(Cube)) == 0)
                << "cube " << 20 * parent + k;
    }
}

// The one reading of a level, as the demo, the recorder, the page and the
// checks all take it: the same answer for the same text everywhere.
struct LevelText {
    const char* text;
    std::optional<int> level; // none: no level
};

const LevelText levelTexts[] = {
    {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4},
    // a leading zero is still the number
    {"03", 3}, {"0004", 4},
    {"0", std::nullopt}, {"5", std::nullopt}, {"10", std::nullopt}, {"31", std::nullopt},
    // digits enough to overflow any integer
    {"99999999999999999999999", std::nullopt}, {"40000000000000000000003", std::nullopt},
    {"", std::nullopt}, {" 3", std::nullopt}, {"3 ", std::nullopt}, {"+3", std::nullopt}, {"-3", std::nullopt},
    {"3.0", std::nullopt}, {"3x", std::nullopt}, {"0x3", std::nullopt}, {"three", std::nullopt},
    {"\xd9\xa3", std::nullopt}, // ARABIC-INDIC DIGIT THREE: a digit, but not a plain decimal one
};

TEST(ReadLevel, TakesPlainDecimalsOfTheLevelsOnly)
{
    for (const LevelText& row : levelTexts)
        EXPECT_EQ(readLevel(row.text), row.level) << "'" << row.text << "'";
}

} // namespace
