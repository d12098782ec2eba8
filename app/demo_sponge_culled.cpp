// The demo's sponge: each frame only the cubes that can show.
#include "app/demo_sponge.h"

SpongeDrawing demoSponge(const CubeList& cubes)
{
    return makeSpongeDrawing(cubes);
}
