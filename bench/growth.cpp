// Growth: the sponge build at levels 3 and 4, against taking each cube from the front of the list.
// Erasing the front shifts all the rest every time, so that way grows with the square of the list.
#include "bench/figures.h"
#include "bench/sections.h"

#include "scene/cube.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int runs = 7;

// The kept places of the 3 × 3 × 3 grid in child order: all but the centre and the face centres.
bool keptPlace(int dx, int dy, int dz)
{
    return (dx == 0) + (dy == 0) + (dz == 0) < 2;
}

float childCoordinate(float parent, int offset, float t)
{
    return offset == 0 ? parent : parent + float(offset) * t;
}

// The same pass as the project's, cube for cube, but each parent leaves from the
// front with erase(begin()) and its children join at the back.
void subdivideByErasingFront(CubeList& cubes)
{
    if (cubes.empty())
        return;
    const float t = cubes.front().size / 3.0f;
    for (std::size_t left = cubes.size(); left > 0; --left) {
        const Cube parent = cubes.front();
        cubes.erase(cubes.begin());
        for (int dz = -1; dz <= 1; ++dz)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (keptPlace(dx, dy, dz))
                        cubes.push_back({childCoordinate(parent.x, dx, t), childCoordinate(parent.y, dy, t),
                                         childCoordinate(parent.z, dz, t), t});
    }
}

// One cube of edge 1 at the origin, subdivided `levels` times by the given pass.
CubeList buildSponge(int levels, void (*subdivide)(CubeList&) = subdivideSponge)
{
    CubeList cubes;
    cubes.push_back({0.0f, 0.0f, 0.0f, 1.0f});
    for (int pass = 0; pass < levels; ++pass)
        subdivide(cubes);
    return cubes;
}

bool sameCubes(const CubeList& a, const CubeList& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Cube)) == 0;
}

double nanosecondsPerCube(double ms, std::size_t cubes)
{
    return ms * 1e6 / double(cubes);
}

void printLevel(int levels)
{
    std::vector<double> swapMs, eraseMs, swapNs, eraseNs;
    CubeList bySwap, byErasing;
    for (int run = 0; run < runs; ++run) {
        double start = steadySeconds();
        bySwap = buildSponge(levels);
        swapMs.push_back(millisecondsSince(start));
        swapNs.push_back(nanosecondsPerCube(swapMs.back(), bySwap.size()));

        start = steadySeconds();
        byErasing = buildSponge(levels, subdivideByErasingFront);
        eraseMs.push_back(millisecondsSince(start));
        eraseNs.push_back(nanosecondsPerCube(eraseMs.back(), byErasing.size()));
    }
    std::printf("  level %d: %zu cubes; both ways give the same list, cube for cube: %s\n", levels, bySwap.size(),
                sameCubes(bySwap, byErasing) ? "yes" : "NO");
    printRow("  built beside and swapped in (the project's), ms", spreadOf(swapMs), 3);
    printRow("  taken from the front with erase(begin()), ms", spreadOf(eraseMs), 3);
    printRow("  built beside and swapped in, ns per cube", spreadOf(swapNs), 1);
    printRow("  taken from the front, ns per cube", spreadOf(eraseNs), 1);
}

} // namespace

void printGrowth()
{
    std::printf("\n3. Growth: the whole build from one cube; linear growth keeps ns per cube level; n: runs\n");
    printColumns();
    printLevel(3);
    printLevel(4);
}
