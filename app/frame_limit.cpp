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

double pauseAfterFrame(FrameLimit& limit, double busy)
{
    // smoothed over some sixteen frames, so one quick frame does not count
    limit.meanBusy = limit.meanBusy < 0.0 ? busy : limit.meanBusy + (busy - limit.meanBusy) / 16.0;
    if (limit.meanBusy >= 0.002)
        return 0.0;
    return std::max(0.0, 1.0 / stepsPerSecond - busy);
}
