// One Menger subdivision pass, and the reading of a level.
#include "scene/cube.h"

#include "scene/whole_number.h"

namespace {

// The kept places of the 3 × 3 × 3 grid, dz outermost and dx innermost:
// the centre and the six face centres (two or more zero offsets) are left out.
struct Offset {
    int dx, dy, dz;
};
constexpr Offset childOffsets[20] = {
    {-1, -1, -1}, {0, -1, -1}, {+1, -1, -1},
    {-1, 0, -1},  {+1, 0, -1},
    {-1, +1, -1}, {0, +1, -1}, {+1, +1, -1},
    {-1, -1, 0},  {+1, -1, 0},
    {-1, +1, 0},  {+1, +1, 0},
    {-1, -1, +1}, {0, -1, +1}, {+1, -1, +1},
    {-1, 0, +1},  {+1, 0, +1},
    {-1, +1, +1}, {0, +1, +1}, {+1, +1, +1},
};

// A zero offset copies the parent's coordinate untouched: adding 0 would turn -0 into +0.
float childCoordinate(float parent, int offset, float t)
{
    return offset == 0 ? parent : parent + float(offset) * t;
}

void appendChildren(CubeList& children, const Cube& parent, float t)
{
    for (const Offset& d : childOffsets)
        children.push_back({childCoordinate(parent.x, d.dx, t),
                            childCoordinate(parent.y, d.dy, t),
                            childCoordinate(parent.z, d.dz, t),
                            t});
}

} // namespace

void subdivideSponge(CubeList& cubes)
{
    if (cubes.empty())
        return;

    // One edge for the whole pass, taken from the first cube.
    const float t = cubes.front().size / 3.0f;

    // Taking every cube from the front in turn is the same as building the
    // next list beside this one and swapping it in, at a cost linear in the list.
    CubeList children;
    for (const Cube& parent : cubes)
        appendChildren(children, parent, t);
    cubes.swap(children);
}

CubeList spongeOfLevel(int level)
{
    CubeList cubes = {{0.0f, 0.0f, 0.0f, 1.0f}};
    for (int i = 0; i < level; ++i)
        subdivideSponge(cubes);
    return cubes;
}

std::optional<int> readLevel(std::string_view text)
{
    const std::optional<long> level = readWholeNumber(text, lowestLevel, highestLevel);
    return level ? std::optional<int>(int(*level)) : std::nullopt;
}
