// The scroller's pace: 60 steps a second of the demo's clock, whatever rate the frames come at.
#pragma once

// The message's steps a second of the clock: one a frame at 60 Hz, the demo's
// own rate, at which the recorder records unless told otherwise.
inline constexpr int stepsPerSecond = 60;

// What the pace carries from one frame to the next.
struct ScrollerPace {
    double lastFrame = -1.0;   // the clock reading of the last frame; below 0 before the first
    double meanInterval = 0.0; // seconds between frames, smoothed; 0 until the second frame
    double owed = 0.0;         // steps due but not yet taken, less than one after every frame
};

// How many steps the scroller takes in the frame drawn at clock reading `now`.
//
// The first frame takes one. A display near 60 Hz (57 to 63, 59.94 among them)
// gets exactly one a frame, whatever the jitter: the demo's own rate. Faster
// displays get at most one a frame, spread evenly, 60 a second on average.
// Slower frames get as many as the time since the last frame calls for, so the
// message keeps its pace on a slow renderer, down to a frame a second. A gap
// of over a second is a stall, not a frame: it counts as one frame at the
// usual rate, so the message resumes where it was instead of racing to catch up.
int scrollerSteps(ScrollerPace& pace, double now);

// The steps taken up to the frame shown at clock reading `seconds`, when the
// message keeps exactly 60 steps a second: one step for the first frame and
// one for each sixtieth of a second since. A frame at k / fps seconds is then
// 1 + k · 60 / fps steps in, whatever the rate: the recorder's frames, and the
// page's frozen moments. A reading a hair short of a sixtieth counts as it.
long stepsAtMoment(double seconds);
