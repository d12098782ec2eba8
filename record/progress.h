// The recorder's progress line on standard error: redrawn in place on a terminal, plain lines otherwise.
#pragma once

#include <string>

struct Progress {
    bool terminal = false;
    double started = 0.0; // steadySeconds() at the start
    double lastShown = -1.0; // seconds after the start; below 0 before the first line
};

Progress startProgress();

// Such as "frame 120 of 600, 24.6 frames/s, 20 s left".
std::string progressLine(long done, long total, double elapsedSeconds);

// Shows how far the recording is, at most ten times a second on a terminal and
// once a second elsewhere; the last frame always shows.
void showProgress(Progress& progress, long done, long total);

// Ends the line on a terminal, so that what follows starts on a line of its own.
void endProgress(const Progress& progress);
