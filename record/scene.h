// The demo's scene offscreen, stepped at a fixed rate: the demo's own start-up and frame function.
#pragma once

#include "app/message.h"
#include "scroller/scroller.h"
#include "sponge/sponge_drawing.h"

#include <GL/gl.h>

struct RecordingScene {
    SpongeDrawing sponge;
    Scroller scroller = makeScroller(scrollerMessage); // at the start of its first pass
};

// An offscreen context with the demo's render state, scissor box and level-3
// sponge, and the scroller at its start; false if no context could be made.
bool startRecordingScene(RecordingScene& scene);

// Draws the demo's frame `frame` as it would be at a steady `fps`: all three
// clock readings at frame / fps seconds, and the scroller as many steps on as
// keep it at 60 a second (one at 60), so frame 0 is the demo's first frame.
// Frames are drawn in order, every one.
// Returns once the frame is finished.
void drawRecordedFrame(RecordingScene& scene, long frame, int fps);
