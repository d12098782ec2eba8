// The sponge's drawing chosen by cost, as arithmetic without a clock: the rule over what two paths
// cost, and the trial run over simulated machines' frames.
#include "culling/path_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

constexpr double sixtyHz = 1000.0 / 60.0;

// ---------------------------------------------------------------------------
// The rule

TEST(CheaperPathTest, HoldingTheDisplaysPaceOnLessProcessorWinsOtherwiseMoreFrames)
{
    struct Case {
        const char* name;
        PathCost culled, whole; // processor ms, interval ms
        DrawingPath cheaper;
    };
    const Case cases[] = {
        // a GPU: both at the display's 60 Hz, choosing the cubes is the cost
        {"both hold 60 Hz, the whole on less processor", {6.5, sixtyHz}, {0.9, sixtyHz}, DrawingPath::whole},
        // a GPU whose driver replays a list on the processor, at the smaller levels
        {"both hold 60 Hz, the culled on less processor", {0.3, sixtyHz}, {0.5, sixtyHz}, DrawingPath::culled},
        {"both hold 144 Hz", {2.0, 1000.0 / 144.0}, {0.4, 1000.0 / 144.0}, DrawingPath::whole},
        // a software GL: drawing is the cost
        {"only the culled holds", {7.0, 43.0}, {0.5, 400.0}, DrawingPath::culled},
        // a GPU at level 4: the choice takes longer than the display's frame
        {"only the whole holds", {25.0, 40.0}, {0.3, sixtyHz}, DrawingPath::whole},
        // a slow GPU: neither keeps up with a display; more frames wins, whatever the processor
        {"neither at 60 Hz, the culled faster", {12.0, 30.0}, {0.3, 50.0}, DrawingPath::culled},
        {"neither at 60 Hz, the whole faster", {30.0, 50.0}, {0.3, 30.0}, DrawingPath::whole},
        // a frame clock's jitter is no difference of pace
        {"within a tenth of each other", {6.5, sixtyHz}, {0.9, 18.3}, DrawingPath::whole},
        {"just beyond a tenth", {6.5, sixtyHz}, {0.9, 18.4}, DrawingPath::culled},
        {"the same in all", {1.0, sixtyHz}, {1.0, sixtyHz}, DrawingPath::culled},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cheaperPath(c.culled, c.whole), c.cheaper) << c.name;
}

// ---------------------------------------------------------------------------
// The trial

// The kinds of frame a trial draws.
enum class Kind { culled, sampled, whole };

Kind kindDrawn(const PathChoice& choice)
{
    if (choice.drawing == DrawingPath::whole)
        return Kind::whole;
    return drawsSample(choice) ? Kind::sampled : Kind::culled;
}

// What a frame of each kind costs on a simulated machine: the culled frame,
// the culled frame with the sample of every cube over it, and every cube.
// `firstWhole`, if above 0, stands in for the interval of the first frame of
// every cube, when the GL first uses its program. `everyNth`, if above 0,
// makes every so many frames take `heldUpMs` longer, held up by other work.
// `coldFactor` makes the first frames' intervals that many times longer, the
// factor falling evenly to 1 over `warmFrames`, as the page's code is
// compiled better while it runs. `inFlight`, above 1, makes a browser's frames
// on a slow GL: so many frames follow each other at the display's pace, then
// the next waits for all of them.
struct Machine {
    FrameCost culled, sampled, whole;
    double firstWhole = 0.0;
    int everyNth = 0;
    double heldUpMs = 0.0;
    double coldFactor = 1.0;
    int warmFrames = 1;
    int inFlight = 1;
};

