// The scroller's steps a frame, from the times the frames are drawn.
#include "scene/pace.h"

#include <cmath>

int scrollerSteps(ScrollerPace& pace, double now)
{
    if (pace.lastFrame < 0.0) {
        pace.lastFrame = now;
        return 1;
    }
    double interval = now - pace.lastFrame;
    pace.lastFrame = now;
    const double usual = pace.meanInterval > 0.0 ? pace.meanInterval : 1.0 / stepsPerSecond;
    if (interval > 1.0 || interval < 0.0)
        interval = usual;
    // smoothed over some sixteen frames, so the display's rhythm shows through the jitter
    pace.meanInterval = pace.meanInterval > 0.0 ? pace.meanInterval + (interval - pace.meanInterval) / 16.0 : interval;

    const double rate = 1.0 / pace.meanInterval;
    // a display within 5 % of the demo's own rate steps with it, frame for frame
    if (std::abs(rate - stepsPerSecond) < 3.0) {
        pace.owed = 0.0;
        return 1;
    }
    pace.owed += stepsPerSecond * interval;
    // a hair over, so that 0.05 s at 20 frames a second is three steps and not two
    const int steps = int(pace.owed + 1e-9);
    pace.owed -= steps;
    return steps;
}

long stepsAtMoment(double seconds)
{
    if (!(seconds > 0.0))
        return 1;
    // a millionth of a frame covers the rounding of frame / stepsPerSecond written as seconds
    return 1 + long(std::floor(seconds * stepsPerSecond + 1e-6));
}
