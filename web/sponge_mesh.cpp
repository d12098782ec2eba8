// The unit cube's cores and outlines laid out as vertex arrays, and a cube's place for them.
#include "web/sponge_mesh.h"

#include "scene/scene.h"
#include "scene/unit_cube.h"

namespace {

UnitVertex unitCorner(int corner)
{
    const float* unit = unitCubeVertices[corner];
    return {unit[0], unit[1], unit[2]};
}

} // namespace

std::array<UnitVertex, coreVerticesPerCube> unitCoreTriangles()
{
    std::array<UnitVertex, coreVerticesPerCube> triangles{};
    std::size_t at = 0;
    for (int face = 0; face < 6; ++face)
        // the quad 0-1-2-3 as the triangles 0-1-2 and 0-2-3 keeps its winding
        for (int corner : {0, 1, 2, 0, 2, 3})
            triangles[at++] = unitCorner(4 * face + corner);
    return triangles;
}

std::array<OutlineVertex, outlineVerticesPerCube> unitOutlineSegments()
{
    std::array<OutlineVertex, outlineVerticesPerCube> segments{};
    std::size_t at = 0;
    for (int face = 0; face < 6; ++face) {
        const float* n = unitCubeNormals[face];
        const signed char normal[3] = {static_cast<signed char>(n[0]), static_cast<signed char>(n[1]),
                                       static_cast<signed char>(n[2])};
        for (int side = 0; side < 4; ++side)
            for (int corner : {side, (side + 1) % 4}) {
                const UnitVertex p = unitCorner(4 * face + corner);
                segments[at++] = {p.x, p.y, p.z, {normal[0], normal[1], normal[2]}, 0};
            }
    }
    return segments;
}

CubeInstance cubeInstance(const Cube& cube)
{
    // the core's edge as the desktop hands it to its GL: the product in double, then a float
    return {cube.x, cube.y, cube.z, float(cube.size * coreScale), cube.size};
}
