// The demo's start-up as the benchmark repeats it: offscreen context, render state, sponge.
#include "bench/offscreen_demo.h"

#include "app/demo.h"
#include "offscreen/offscreen_context.h"

bool startOffscreenDemo()
{
    if (!makeOffscreenContext())
        return false;
    setupRenderState();
    fitPictureToWindow(800, 600);
    return true;
}

CubeList buildSponge(int levels, void (*subdivide)(CubeList&))
{
    CubeList cubes;
    cubes.push_back({0.0f, 0.0f, 0.0f, 1.0f});
    for (int pass = 0; pass < levels; ++pass)
        subdivide(cubes);
    return cubes;
}
