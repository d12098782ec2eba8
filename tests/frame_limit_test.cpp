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

// A second of frames: each takes `drawing` seconds to draw, then its present
// returns at the display's next retrace if `refresh` is above 0, at once if
// not; then the loop waits as the guard says. Frames a second, once settled.
double framesASecond(double drawing, double refresh)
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
        clock += pauseAfterFrame(limit, clock - start);
        if (frame == 100)
            settled = clock;
        if (frame > 100)
            ++frames;
    }
    return frames / (clock - settled);
}

TEST(FrameLimitTest, FramesThatNoDisplayHoldsComeSixtyASecond)
{
    // a GPU that draws the sponge in a third of a millisecond, with vertical sync off
    EXPECT_NEAR(framesASecond(0.0003, 0.0), 60.0, 0.5);
    EXPECT_NEAR(framesASecond(0.0015, 0.0), 60.0, 0.5);
}

TEST(FrameLimitTest, PresentsThatWaitForTheDisplayAreNotHeldBack)
{
    EXPECT_NEAR(framesASecond(0.0003, 1.0 / 60.0), 60.0, 0.5);
    EXPECT_NEAR(framesASecond(0.0003, 1.0 / 144.0), 144.0, 1.0);
    EXPECT_NEAR(framesASecond(0.0003, 1.0 / 240.0), 240.0, 1.0);
    EXPECT_NEAR(framesASecond(0.0003, 1.0 / 360.0), 360.0, 1.0);
}

TEST(FrameLimitTest, SlowDrawingIsNeverHeldBack)
{
    // software GL with vertical sync off: twenty frames a second, as fast as it can
    EXPECT_NEAR(framesASecond(0.05, 0.0), 20.0, 0.1);
}

} // namespace
