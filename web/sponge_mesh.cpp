// The sponge's cores and outlines laid out as vertex arrays, cube by cube in list order.
#include "web/sponge_mesh.h"

#include "scene/scene.h"
#include "scene/unit_cube.h"

namespace {

// Corner `corner` of the unit cube's table, scaled by `edge` about the cube's centre.
CoreVertex cornerOf(const Cube& cube, float edge, int corner)
{
    const float* unit = unitCubeVertices[corner];
    return {cube.x + edge * unit[0], cube.y + edge * unit[1], cube.z + edge * unit[2]};
}

void appendCore(std::vector<CoreVertex>& cores, const Cube& cube)
{
    const float edge = float(cube.size * coreScale);
    for (int face = 0; face < 6; ++face) {
        const int first = 4 * face;
        // the quad 0-1-2-3 as the triangles 0-1-2 and 0-2-3 keeps its winding
        for (int corner : {0, 1, 2, 0, 2, 3})
            cores.push_back(cornerOf(cube, edge, first + corner));
    }
}

void appendOutline(std::vector<OutlineVertex>& outlines, const Cube& cube)
{
    for (int face = 0; face < 6; ++face) {
        const float* n = unitCubeNormals[face];
        const signed char normal[3] = {static_cast<signed char>(n[0]), static_cast<signed char>(n[1]),
                                       static_cast<signed char>(n[2])};
        for (int side = 0; side < 4; ++side)
            for (int corner : {side, (side + 1) % 4}) {
                const CoreVertex p = cornerOf(cube, cube.size, 4 * face + corner);
                outlines.push_back({p.x, p.y, p.z, {normal[0], normal[1], normal[2]}, 0});
            }
    }
}

} // namespace

SpongeMesh spongeMesh(const CubeList& cubes)
{
    SpongeMesh mesh;
    mesh.cores.reserve(cubes.size() * coreVerticesPerCube);
    mesh.outlines.reserve(cubes.size() * outlineVerticesPerCube);
    for (const Cube& cube : cubes) {
        appendCore(mesh.cores, cube);
        appendOutline(mesh.outlines, cube);
    }
    return mesh;
}
