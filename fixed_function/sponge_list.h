// The sponge's hidden-line drawing in OpenGL 1.x, recorded once into a display list: the scene's
// cores, then its outlines.
#pragma once

#include "scene/cube.h"

#include <GL/gl.h>

// The cores' state: faces filled, in the cores' colour.
void startCores();

// The outlines' state: faces as their edges, in the lines' colour.
void startOutlines();

// Six counter-clockwise quads of the cube of edge 1 centred on the origin.
void drawUnitCube();

// Each cube shrunk to the scene's core scale: the cores that hide the lines behind them.
void drawCubesInset(const CubeList& cubes);

// Each cube at its full edge: the outlines.
void drawCubesFull(const CubeList& cubes);

// One cube at `scale` of its edge (coreScale for its core, 1 for its
// outline), its quads from `unitCube`, a list that holds drawUnitCube: the
// same commands as the single list records for it, so the same pixels.
void drawCubeThrough(const Cube& cube, double scale, GLuint unitCube);

// Both passes, each after its state: what the display list records, issued
// directly. Leaves polygon mode GL_LINE and the colour green.
void drawSpongePasses(const CubeList& cubes);

// Cubes [first, last) at `scale` of their edge (coreScale, or 1): the single
// list's commands for them, so that lists of parts of each pass, called in
// order after each pass's state, replay the single list.
void drawCubeRange(const CubeList& cubes, std::size_t first, std::size_t last, double scale);

// Records both passes into a new display list and returns its name; nothing is drawn.
//
// Each call of the list draws at the current matrix, which it leaves as it found it
// (it needs one stack level more), and leaves polygon mode GL_LINE on both faces and
// the colour (0, 1, 0) behind. It needs the depth test on (GL_LESS, writes on) and
// back faces culled.
GLuint compileSpongeList(const CubeList& cubes);
