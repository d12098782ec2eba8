// The demo's frames drawn one by one at a fixed rate.
#include "record/frames.h"

void drawRecordedFrame(OffscreenDemo& demo, long frame, int fps)
{
    const double seconds = double(frame) / double(fps);
    const long before = frame == 0 ? 0 : stepsAtMoment(double(frame - 1) / double(fps));
    const long steps = stepsAtMoment(seconds) - before;
    drawFrame(demo.sponge, nextFrame(demo.scroller, steps, [seconds] { return seconds; }, demo.width, demo.height));
    glFinish();
}
