// The progress line: what it says, and how often and in what form it reaches standard error.
#include "record/progress.h"

#include "scene/steady_clock.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

Progress startProgress()
{
    Progress progress;
    progress.terminal = isatty(STDERR_FILENO) == 1;
    progress.started = steadySeconds();
    return progress;
}

std::string progressLine(long done, long total, double elapsedSeconds)
{
    // Before any time has passed or any frame is done the rate is 0, which picks the short form
    // below and avoids a division by zero.
    const double rate = elapsedSeconds > 0.0 ? double(done) / elapsedSeconds : 0.0;
    char line[128];
    if (rate > 0.0)
        std::snprintf(line, sizeof line, "frame %ld of %ld, %.1f frames/s, %.0f s left", done, total, rate,
                      std::ceil(double(total - done) / rate));
    else
        std::snprintf(line, sizeof line, "frame %ld of %ld", done, total);
    return line;
}

void showProgress(Progress& progress, long done, long total)
{
    const double elapsed = secondsSince(progress.started);
    const double interval = progress.terminal ? 0.1 : 1.0;
    // A skipped call leaves lastShown alone, so the interval runs from the last line written.
    if (done < total && progress.lastShown >= 0.0 && elapsed - progress.lastShown < interval)
        return;
    progress.lastShown = elapsed;
    const std::string line = progressLine(done, total, elapsed);
    // the trailing spaces wipe what a longer line before left behind
    if (progress.terminal)
        std::fprintf(stderr, "\r%s   ", line.c_str());
    else
        std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

void endProgress(const Progress& progress)
{
    // If no line was shown, there is none to end.
    if (progress.terminal && progress.lastShown >= 0.0)
        std::fprintf(stderr, "\n");
}
