// The unit cube's six faces as data: the one table that every renderer of the sponge reads.
#pragma once

// Four corners a face of the cube of edge 1 centred on the origin,
// counter-clockwise as seen from outside, so culling keeps the faces turned to the eye.
inline constexpr float unitCubeVertices[24][3] = {
    {+0.5f, +0.5f, -0.5f}, {-0.5f, +0.5f, -0.5f}, {-0.5f, +0.5f, +0.5f}, {+0.5f, +0.5f, +0.5f}, // top
    {+0.5f, -0.5f, +0.5f}, {-0.5f, -0.5f, +0.5f}, {-0.5f, -0.5f, -0.5f}, {+0.5f, -0.5f, -0.5f}, // bottom
    {+0.5f, +0.5f, +0.5f}, {-0.5f, +0.5f, +0.5f}, {-0.5f, -0.5f, +0.5f}, {+0.5f, -0.5f, +0.5f}, // front
    {+0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {-0.5f, +0.5f, -0.5f}, {+0.5f, +0.5f, -0.5f}, // back
    {-0.5f, +0.5f, +0.5f}, {-0.5f, +0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, +0.5f}, // left
    {+0.5f, +0.5f, -0.5f}, {+0.5f, +0.5f, +0.5f}, {+0.5f, -0.5f, +0.5f}, {+0.5f, -0.5f, -0.5f}, // right
};

// The outward normal of each face, in the table's order.
inline constexpr float unitCubeNormals[6][3] = {
    {0.0f, +1.0f, 0.0f}, // top
    {0.0f, -1.0f, 0.0f}, // bottom
    {0.0f, 0.0f, +1.0f}, // front
    {0.0f, 0.0f, -1.0f}, // back
    {-1.0f, 0.0f, 0.0f}, // left
    {+1.0f, 0.0f, 0.0f}, // right
};
