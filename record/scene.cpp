// The demo's scene started in an offscreen context and drawn frame by frame at a fixed rate.
#include "record/scene.h"

#include "app/demo.h"
#include "offscreen/offscreen_context.h"
#include "scroller/pace.h"
#include "sponge/cube.h"
#include "sponge/sponge_drawing.h"

bool startRecordingScene(RecordingScene& scene)
{
    if (!makeOffscreenContext())
        return false;
    setupRenderState();
    fitPictureToWindow(800, 600);
    scene.sponge = makeSpongeDrawing(levelThreeSponge());
    scene.scroller = makeScroller(scrollerMessage);
    return true;
}

void drawRecordedFrame(RecordingScene& scene, long frame, int fps)
{
    const double seconds = double(frame) / double(fps);
    const long steps = frame == 0 ? 1 : stepsByFrame(frame, fps) - stepsByFrame(frame - 1, fps);
    drawFrame(scene.sponge, scene.scroller, [seconds] { return seconds; }, steps);
    glFinish();
}
