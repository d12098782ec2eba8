// The demo's start-up in an offscreen context of the test's own, so that a test can draw its frames.
#pragma once

#include "app/demo.h"
#include "offscreen_pixels.h"
#include "sponge/sponge_list.h"

// A fresh context with the render state, the 800 × 600 picture and the
// level-3 sponge's single list, the demo's reference drawing; 0 when no
// context could be made.
inline GLuint startDemoOffscreen()
{
    if (!makeOffscreenContext())
        return 0;
    setupRenderState();
    fitPictureToWindow(800, 600);
    return compileSpongeList(levelThreeSponge());
}
