// A seam for the benchmark alone: a culled frame's two steps one after the other, to time apart.
#pragma once

#include "fixed_function/sponge_drawing.h"

// The choice, then the GL's drawing of it. drawSponge has the GL draw the
// cores of the cubes found so far while it looks for the rest; these do
// neither while the other runs.
void chooseFrameCubes(SpongeDrawing& drawing, const SceneFrame& frame);
void drawChosenCubes(SpongeDrawing& drawing);