FrameCost costOn(const Machine& machine, Kind kind, int frame, bool firstWhole)
{
    FrameCost cost = kind == Kind::culled ? machine.culled : kind == Kind::sampled ? machine.sampled : machine.whole;
    if (firstWhole && machine.firstWhole > 0.0)
        cost.intervalMs = machine.firstWhole;
    if (machine.everyNth > 0 && frame % machine.everyNth == machine.everyNth - 1) {
        cost.intervalMs += machine.heldUpMs;
        cost.processorMs += machine.heldUpMs;
    }
    const double cold = std::max(0.0, 1.0 - double(frame) / machine.warmFrames);
    cost.intervalMs *= 1.0 + (machine.coldFactor - 1.0) * cold;
    // a display's frame each, then the rest of all their time
    const double shortMs = std::min(cost.intervalMs, sixtyHz);
    const int inFlight = machine.inFlight;
    if (inFlight > 1)
        cost.intervalMs = frame % inFlight == inFlight - 1 ? inFlight * cost.intervalMs - (inFlight - 1) * shortMs
                                                           : shortMs;
    return cost;
}

struct TrialRun {
    std::vector<Kind> drawn; // each frame's kind, until the trial chose
    PathChoice choice;
};

// Frames until the choice is made, or a thousand.
TrialRun runTrial(const Machine& machine, PathChoice choice = triedPathChoice())
{
    TrialRun run;
    for (int frame = 0; frame < 1000 && choice.state == ChoiceState::trying; ++frame) {
        const Kind kind = kindDrawn(choice);
        const bool firstWhole = kind == Kind::whole && (run.drawn.empty() || run.drawn.back() != Kind::whole);
        run.drawn.push_back(kind);
        noteFrame(choice, costOn(machine, kind, frame, firstWhole));
    }
    run.choice = choice;
    return run;
}

long framesOf(const TrialRun& run, Kind kind)
{
    return std::count(run.drawn.begin(), run.drawn.end(), kind);
}

double msOf(const TrialRun& run, const Machine& machine, Kind kind)
{
    double ms = 0.0;
    for (std::size_t frame = 0; frame < run.drawn.size(); ++frame)
        if (run.drawn[frame] == kind)
            ms += costOn(machine, kind, int(frame), false).intervalMs;
    return ms;
}

