// The sponge as a flat list of equal cubes, and one Menger subdivision pass over it.
#pragma once

#include <vector>

// One sponge cell: an axis-aligned cube, `size` wide, centred on (x, y, z).
struct Cube {
    float x;
    float y;
    float z;
    float size;
};

// Every cube in a list has the same size; the order is the drawing order.
using CubeList = std::vector<Cube>;

// Replaces each cube by the 20 it keeps as a Menger sponge (its 8 corner and
// 12 edge sub-cubes), in list order, each group in grid order. All children
// take the first cube's edge divided by 3.
void subdivideSponge(CubeList& cubes);

// The demo's sponge: one cube of edge 1 centred on the origin, subdivided
// three times into 8000 cubes of edge 1/27.
CubeList levelThreeSponge();
