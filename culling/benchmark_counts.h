// A seam for the benchmark alone: what the last choice looked at, to tell where its time went.
#pragma once

#include "culling/culling.h"

struct ChoiceCounts {
    int blocksLookedAt = 0;
    int cubesLookedAt = 0;
    int occluders = 0; // cores taken into the depth bound
};

ChoiceCounts countsOfTheLastChoice(const Visibility& visibility);
