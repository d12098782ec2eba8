// The frame loop's pace: when a frame is drawn at all, and the guard against spinning where vertical
// sync is ignored. Pure timing, no clock of its own.
#pragma once

// What the frame loop knows as a frame could begin.
struct DrawingMoment {
    bool seen = true;         // someone can see the window
    bool paused = false;      // the show stands still
    bool outOfDate = false;   // what shows is stale: a new size, a new window, the window shown again
    double sinceDrawn = 0.0;  // seconds since the last frame drawn
};

// Whether to draw a frame now. Nothing is drawn while no one can see the
// window; a running show is drawn every frame; a paused show's frame is drawn
// again only when what shows is out of date, or once a second in case
// something has drawn over it.
bool frameWanted(const DrawingMoment& moment);

// What the guard carries from one frame to the next: from a frame's start to
// the return of its present, the seconds it took and the seconds of
// processor the whole process spent in them, each smoothed; below 0 at first.
struct FrameLimit {
    double meanBusy = -1.0;
    double meanProcessor = -1.0;
};

// Seconds to wait after a frame that took `busy` seconds from its start to
// the return of its present, in which the process used `processor` seconds
// of processor time on all its threads. A display that holds frames back
// keeps the process waiting for its retrace, idle; frames that no display
// holds come back as soon as the processor is done with them. So frames that
// come back in under two milliseconds (no display retraces at 500 Hz), or
// that kept the processor busy for three quarters of their time and more,
// are not held by any display: vertical sync is off, and the frames are
// spaced to the demo's own rate, a frame a step of the message, instead of
// burning a core. Otherwise nothing is added.
double pauseAfterFrame(FrameLimit& limit, double busy, double processor);
