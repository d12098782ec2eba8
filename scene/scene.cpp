// One frame composed from the camera, the picture's place and the scroller.
#include "scene/scene.h"

SceneFrame composeFrame(const CameraAngles& angles, const Scroller& scroller, int width, int height)
{
    SceneFrame frame{angles, {}, {}, {}, placeCharacters(scroller), {}, {}};
    fitToDrawing(frame, width, height);
    return frame;
}

void fitToDrawing(SceneFrame& frame, int width, int height)
{
    frame.picture = pictureRegion(width, height);
    frame.spongeBox = spongeBoxIn(frame.picture);
    frame.textBox = textBoxIn(frame.picture);
    frame.readoutBox = readoutBoxIn(frame.picture);
}

SceneFrame nextFrame(Scroller& scroller, long steps, const ReadClock& readClock, int width, int height)
{
    advanceScroller(scroller, steps);
    const SceneFrame frame = composeFrame(cameraAngles(readClock), scroller, width, height);
    endPassIfBandEmpty(scroller);
    return frame;
}

SceneFrame frameAtMoment(double seconds, int width, int height)
{
    Scroller scroller = makeScroller(scrollerMessage);
    return nextFrame(scroller, stepsAtMoment(seconds), [seconds] { return seconds; }, width, height);
}

namespace {

// The message's steps for a frame at the wall-clock reading `wall`: none while paused.
long stepsNow(Show& show, double wall)
{
    return isPaused(show.clock) ? 0 : scrollerSteps(show.pace, showSeconds(show.clock, wall));
}

} // namespace

SceneFrame showFrame(Show& show, const ReadClock& wallClock, int width, int height)
{
    // the same frame again, not one composed at the moment the clock stopped,
    // which can fall a frame's time after it
    if (isPaused(show.clock) && show.lastShown) {
        SceneFrame held = *show.lastShown;
        fitToDrawing(held, width, height);
        return held;
    }
    const ReadClock showClock = [&] { return showSeconds(show.clock, wallClock()); };
    const SceneFrame frame = nextFrame(show.scroller, stepsNow(show, wallClock()), showClock, width, height);
    if (!isPaused(show.clock))
        show.lastShown = frame;
    return frame;
}

void moveShowOn(Show& show, double wall)
{
    advanceScroller(show.scroller, stepsNow(show, wall));
    endPassIfBandEmpty(show.scroller);
}
