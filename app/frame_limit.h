// The frame loop's guard against spinning where vertical sync is ignored: pure timing, no clock of its own.
#pragma once

// What the guard carries from one frame to the next.
struct FrameLimit {
    double meanBusy = -1.0; // seconds from a frame's start to the return of its present, smoothed; below 0 at first
};

// Seconds to wait after a frame that took `busy` seconds from its start to
// the return of its present. Presenting waits for the display's retrace, at
// least two milliseconds even at 500 Hz, so frames that come back sooner than
// that, frame after frame, are not held by any display: vertical sync is off,
// and the frames are spaced to the demo's own rate, a frame a step of the message,
// instead of burning a core. Otherwise nothing is added.
double pauseAfterFrame(FrameLimit& limit, double busy);
