// The demo's start-up in an offscreen context.
#include "offscreen/offscreen_demo.h"

// The demo start drops the old sponge first, then has a fresh context made with its render state
// set, and only then builds the new sponge and scroller, since the sponge's lists live in that
// context.
bool startOffscreenScene(int width, int height)
{
    if (!makeOffscreenContext(width, height))
        return false;
    setupRenderState();
    return true;
}

bool startOffscreenDemo(OffscreenDemo& demo, std::optional<SpongePath> path, int level, int width, int height)
{
    demo.sponge = SpongeDrawing{};
    if (!startOffscreenScene(width, height))
        return false;
    demo.width = width;
    demo.height = height;
    const CubeList cubes = spongeOfLevel(level);
    demo.sponge = makeSpongeDrawing(cubes, path.value_or(cheaperPathFor(cubes.size())));
    demo.scroller = makeScroller(scrollerMessage);
    return true;
}
