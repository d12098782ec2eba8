// The show from frame to frame without a context: its clock through pauses, the frames it composes
// while paused and after, and the frame-rate readout's count.
#include "scene/scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// The show's clock

// What happens to the clock at a wall-clock reading, and the show's seconds just after.
struct Moment {
    enum Act { read, pause, resume, toggle } act;
    double wall;
    double show;
};

struct Story {
    const char* name;
    std::vector<Moment> moments;
};

void PrintTo(const Story& story, std::ostream* out)
{
    *out << story.name;
}

struct ShowClockTest : ::testing::TestWithParam<Story> {};

TEST_P(ShowClockTest, StandsStillWhilePausedAndGoesOnFromWhereItStood)
{
    ShowClock clock;
    for (const Moment& moment : GetParam().moments) {
        if (moment.act == Moment::pause)
            pauseShow(clock, moment.wall);
        if (moment.act == Moment::resume)
            resumeShow(clock, moment.wall);
        if (moment.act == Moment::toggle)
            togglePause(clock, moment.wall);
        EXPECT_DOUBLE_EQ(showSeconds(clock, moment.wall), moment.show) << "at " << moment.wall << " s";
    }
}

const Story stories[] = {
    {"RunsWithTheWallClock", {{Moment::read, 0.0, 0.0}, {Moment::read, 12.5, 12.5}}},
    {"HoldsWhilePaused",
     {{Moment::read, 3.0, 3.0}, {Moment::pause, 5.0, 5.0}, {Moment::read, 7.5, 5.0}, {Moment::read, 60.0, 5.0}}},
    {"GoesOnWithoutAJump",
     {{Moment::pause, 5.0, 5.0}, {Moment::resume, 7.5, 5.0}, {Moment::read, 8.0, 5.5}}},
    {"PausesAddUp",
     {{Moment::toggle, 2.0, 2.0}, {Moment::toggle, 4.0, 2.0}, {Moment::toggle, 5.0, 3.0},
      {Moment::toggle, 9.0, 3.0}, {Moment::read, 10.0, 4.0}}},
    // a second pause while paused, and going on while running, change nothing
    {"PausingTwiceHoldsWhereTheFirstDid",
     {{Moment::pause, 5.0, 5.0}, {Moment::pause, 6.0, 5.0}, {Moment::resume, 7.0, 5.0},
      {Moment::resume, 8.0, 6.0}, {Moment::read, 9.0, 7.0}}},
};

