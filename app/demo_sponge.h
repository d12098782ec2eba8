// How the demo draws its sponge, chosen when it is linked: demo_sponge_culled.cpp gives the demo
// only the cubes that can show; demo_sponge_single_list.cpp gives the benchmark's reference build
// the whole sponge in one display list.
#pragma once

#include "fixed_function/sponge_drawing.h"

SpongeDrawing demoSponge(const CubeList& cubes);
