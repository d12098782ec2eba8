// The demo started in an offscreen context, as the recorder, the benchmark and the GL tests start it.
#pragma once

#include "fixed_function/frame.h"
#include "offscreen/offscreen_context.h"

#include <optional>

struct OffscreenDemo {
    SpongeDrawing sponge;
    Scroller scroller = makeScroller(scrollerMessage); // at the start of its first pass
    int width = designWidth; // the drawing's size, the context's
    int height = designHeight;
};

// A fresh context, current, with the render state: what every frame drawn
// offscreen starts from; of the picture's design size unless told. False if
// none could be made.
bool startOffscreenScene(int width = designWidth, int height = designHeight);

// The same with the sponge of a level, the demo's unless told, drawn the way
// asked or the way the demo takes for that level, and the scroller at its
// start, in a drawing of the picture's design size unless told. The demo's
// drawing from before goes first, with the context its lists live in.
bool startOffscreenDemo(OffscreenDemo& demo, std::optional<SpongePath> path = std::nullopt, int level = demoLevel,
                        int width = designWidth, int height = designHeight);
