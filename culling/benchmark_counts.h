// A seam for the benchmark alone: what the last choice looked at, and its strips chosen one at a time.
#pragma once

#include "culling/culling.h"

struct ChoiceCounts {
    int blocksLookedAt = 0;
    int cubesLookedAt = 0;
    int occluders = 0; // cores taken into the depth bound
};

ChoiceCounts countsOfTheLastChoice(const Visibility& visibility);

// The choice as its strips' threads make it at once, made instead one strip
// after another on the calling thread, so that each strip's processor time
// can be read apart: a start, then every strip chosen whole, each once, then
// their cubes gathered into `shown`, the same cubes chooseShownCubes finds.
// The visibility's threads stay idle.
int stripsOf(const Visibility& visibility);
void startChoiceInTurn(Visibility& visibility, const View& view, const PixelBox& spongeBox);
void chooseStripInTurn(Visibility& visibility, const CubeList& cubes, const View& view, int strip);
void gatherStripsInTurn(Visibility& visibility);
