// The show's own clock, which stops while the show is paused and goes on from where it stood: the
// wall clock's seconds less the time spent paused. Pure arithmetic on readings of the wall clock.
#pragma once

#include <optional>

struct ShowClock {
    double heldFor = 0.0;           // seconds spent paused before the current pause, in all
    std::optional<double> heldSince; // the wall-clock reading the show paused at, while it is paused
};

// The show's seconds at the wall-clock reading `wall`: while paused, those it
// had when it paused.
double showSeconds(const ShowClock& clock, double wall);

bool isPaused(const ShowClock& clock);

// Pauses the show at `wall`, or goes on with it from where it stood. Pausing
// a paused show, or going on with one that runs, changes nothing.
void pauseShow(ShowClock& clock, double wall);
void resumeShow(ShowClock& clock, double wall);

// Pauses a running show, or goes on with a paused one.
void togglePause(ShowClock& clock, double wall);
