// The single list made in parts, a few a frame, for a host that must not stall its show for the
// second level 4's takes to compile at once.
#pragma once

#include "fixed_function/sponge_drawing.h"

#include <GL/gl.h>

// Each pass recorded in lists of the same cubes, the first of each pass
// after its state, and one list that calls them all in order: the single
// list's commands, so its pixels. Dropped, its parts go, and with them the
// memory the GL keeps for them, some 130 MB at level 4.
struct ListInParts {
    GLuint first = 0; // the parts' names, one after another; 0 while none is made
    int parts = 0;    // of both passes
    int made = 0;
    SpongeDrawing whole; // the list that calls them all, once every part is made

    ListInParts() = default;
    ListInParts(const ListInParts&) = delete;
    ListInParts& operator=(const ListInParts&) = delete;
    ~ListInParts();
};

// Every part made, and the list that calls them.
bool listMade(const ListInParts& list);

// Makes the next part of the list of `cubes` in the current context, and,
// after the last, the list that calls them all.
void makeNextPart(ListInParts& list, const CubeList& cubes);

// The parts and the list that calls them go; the next part made is the first again.
void dropList(ListInParts& list);
