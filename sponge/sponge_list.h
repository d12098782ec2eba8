// The sponge's hidden-line drawing, recorded once into a display list.
#pragma once

#include "sponge/cube.h"

#include <GL/gl.h>

// Six counter-clockwise quads of the cube of edge 1 centred on the origin.
void drawUnitCube();

// Each cube shrunk to 0.97 of its edge: the black cores that hide lines behind them.
void drawCubesInset(const CubeList& cubes);

// Each cube at its full edge: the outlines that show.
void drawCubesFull(const CubeList& cubes);

// Both passes, each after its polygon mode and colour: what the display list
// records, issued directly. Leaves polygon mode GL_LINE and the colour green.
void drawSpongePasses(const CubeList& cubes);

// Records both passes into a new display list and returns its name; nothing is drawn.
//
// Each call of the list draws at the current matrix, which it leaves as it found it
// (it needs one stack level more), and leaves polygon mode GL_LINE on both faces and
// the colour (0, 1, 0) behind. It needs the depth test on (GL_LESS, writes on) and
// back faces culled.
GLuint compileSpongeList(const CubeList& cubes);
