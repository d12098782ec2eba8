// The demo's frames offscreen at a fixed rate, from its own start-up and frame function.
#pragma once

#include "offscreen/offscreen_demo.h"

// Draws the demo's frame `frame` as it would be at a steady `fps`, at the demo's size: all three
// clock readings at frame / fps seconds, and the scroller as many steps on as
// keep it at stepsPerSecond (one a frame at that rate), so frame 0 is the demo's first frame.
// Frames are drawn in order, every one, from a freshly started demo.
// Returns once the frame is finished.
void drawRecordedFrame(OffscreenDemo& demo, long frame, int fps);
