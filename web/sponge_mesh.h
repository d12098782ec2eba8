// The sponge for a renderer with neither display lists nor line polygon mode: the unit cube's triangles and
// segments, built once, and where each chosen cube puts them, written each frame. Free of GL.
#pragma once

#include "scene/cube.h"

#include <array>

// A corner of the unit cube: edge 1, centred on the origin.
struct UnitVertex {
    float x, y, z;
};

// An end of an outline's segment on the unit cube, with the outward normal of
// the face whose edge it is: the renderer keeps the segment only while that
// face turns to the eye.
struct OutlineVertex {
    float x, y, z;
    signed char normal[3]; // -1, 0 or 1 on each axis
    signed char unused;    // pads the vertex to 16 bytes
};

inline constexpr unsigned coreVerticesPerCube = 36;    // six faces, two triangles each
inline constexpr unsigned outlineVerticesPerCube = 48; // six faces, four segments each

// A core: each face of the unit cube as two triangles, counter-clockwise from
// outside as its quads are, so culling keeps the same faces.
std::array<UnitVertex, coreVerticesPerCube> unitCoreTriangles();

// An outline: the four edges of every face as separate segments, a face's
// edges in its quad's order.
std::array<OutlineVertex, outlineVerticesPerCube> unitOutlineSegments();

// Where a cube puts the unit cube: a vertex at `corner` lands at
// centre + edge × corner, as the desktop's GL places it, translated to the
// centre and then scaled by the edge.
struct CubeInstance {
    float x, y, z;  // the centre
    float coreEdge; // the black core's edge, inset by the scene's core scale
    float edge;     // the green outline's: the cube's own
};

CubeInstance cubeInstance(const Cube& cube);
