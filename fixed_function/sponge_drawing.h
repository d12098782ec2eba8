// The sponge as each frame draws it: only the cubes that can show, read off the depth buffer, or the single list where that cannot be done.
#pragma once

#include "scene/cube.h"
#include "fixed_function/cull.h"

#include <GL/gl.h>

#include <vector>

// Either the whole sponge in one display list (`spongeList` nonzero), or one
// core list and one outline list per cube, drawn for the cubes that can show.
//
// A culled frame: the cores of the cubes shown last frame; the depth buffer
// read back over the scissor box; every cube in view tested against it; the
// cores of the newly shown cubes; the outlines of all shown cubes. Every core
// comes before every outline, and a cube left out provably changes no pixel
// (sponge/cull.cpp says why), so the picture is the single list's, byte for byte.
struct SpongeDrawing {
    GLuint spongeList = 0;
    CubeList cubes;
    std::vector<Block> blocks;
    GLuint firstCubeList = 0;          // cube i: core list firstCubeList + 2i, outline list the next
    std::vector<unsigned char> shownBefore; // per cube: shown in the last frame, so its core is drawn first
    std::vector<unsigned char> shownNow;    // per cube: may show in this frame

    // one frame's working state, kept so that drawing allocates nothing
    View view{};
    std::vector<std::size_t> inView;   // cubes of the blocks in view
    std::vector<Footprint> footprints; // theirs, in the same order
    std::vector<GLuint> calls;
    DepthImage depth;
    int coresBeforeReadBack = 0;
    int cubesShown = 0;
    int blocksInView = 0;
};

// Culling where the context has a depth buffer to read, the single list otherwise.
SpongeDrawing makeSpongeDrawing(const CubeList& cubes);

// The single list as a drawing of its own: the reference, and the fallback.
SpongeDrawing wholeSpongeDrawing(GLuint spongeList);

// Draws the sponge at the current matrices, as calling the single list would:
// needs the same state (depth test GL_LESS with writes, back faces culled, all
// colour channels written) and leaves the same behind (polygon mode GL_LINE,
// colour green, the matrices as found). Cubes are left out only under the
// scissor test, whose box is the part of the depth buffer read back and must
// have been cleared to black, as every frame clears it: the cores then write
// no colour. Drawn without the scissor test, every cube is drawn in full.
void drawSponge(SpongeDrawing& drawing);

// The steps of a culled frame, in drawSponge's order, for the benchmark to time one by one.
void takeView(SpongeDrawing& drawing);
void drawLastShownCores(SpongeDrawing& drawing);
void findFootprints(SpongeDrawing& drawing);
void readDepthInScissorBox(DepthImage& image);
void chooseShownCubes(SpongeDrawing& drawing);
void drawNewCoresAndShownOutlines(SpongeDrawing& drawing);
