// The show's clock, stopped and started.
#include "scene/show_clock.h"

// While paused, heldSince replaces the wall reading, so the result stands still; resuming moves
// the pause's length into heldFor, so time goes on without a jump.
double showSeconds(const ShowClock& clock, double wall)
{
    return clock.heldSince.value_or(wall) - clock.heldFor;
}

bool isPaused(const ShowClock& clock)
{
    return clock.heldSince.has_value();
}

void pauseShow(ShowClock& clock, double wall)
{
    if (!isPaused(clock))
        clock.heldSince = wall;
}

void resumeShow(ShowClock& clock, double wall)
{
    if (!isPaused(clock))
        return;
    // Paused at 10 and resumed at 14, heldFor grows by 4.
    clock.heldFor += wall - *clock.heldSince;
    clock.heldSince.reset();
}

void togglePause(ShowClock& clock, double wall)
{
    if (isPaused(clock))
        resumeShow(clock, wall);
    else
        pauseShow(clock, wall);
}
