// The sponge for a renderer with neither display lists nor line polygon mode: unit cubes as vertex arrays,
// built once, and where each chosen cube puts one, written each frame. Free of GL.
#pragma once

#include "scene/cube.h"

#include <vector>

// A corner of a core's triangle on the unit cube (edge 1, centred on the
// origin), and which of a draw's cubes places it.
struct CoreVertex {
    float x, y, z;
    float slot;
};

// An end of an outline's segment on the unit cube, with the outward normal of
// the face whose edge it is: the renderer keeps the segment only while that
// face turns to the eye. And which of a draw's cubes places it.
struct OutlineVertex {
    float x, y, z;
    signed char normal[3]; // -1, 0 or 1 on each axis
    signed char unused;    // aligns the slot
    float slot;
};

inline constexpr unsigned coreVerticesPerCube = 36;    // six faces, two triangles each
inline constexpr unsigned outlineVerticesPerCube = 48; // six faces, four segments each

// `cubes` cores one after another, the k-th's vertices in slot k: each face
// of the unit cube as two triangles, counter-clockwise from outside as its
// quads are, so culling keeps the same faces.
std::vector<CoreVertex> coreBatch(int cubes);

// `cubes` outlines one after another, the k-th's vertices in slot k: the four
// edges of every face of the unit cube as separate segments, a face's edges
// in its quad's order.
std::vector<OutlineVertex> outlineBatch(int cubes);

// Where a cube puts the unit cube in one pass: a vertex at `corner` lands at
// centre + edge × corner, as the desktop's GL places it, translated to the
// centre and then scaled by the edge.
struct CubePlace {
    float x, y, z; // the centre
    float edge;
};

// The black core, inset by the scene's core scale, and the green outline, at the cube's own edge.
CubePlace corePlace(const Cube& cube);
CubePlace outlinePlace(const Cube& cube);