INSTANTIATE_TEST_SUITE_P(Stories, ShowClockTest, ::testing::ValuesIn(stories),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The show's frames through a pause

// The same turn, to a thousandth of a degree: readings ten seconds apart on
// the wall clock round differently, and 360 degrees is 0.
bool sameTurn(const CameraAngles& a, const CameraAngles& b)
{
    for (int k = 0; k < 3; ++k)
        if (std::abs(std::remainder(double(a[k]) - b[k], 360.0)) > 1e-3)
            return false;
    return true;
}

bool sameText(const TextLine& a, const TextLine& b)
{
    if (a.count != b.count || a.depth != b.depth)
        return false;
    for (int k = 0; k < a.count; ++k) {
        const PlacedCharacter& p = a.characters[std::size_t(k)];
        const PlacedCharacter& q = b.characters[std::size_t(k)];
        if (p.glyph != q.glyph || p.x != q.x || p.y != q.y)
            return false;
    }
    return true;
}

// Frames 60 a second of the wall clock, from `from` to `to` seconds.
SceneFrame runShow(Show& show, double from, double to)
{
    SceneFrame frame{};
    for (double wall = from; wall <= to + 1e-9; wall += 1.0 / 60.0)
        frame = showFrame(show, [wall] { return wall; }, 800, 600);
    return frame;
}

bool sameBox(const PixelBox& a, const PixelBox& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Paused for ten seconds, the show gives the frame it paused on, again and
// again, fitted to the drawing as it is now when the window changes size;
// going on, it takes up from there, and its next frames are those of a show
// that never paused, ten seconds later on the wall clock.
TEST(ShowTest, APauseHoldsTheFrameRefittedAndTheShowGoesOnFromIt)
{
    Show paused, unpaused;
    const SceneFrame last = runShow(paused, 0.0, 3.0);
    runShow(unpaused, 0.0, 3.0);

    pauseShow(paused.clock, 3.0);
    const int sizes[][2] = {{800, 600}, {1280, 720}, {640, 480}, {1000, 1000}};
    int k = 0;
    for (double wall = 3.0; wall < 13.0; wall += 0.7, ++k) {
        const auto [width, height] = sizes[k % 4];
        const SceneFrame held = showFrame(paused, [wall] { return wall; }, width, height);
        ASSERT_EQ(held.angles, last.angles) << "at " << wall << " s";
        ASSERT_TRUE(sameText(held.text, last.text)) << "at " << wall << " s";
        const SceneFrame fitted = composeFrame(last.angles, makeScroller(""), width, height);
        ASSERT_TRUE(sameBox(held.picture, fitted.picture) && sameBox(held.spongeBox, fitted.spongeBox) &&
                    sameBox(held.textBox, fitted.textBox) && sameBox(held.readoutBox, fitted.readoutBox))
            << "at " << width << " x " << height;
    }
    resumeShow(paused.clock, 13.0);

    for (int frame = 1; frame <= 600; ++frame) {
        const double wall = 3.0 + frame / 60.0;
        const SceneFrame goneOn = showFrame(paused, [wall] { return wall + 10.0; }, 800, 600);
        const SceneFrame straight = showFrame(unpaused, [wall] { return wall; }, 800, 600);
        ASSERT_TRUE(sameTurn(goneOn.angles, straight.angles)) << "frame " << frame;
        ASSERT_EQ(paused.scroller.offset, unpaused.scroller.offset) << "frame " << frame;
    }
}

// Unseen, the show moves on with nothing drawn: the next frame shown is where
// it would have been had every frame been drawn.
TEST(ShowTest, MovingOnUnseenKeepsTheMessageOnTheClock)
{
    Show drawn, unseen;
    runShow(drawn, 0.0, 2.0);
    runShow(unseen, 0.0, 2.0);
    runShow(drawn, 2.0 + 1.0 / 60.0, 12.0);
    for (double wall = 2.1; wall <= 12.0 + 1e-9; wall += 0.1)
        moveShowOn(unseen, wall);
    // the steps owed are taken whole, so the two may stand a step apart
    EXPECT_NEAR(unseen.scroller.offset, drawn.scroller.offset, 0.1 + 1e-4);
    EXPECT_LT(unseen.scroller.offset, -60.0f) << "the message stood still";
}

// Paused and unseen, the show holds: moved on for ten seconds of the wall
// clock it stands where it paused, and going on, its next frame takes one step.
TEST(ShowTest, APausedShowMovedOnUnseenHolds)
{
    Show show;
    runShow(show, 0.0, 2.0);
    const float pausedAt = show.scroller.offset;
    pauseShow(show.clock, 2.0);
    for (double wall = 2.1; wall <= 12.0 + 1e-9; wall += 0.1)
        moveShowOn(show, wall);
    EXPECT_EQ(show.scroller.offset, pausedAt) << "the message moved while paused";
    resumeShow(show.clock, 12.0);
    showFrame(show, [] { return 12.0 + 1.0 / 60.0; }, 800, 600);
    EXPECT_NEAR(show.scroller.offset, pausedAt - 0.1, 1e-4);
}

// ---------------------------------------------------------------------------
// The frame-rate readout

TEST(FrameRateTest, CountsTheFramesOfEachSecond)
{
    struct Case {
        const char* name;
        double interval; // between frames
        int frames;
        int perSecond;   // after them
    };
    const Case cases[] = {
        {"not yet a second", 1.0 / 60.0, 30, -1},
        {"sixty a second", 1.0 / 60.0, 61, 60},
        {"thirteen a second", 1.0 / 13.0, 40, 13},
        {"a frame every two seconds", 2.0, 3, 1},
    };
    for (const Case& c : cases) {
        FrameRate rate;
        for (int frame = 0; frame < c.frames; ++frame)
            countFrame(rate, 5.0 + frame * c.interval);
        EXPECT_EQ(rate.perSecond, c.perSecond) << c.name;
    }
}

// The line's glyphs spell the rate and the cubes, and every stop lands in the
// band above the sponge's box, at its left, in the picture's clip space.
TEST(ReadoutTest, SpellsTheRateAndTheCubesInTheBandAboveTheSponge)
{
    FrameRate rate;
    rate.perSecond = 60;
    const Readout readout = placeReadout(rate, 992);
    const char spelt[] = "60FPS992CUBES"; // the blanks are left out
    ASSERT_EQ(readout.count, int(std::strlen(spelt)));
    const PixelBox picture = pictureRegion(800, 600);
    const PixelBox band = readoutBoxIn(picture);
    for (int k = 0; k < readout.count; ++k) {
        const FlatCharacter& character = readout.characters[std::size_t(k)];
        EXPECT_EQ(character.glyph, glyphFor(static_cast<unsigned char>(spelt[k]))) << "character " << k;
        for (const GridPoint& stop : *character.glyph) {
            const float* m = character.clipFromStop.m;
            const double x = (m[0] * stop.x + m[4] * stop.y + m[12] + 1.0) / 2.0 * picture.width;
            const double y = (m[1] * stop.x + m[5] * stop.y + m[13] + 1.0) / 2.0 * picture.height;
            EXPECT_GE(y, band.y + 1.0) << "character " << k;
            EXPECT_LE(y, band.y + band.height - 1.0) << "character " << k;
            EXPECT_GE(x, 1.0) << "character " << k;
            EXPECT_LE(x, picture.width / 2.0) << "character " << k;
        }
    }
    EXPECT_EQ(placeReadout(FrameRate{}, 8000).characters[0].glyph, glyphFor('-')) << "before the first second";
}

} // namespace
