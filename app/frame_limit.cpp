// When frames are drawn, and spacing those that no display holds back.
#include "app/frame_limit.h"

#include "scene/pace.h"

#include <algorithm>

bool frameWanted(const DrawingMoment& moment)
{
    if (!moment.seen)
        return false;
    return !moment.paused || moment.outOfDate || moment.sinceDrawn >= 1.0;
}

double pauseAfterFrame(FrameLimit& limit, double busy, double processor)
{
    // smoothed over some sixteen frames, so one quick frame does not count
    const auto smooth = [](double mean, double value) { return mean < 0.0 ? value : mean + (value - mean) / 16.0; };
    limit.meanBusy = smooth(limit.meanBusy, busy);
    limit.meanProcessor = smooth(limit.meanProcessor, processor);
    const bool heldByADisplay = limit.meanBusy >= 0.002 && limit.meanProcessor < 0.75 * limit.meanBusy;
    if (heldByADisplay)
        return 0.0;
    return std::max(0.0, 1.0 / stepsPerSecond - busy);
}