TEST(PathTrialTest, TriesTheCulledWithAndWithoutASampleThenTheWholeAShortWhileAndKeepsTheCheaper)
{
    struct Case {
        const char* name;
        Machine machine;
        DrawingPath chosen;
        double trialSecondsAtMost; // what the sample's and every cube's frames may cost the show
        long wholeFramesAtMost;
    };
    const FrameCost gpuCulled = {6.5, sixtyHz}, gpuSampled = {6.6, sixtyHz}, gpuWhole = {0.9, sixtyHz};
    const Case cases[] = {
        {"a GPU", {gpuCulled, gpuSampled, gpuWhole}, DrawingPath::whole, 0.6, 20},
        {"a GPU at 144 Hz", {{2.0, 1000.0 / 144.0}, {2.1, 1000.0 / 144.0}, {0.4, 1000.0 / 144.0}},
         DrawingPath::whole, 0.6, 40},
        {"a GPU whose first frame of every cube builds its program", {gpuCulled, gpuSampled, gpuWhole, 250.0},
         DrawingPath::whole, 0.6, 20},
        {"a GPU on a busy machine", {gpuCulled, gpuSampled, gpuWhole, 0.0, 4, 30.0}, DrawingPath::whole, 1.0, 20},
        // a frame held up a tenth of a second, now and then: no path's own pace (the 41st, one of
        // every cube's measured frames)
        {"a GPU whose frames are held up now and then", {gpuCulled, gpuSampled, gpuWhole, 0.0, 41, 100.0},
         DrawingPath::whole, 0.75, 20},
        // the page's code compiled better as it runs: the first culled frames keep its thread
        // busy past the display's frame, then fall to its pace
        {"a GPU while the page's code warms up", {{46.0, 50.0}, {46.0, 50.0}, gpuWhole, 0.0, 0, 0.0, 3.0, 30},
         DrawingPath::whole, 1.0, 20},
        // frames that miss the display because the processor is short: the page's thread, busy
        // for most of each, sets their pace, and a sample that seems to slow them says nothing
        {"a GPU on a machine so busy its frames miss the display", {{13.0, 19.4}, {13.1, 24.5}, {0.4, 17.5}},
         DrawingPath::whole, 0.75, 20},
        // a GPU that draws the sample unslowed, but every cube only far below the display's pace
        {"a GPU near its limit", {gpuCulled, {6.6, 17.5}, {0.9, 400.0}}, DrawingPath::culled, 3.0, 6},
        // every cube at under the display's pace, three frames in four at it: frames a second
        // count them, where a median would take the short ones for the pace
        {"a GPU that draws every cube at under the display's pace, four frames in flight",
         {gpuCulled, {6.6, 17.0}, {0.9, 22.0}, 0.0, 0, 0.0, 1.0, 1, 4}, DrawingPath::culled, 0.75, 20},
        // a software GL: the sample slows the frames, so every cube is never drawn
        {"a software GL", {{7.0, 43.0}, {7.1, 80.0}, {0.5, 600.0}}, DrawingPath::culled, 0.75, 0},
        {"a software GL while the page's code warms up",
         {{7.0, 43.0}, {7.1, 80.0}, {0.5, 600.0}, 0.0, 0, 0.0, 2.5, 30}, DrawingPath::culled, 1.2, 0},
        {"a software GL whose frames come in pairs", {{7.0, 80.0}, {7.1, 200.0}, {0.5, 450.0}, 0.0, 0, 0.0, 1.0, 1, 2},
         DrawingPath::culled, 1.5, 0},
        {"a software GL at level 4", {{30.0, 300.0}, {31.0, 925.0}, {1.0, 10000.0}}, DrawingPath::culled, 6.0, 0},
        // the sample too small to slow it: every cube measured, and the faster kept
        {"a software GL at level 1", {{0.3, 20.0}, {0.3, 20.5}, {0.1, 45.0}}, DrawingPath::culled, 0.75, 6},
        // every cube weighed against culled frames of its own time, not the colder ones before
        {"a software GL at level 1 while the page's code warms up",
         {{0.3, 20.0}, {0.3, 20.5}, {0.1, 23.5}, 0.0, 0, 0.0, 3.0, 60}, DrawingPath::culled, 0.75, 20},
        // nothing paces the frames: as many as the trial's storage holds, a third more unmeasured
        {"no display, a thousand frames a second", {{0.6, 1.0}, {0.6, 1.0}, {0.4, 0.9}}, DrawingPath::whole, 0.2,
         trialCapacity * 3 / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TrialRun run = runTrial(c.machine);
        ASSERT_EQ(run.choice.state, ChoiceState::chosen);
        EXPECT_EQ(run.choice.drawing, c.chosen);
        // the sample's turns first, then every cube's
        ASSERT_FALSE(run.drawn.empty());
        EXPECT_EQ(run.drawn.front(), Kind::culled);
        const auto firstWhole = std::find(run.drawn.begin(), run.drawn.end(), Kind::whole);
        EXPECT_EQ(std::find(firstWhole, run.drawn.end(), Kind::sampled), run.drawn.end());
        // a short while: what the sample's and every cube's frames cost the show, the culled
        // frames being the show's anyway
        const double seconds = (msOf(run, c.machine, Kind::sampled) + msOf(run, c.machine, Kind::whole)) / 1000.0;
        EXPECT_LE(seconds, c.trialSecondsAtMost) << seconds;
        EXPECT_LE(framesOf(run, Kind::whole), c.wholeFramesAtMost);
    }
}

// The desktop's frames: the processor is its drawing thread's and the choice's
// threads', a software GL rasterising beside them; the interval leaves out the
// frame limiter's own wait, so that where no display paces the frames it is
// the frame's own time. Figures as the demo measured them under GALLIUM_NOOP
// and on llvmpipe, at 800 x 600, in milliseconds.
TEST(PathTrialTest, TheDesktopKeepsTheCheaperOfItsSingleListAndItsCulledFrames)
{
    struct Case {
        const char* name;
        Machine machine;
        DrawingPath chosen;
        bool listMade; // every cube was drawn: the host made the single list for it
    };
    const Case cases[] = {
        // no drawing's cost: the single list replays cheaper than choosing at the small levels
        {"no drawing's cost, level 1", {{0.95, 1.4}, {0.95, 1.3}, {0.3, 0.7}}, DrawingPath::whole, true},
        {"no drawing's cost, level 2", {{1.9, 2.2}, {1.9, 2.1}, {0.8, 1.3}}, DrawingPath::whole, true},
        // the X server's round trip a little longer in the sample's frames: no verdict on a millisecond
        {"no drawing's cost, level 1, the sample's frames waiting longer", {{0.6, 1.0}, {0.6, 1.4}, {0.3, 0.7}},
         DrawingPath::whole, true},
        // a frame held up a tenth of a second now and then, on a busy machine
        {"no drawing's cost, level 1, frames held up", {{0.95, 1.4}, {0.95, 1.3}, {0.3, 0.7}, 0.0, 6, 100.0},
         DrawingPath::whole, true},
        {"no drawing's cost, level 3", {{5.7, 7.2}, {6.5, 11.5}, {9.8, 11.1}}, DrawingPath::culled, true},
        {"no drawing's cost, level 4", {{36.7, 67.9}, {44.0, 90.0}, {189.0, 300.0}}, DrawingPath::culled, false},
        // llvmpipe: its threads rasterise; the sample slows the larger levels' frames by more than a display's frame
        {"llvmpipe, level 1", {{0.85, 5.2}, {0.9, 4.2}, {0.4, 4.6}}, DrawingPath::whole, true},
        {"llvmpipe, level 3", {{10.5, 29.2}, {11.0, 35.1}, {2.0, 120.0}}, DrawingPath::culled, true},
        {"llvmpipe, level 4", {{58.9, 199.0}, {70.0, 300.0}, {10.0, 1100.0}}, DrawingPath::culled, false},
        // the drawing thread busy for half of each frame: it still waits on the drawing
        {"llvmpipe, level 4, on a slower processor", {{73.0, 149.0}, {90.0, 278.0}, {10.0, 1100.0}},
         DrawingPath::culled, false},
        // a GPU that keeps the list: choosing 160,000 cubes takes longer than the display's frame
        {"a GPU at level 4", {{38.0, 40.0}, {48.0, 50.0}, {0.3, sixtyHz}}, DrawingPath::whole, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathChoice desktop = triedPathChoice();
        desktop.drawingBoundShare = 0.75;
        desktop.jitterMs = sixtyHz;
        const TrialRun run = runTrial(c.machine, desktop);
        ASSERT_EQ(run.choice.state, ChoiceState::chosen);
        EXPECT_EQ(run.choice.drawing, c.chosen);
        EXPECT_EQ(framesOf(run, Kind::whole) > 0, c.listMade);
    }
}

// After the first culled frames, in each stage the culled frames take turns with
// the other kind, three at a time, culled, other, other, culled: a machine
// warming up weighs on both alike.
TEST(PathTrialTest, TheCulledFramesTakeTurnsWithTheSampleThenWithEveryCube)
{
    const Machine gpu = {{6.5, sixtyHz}, {6.6, sixtyHz}, {0.9, sixtyHz}};
    const TrialRun run = runTrial(gpu);
    const std::size_t round = 12, warmUp = 12;
    // culled frames unmeasured first; then, at 60 Hz, two rounds of each stage make the quarter second
    ASSERT_EQ(run.drawn.size(), warmUp + 4 * round);
    for (std::size_t frame = 0; frame < warmUp; ++frame)
        EXPECT_EQ(run.drawn[frame], Kind::culled) << frame;
    for (std::size_t frame = 0; frame < 4 * round; ++frame) {
        const std::size_t run3 = frame % round / 3;
        const Kind other = frame < 2 * round ? Kind::sampled : Kind::whole;
        EXPECT_EQ(run.drawn[warmUp + frame], run3 == 1 || run3 == 2 ? other : Kind::culled) << frame;
    }
    // what the page tells, each kind's own: frames a second, and the median processor
    EXPECT_EQ(costOf(run.choice.culled).intervalMs, float(sixtyHz));
    EXPECT_EQ(costOf(run.choice.sampled).processorMs, 6.6f);
    EXPECT_EQ(costOf(run.choice.whole).processorMs, 0.9f);
    // a run's first frame goes unmeasured: two rounds, two runs a round, two frames a run
    EXPECT_EQ(costOf(run.choice.whole).frames, 8);
}

// The sample is as many cubes as the culled frame draws, an eighth of the
// sponge at most, taken from the start of an order that spreads every
// beginning of it evenly over the list: no gap between two of its cubes is
// more than four times the even gap.
TEST(SampleTest, AsManyAsTheCulledFrameDrawsSpreadEvenlyOverTheSponge)
{
    EXPECT_EQ(sampleSize(1000, 8000), 1000u);
    EXPECT_EQ(sampleSize(10000, 160000), 10000u);
    EXPECT_EQ(sampleSize(5000, 8000), 1000u);
    EXPECT_EQ(sampleSize(15, 20), 2u);
    for (const std::size_t cubes : {20u, 400u, 8000u, 160000u}) {
        SCOPED_TRACE(cubes);
        const std::vector<std::uint32_t> order = sampleOrder(cubes);
        std::vector<std::uint32_t> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t k = 0; k < cubes; ++k)
            ASSERT_EQ(sorted[k], k) << "not every cube once";
        for (const std::size_t size : {cubes / 8, cubes / 64, std::size_t(1000)}) {
            if (size < 2 || size > cubes)
                continue;
            std::vector<std::uint32_t> sample(order.begin(), order.begin() + std::ptrdiff_t(size));
            std::sort(sample.begin(), sample.end());
            std::size_t widest = sample.front() + cubes - sample.back();
            for (std::size_t k = 1; k < size; ++k)
                widest = std::max<std::size_t>(widest, sample[k] - sample[k - 1]);
            EXPECT_LE(widest, 4 * cubes / size) << size << " cubes";
        }
    }
}

TEST(PathTrialTest, AChangeTriesBothAgainAndAFixedPathStays)
{
    const Machine gpu = {{6.5, sixtyHz}, {6.6, sixtyHz}, {0.9, sixtyHz}};
    TrialRun run = runTrial(gpu);
    ASSERT_EQ(run.choice.drawing, DrawingPath::whole);
    // a chosen path is kept, frame after frame, until something changes
    noteFrame(run.choice, {50.0, 100.0});
    EXPECT_EQ(run.choice.state, ChoiceState::chosen);
    EXPECT_EQ(run.choice.drawing, DrawingPath::whole);
    EXPECT_FALSE(drawsSample(run.choice));

    // a new size, say, on a machine where the other path is now the cheaper
    run.choice.drawingBoundShare = 0.75;
    run.choice.jitterMs = 5.0;
    chooseAgain(run.choice);
    EXPECT_EQ(run.choice.drawingBoundShare, 0.75) << "the host measures as before";
    EXPECT_EQ(run.choice.jitterMs, 5.0) << "the host measures as before";
    EXPECT_EQ(run.choice.state, ChoiceState::trying);
    EXPECT_EQ(run.choice.drawing, DrawingPath::culled);
    EXPECT_EQ(run.choice.whole.count, 0);
    const TrialRun again = runTrial({{7.0, 43.0}, {7.1, 80.0}, {0.5, 600.0}}, run.choice);
    EXPECT_EQ(again.choice.drawing, DrawingPath::culled);
    EXPECT_EQ(again.choice.state, ChoiceState::chosen);

    for (const DrawingPath path : {DrawingPath::culled, DrawingPath::whole}) {
        PathChoice fixed = fixedPathChoice(path);
        const TrialRun stays = runTrial(gpu, fixed);
        EXPECT_TRUE(stays.drawn.empty());
        chooseAgain(fixed);
        noteFrame(fixed, {1.0, 1.0});
        EXPECT_EQ(fixed.state, ChoiceState::fixed);
        EXPECT_EQ(fixed.drawing, path);
        EXPECT_FALSE(drawsSample(fixed));
    }
}

} // namespace
