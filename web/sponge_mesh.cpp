// Unit cubes' cores and outlines laid out as vertex arrays, and a cube's place for them.
#include "web/sponge_mesh.h"

#include "scene/scene.h"
#include "scene/unit_cube.h"

std::vector<CoreVertex> coreBatch(int cubes)
{
    std::vector<CoreVertex> vertices;
    vertices.reserve(std::size_t(cubes) * coreVerticesPerCube);
    for (int slot = 0; slot < cubes; ++slot)
        for (int face = 0; face < 6; ++face)
            // the quad 0-1-2-3 as the triangles 0-1-2 and 0-2-3 keeps its winding
            for (int corner : {0, 1, 2, 0, 2, 3}) {
                const float* unit = unitCubeVertices[4 * face + corner];
                vertices.push_back({unit[0], unit[1], unit[2], float(slot)});
            }
    return vertices;
}

std::vector<OutlineVertex> outlineBatch(int cubes)
{
    std::vector<OutlineVertex> vertices;
    vertices.reserve(std::size_t(cubes) * outlineVerticesPerCube);
    for (int slot = 0; slot < cubes; ++slot)
        for (int face = 0; face < 6; ++face) {
            const float* n = unitCubeNormals[face];
            const signed char normal[3] = {static_cast<signed char>(n[0]), static_cast<signed char>(n[1]),
                                           static_cast<signed char>(n[2])};
            for (int side = 0; side < 4; ++side)
                for (int corner : {side, (side + 1) % 4}) {
                    const float* unit = unitCubeVertices[4 * face + corner];
                    vertices.push_back({unit[0], unit[1], unit[2], {normal[0], normal[1], normal[2]}, 0, float(slot)});
                }
        }
    return vertices;
}

CubePlace corePlace(const Cube& cube)
{
    // the edge as the desktop hands it to its GL: the product in double, then a float
    return {cube.x, cube.y, cube.z, float(cube.size * coreScale)};
}

CubePlace outlinePlace(const Cube& cube)
{
    return {cube.x, cube.y, cube.z, cube.size};
}
