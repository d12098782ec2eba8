// The demo's start-up as the benchmark repeats it: offscreen context, render state, sponge.
#pragma once

#include "sponge/cube.h"

// A fresh 800 × 600 Mesa context, current, with the render state and scissor box
// the demo sets; false if no context could be made.
bool startOffscreenDemo();

// One cube of edge 1 at the origin, subdivided `levels` times by the given pass.
CubeList buildSponge(int levels, void (*subdivide)(CubeList&) = subdivideSponge);
