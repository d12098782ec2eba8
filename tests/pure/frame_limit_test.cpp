// The frame loop's pace: when it draws at all, and the guard against spinning against simulated
// presents, with vertical sync held and ignored.
#include "app/frame_limit.h"

#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------------------
// When a frame is drawn

TEST(FrameWantedTest, DrawsWhatSomeoneCanSeeAndAPausedFrameOnlyWhenStale)
{
    struct Case {
        const char* name;
        DrawingMoment moment;
        bool wanted;
    };
    const Case cases[] = {
        // seen, paused, outOfDate, sinceDrawn
        {"running, every frame", {true, false, false, 0.001}, true},
        {"running, out of date", {true, false, true, 0.001}, true},
        {"unseen, running", {false, false, false, 5.0}, false},
        {"unseen, resized", {false, false, true, 5.0}, false},
        {"unseen, paused and stale", {false, true, true, 5.0}, false},
        {"paused, just drawn", {true, true, false, 0.2}, false},
        {"paused, a hair under a second", {true, true, false, 0.999}, false},
        {"paused, a second on", {true, true, false, 1.0}, true},
        {"paused, resized", {true, true, true, 0.01}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameWanted(c.moment), c.wanted) << c.name;
}

// ---------------------------------------------------------------------------
// The guard against spinning

// A second of frames: each keeps the processor busy for `drawing` seconds
// (on `threads` threads at once, for as long), then its present returns at
// the display's next retrace if `refresh` is above 0, at once if not, the
// process idle until then; then the loop waits as the guard says. Frames a
// second, once settled.
double framesASecond(double drawing, double refresh, int threads = 1)
{
    FrameLimit limit;
    double clock = 0.0;
    int frames = 0;
    double settled = 0.0;
    for (int frame = 0; frame < 400; ++frame) {
        const double start = clock;
        clock += drawing;
        if (refresh > 0.0)
            clock = (int(clock / refresh) + 1) * refresh; // the next retrace
        clock += pauseAfterFrame(limit, clock - start, drawing * threads);
        if (frame == 100)
            settled = clock;
        if (frame > 100)
            ++frames;
    }
    return frames / (clock - settled);
}

TEST(FrameLimitTest, FramesASecondAsTheDisplayHoldsThemOrSixtyWhereNoneDoes)
{
    struct Case {
        const char* name;
        double drawing, refresh;
        int threads;
        double framesASecond;
    };
    const Case cases[] = {
        // vertical sync off: a GPU that draws the sponge in no time, the processor's share all there is
        {"no display, a third of a millisecond", 0.0003, 0.0, 1, 60.0},
        {"no display, one and a half milliseconds", 0.0015, 0.0, 1, 60.0},
        {"no display, five milliseconds", 0.005, 0.0, 1, 60.0},
        {"no display, five milliseconds on two threads", 0.005, 0.0, 2, 60.0},
        {"no display, twelve milliseconds", 0.012, 0.0, 1, 60.0},
        // software GL, slower than the demo's rate: as fast as it can
        {"no display, fifty milliseconds", 0.05, 0.0, 2, 20.0},
        // vertical sync on: every retrace the display has
        {"60 Hz", 0.0003, 1.0 / 60.0, 1, 60.0},
        {"144 Hz", 0.0003, 1.0 / 144.0, 1, 144.0},
        {"240 Hz", 0.0003, 1.0 / 240.0, 1, 240.0},
        {"360 Hz", 0.0003, 1.0 / 360.0, 1, 360.0},
        {"144 Hz, five milliseconds of processor", 0.005, 1.0 / 144.0, 1, 144.0},
        {"240 Hz, two milliseconds of processor", 0.002, 1.0 / 240.0, 1, 240.0},
        {"144 Hz, a millisecond and a half on two threads", 0.0015, 1.0 / 144.0, 2, 144.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(framesASecond(c.drawing, c.refresh, c.threads), c.framesASecond, c.framesASecond / 100.0)
            << c.name;
}

} // namespace
