// The sponge as a flat list of equal cubes, one Menger subdivision pass over it, and its levels.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

// One sponge cell: an axis-aligned cube, `size` wide, centred on (x, y, z).
struct Cube {
    float x;
    float y;
    float z;
    float size;
};

// A cube's core, the black cube that hides what lies behind it, to its full edge.
inline constexpr double coreScale = 0.97;

// Every cube in a list has the same size; the order is the drawing order.
using CubeList = std::vector<Cube>;

// Replaces each cube by the 20 it keeps as a Menger sponge (its 8 corner and
// 12 edge sub-cubes), in list order, each group in grid order. All children
// take the first cube's edge divided by 3.
void subdivideSponge(CubeList& cubes);

// The sponge of a level: one cube of edge 1 centred on the origin, subdivided
// `level` times, into 20^level cubes of edge 1/3^level.
CubeList spongeOfLevel(int level);

// The levels a viewer may choose, and the demo's own: 8000 cubes of edge 1/27.
inline constexpr int lowestLevel = 1;
inline constexpr int highestLevel = 4;
inline constexpr int demoLevel = 3;

// The level a text names: a plain decimal, digits and nothing else (no sign,
// no space, no point), from lowestLevel to highestLevel; none otherwise. The
// one reading of a level that the demo, the recorder, the page and the checks share.
std::optional<int> readLevel(std::string_view text);
