// The demo's start-up in an offscreen context.
#include "offscreen/offscreen_demo.h"

#include "fixed_function/sponge_list.h"

bool startOffscreenScene(int width, int height)
{
    if (!makeOffscreenContext(width, height))
        return false;
    setupRenderState();
    return true;
}

bool startOffscreenDemo(OffscreenDemo& demo, SpongeKind kind, int level, int width, int height)
{
    if (!startOffscreenScene(width, height))
        return false;
    demo.width = width;
    demo.height = height;
    const CubeList cubes = spongeOfLevel(level);
    demo.sponge = kind == SpongeKind::culled ? makeSpongeDrawing(cubes, SpongePath::culled)
                                             : wholeSpongeDrawing(compileSpongeList(cubes), int(cubes.size()));
    demo.scroller = makeScroller(scrollerMessage);
    return true;
}
