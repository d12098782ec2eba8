// The scroller's pace against simulated displays: how many steps each frame takes at every rate.
#include "scene/pace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <random>
#include <vector>

namespace {

// A display that shows a frame every 1/hertz seconds, each frame's clock
// reading off by up to `jitter` seconds either way, and once, if `stallAt` is
// set, a pause of `stall` seconds before that frame.
struct Display {
    const char* name;
    double hertz;
    double jitter = 0.0;
    int stallAt = -1;
    double stall = 0.0;
};

void PrintTo(const Display& display, std::ostream* out)
{
    *out << display.name;
}

struct Frames {
    std::vector<int> steps; // a frame's steps, frame by frame
    double seconds = 0.0;   // from the first frame to the last
};

// Twenty seconds of frames, the first of them half a second into the clock.
Frames run(const Display& display)
{
    std::mt19937 generator(7);
    std::uniform_real_distribution<double> jitter(-display.jitter, display.jitter);
    ScrollerPace pace;
    Frames result;
    double delay = 0.0;
    const int frames = int(20.0 * display.hertz);
    for (int frame = 0; frame < frames; ++frame) {
        if (frame == display.stallAt)
            delay += display.stall;
        const double reading = 0.5 + delay + frame / display.hertz + jitter(generator);
        result.steps.push_back(scrollerSteps(pace, reading));
        result.seconds = reading - 0.5 - delay;
    }
    return result;
}

long total(const std::vector<int>& steps)
{
    long sum = 0;
    for (int s : steps)
        sum += s;
    return sum;
}

// At 60 Hz, and near it, exactly one step a frame: the frames the demo has always shown.
struct LockedDisplayTest : ::testing::TestWithParam<Display> {};

TEST_P(LockedDisplayTest, TakesExactlyOneStepEveryFrame)
{
    const Frames seen = run(GetParam());
    for (std::size_t frame = 0; frame < seen.steps.size(); ++frame)
        ASSERT_EQ(seen.steps[frame], 1) << "frame " << frame;
}

const Display lockedDisplays[] = {
    {"Steady60", 60.0},
    {"Jitter60", 60.0, 0.003},
    {"NtscRate", 60000.0 / 1001.0, 0.002},
    {"Stall60", 60.0, 0.001, 600, 2.0},
};

INSTANTIATE_TEST_SUITE_P(Displays, LockedDisplayTest, ::testing::ValuesIn(lockedDisplays),
                         [](const auto& info) { return info.param.name; });

// Faster displays: never two steps in one frame, the steps spread evenly, 60 a second.
struct FastDisplayTest : ::testing::TestWithParam<Display> {};

TEST_P(FastDisplayTest, TakesAtMostOneStepAFrameEvenlySpreadSixtyASecond)
{
    const Frames seen = run(GetParam());
    EXPECT_LE(*std::max_element(seen.steps.begin(), seen.steps.end()), 1);
    EXPECT_NEAR(double(total(seen.steps)), 60.0 * seen.seconds, 2.0);

    // the frames between one step and the next are all one of two counts, a frame apart
    std::vector<int> gaps;
    int last = -1;
    for (int frame = 0; frame < int(seen.steps.size()); ++frame)
        if (seen.steps[frame] == 1) {
            if (last >= 0)
                gaps.push_back(frame - last);
            last = frame;
        }
    ASSERT_FALSE(gaps.empty());
    const auto [shortest, longest] = std::minmax_element(gaps.begin() + 8, gaps.end());
    EXPECT_LE(*longest - *shortest, 1) << "bunched steps";
}

const Display fastDisplays[] = {
    {"Hz75", 75.0}, {"Hz120", 120.0}, {"Hz144", 144.0}, {"Hz165", 165.0}, {"Hz240", 240.0},
};

INSTANTIATE_TEST_SUITE_P(Displays, FastDisplayTest, ::testing::ValuesIn(fastDisplays),
                         [](const auto& info) { return info.param.name; });

// Slow frames, as software GL draws them: several steps a frame keep 60 a
// second, down to a frame a second, uneven frames too. A stall of two seconds
// counts as one frame: the message goes on from where it was, with no more
// steps than any other frame takes.
struct SlowDisplay {
    Display display;
    int everyFrame;   // the steps each frame after the first takes; 0 where they vary
    double tolerance; // steps off 60 a second over the twenty seconds
};

void PrintTo(const SlowDisplay& slow, std::ostream* out)
{
    *out << slow.display.name;
}

struct SlowDisplayTest : ::testing::TestWithParam<SlowDisplay> {};

TEST_P(SlowDisplayTest, TakesSeveralStepsAFrameSixtyASecond)
{
    const SlowDisplay& slow = GetParam();
    const Frames seen = run(slow.display);
    EXPECT_EQ(seen.steps[0], 1);
    EXPECT_NEAR(double(total(seen.steps)), 60.0 * seen.seconds, slow.tolerance);
    for (std::size_t frame = 1; slow.everyFrame > 0 && frame < seen.steps.size(); ++frame)
        ASSERT_EQ(seen.steps[frame], slow.everyFrame) << "frame " << frame;
}

const SlowDisplay slowDisplays[] = {
    {{"Hz20", 20.0}, 3, 1.0},
    {{"Hz4", 4.0}, 15, 1.0},
    {{"OneAndAQuarterHz", 1.25}, 0, 1.0},
    {{"Hz20Jitter", 20.0, 0.015}, 0, 3.0},
    {{"Hz20Stall", 20.0, 0.0, 200, 2.0}, 3, 2.0},
};

INSTANTIATE_TEST_SUITE_P(Displays, SlowDisplayTest, ::testing::ValuesIn(slowDisplays),
                         [](const auto& info) { return info.param.display.name; });

// The recorder's frames at any rate, and a moment in seconds as a link to it
// gives it: one step a frame at 60, and 60 steps a second at any rate, whatever
// the rounding of the seconds.
TEST(StepsAtMomentTest, KeepSixtyStepsASecondFromTheFirstFrame)
{
    struct Frame {
        long frame;
        int fps;
        long steps;
    };
    const Frame frames[] = {
        {0, 60, 1}, {1, 60, 2}, {599, 60, 600},     // at 60, frame k has taken k + 1
        {0, 30, 1}, {1, 30, 3}, {75, 30, 151},      // two a frame
        {1, 25, 3}, {2, 25, 5}, {5, 25, 13},        // 2.4 a frame, as whole steps
        {1, 120, 1}, {2, 120, 2}, {3, 120, 2},      // one every other frame
        {68, 2, 2041},                              // 34 s at 2 frames a second
        {1, 7, 9}, {7, 7, 61},                      // a rate that divides nothing
    };
    for (const Frame& f : frames)
        EXPECT_EQ(stepsAtMoment(double(f.frame) / f.fps), f.steps) << "frame " << f.frame << " at " << f.fps;

    const struct {
        double seconds;
        long steps;
    } moments[] = {
        {0.0, 1}, {-3.0, 1},                        // the first frame, and nothing before it
        {1.0 / 60.0, 2}, {0.0166, 1},               // a sixtieth is the next frame, a hair less is not
        {12.5, 751}, {2.05, 124}, {8.45, 508},      // 60 × 2.05 comes out a hair short of 123
        {10.0 - 1e-12, 601},
        {164.35, 9862},                             // steps count on past the end of a pass
    };
    for (const auto& m : moments)
        EXPECT_EQ(stepsAtMoment(m.seconds), m.steps) << m.seconds << " s";
    for (int fps : {24, 25, 30, 50, 60, 144})
        for (long frame = 0; frame < 20000; frame += 7)
            ASSERT_EQ(stepsAtMoment(double(frame) / fps), 1 + frame * 60 / fps) << "frame " << frame << " at " << fps;
}

} // namespace
