// The sponge as vertex arrays, for a renderer with neither display lists nor line polygon mode: built once, free of GL.
#pragma once

#include "scene/cube.h"

#include <vector>

// A corner of a core's triangle.
struct CoreVertex {
    float x, y, z;
};

// An end of an outline's segment, with the outward normal of the face whose
// edge it is: the renderer keeps the segment only while that face turns to the eye.
struct OutlineVertex {
    float x, y, z;
    signed char normal[3]; // -1, 0 or 1 on each axis
    signed char unused;    // pads the vertex to 16 bytes
};

// Each cube's vertices, one run a cube in list order: cube i's cores begin at
// vertex i × coreVerticesPerCube, its outlines at i × outlineVerticesPerCube.
inline constexpr unsigned coreVerticesPerCube = 36;    // six faces, two triangles each
inline constexpr unsigned outlineVerticesPerCube = 48; // six faces, four segments each

struct SpongeMesh {
    // Each cube at the scene's core scale, two triangles a face, counter-clockwise
    // from outside as the unit cube's quads are: the black cores.
    std::vector<CoreVertex> cores;
    // Each cube at its full edge, the four edges of every face as separate
    // segments, a face's edges in its quad's order: the green outlines.
    std::vector<OutlineVertex> outlines;
};

SpongeMesh spongeMesh(const CubeList& cubes);
