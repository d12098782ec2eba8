// The reference build's sponge: every cube, every frame, from the single display list.
#include "app/demo_sponge.h"

#include "fixed_function/sponge_list.h"

SpongeDrawing demoSponge(const CubeList& cubes)
{
    return wholeSpongeDrawing(compileSpongeList(cubes), int(cubes.size()));
}
