// The sponge's drawing chosen by what each path costs: the rule, and the trial that measures both.
#include "culling/path_choice.h"

#include <algorithm>
#include <cstddef>

namespace {

// The culled frames take turns with and without the sample in runs of this
// many frames, the first of each run unmeasured; four runs, without, with,
// with, without, make a round.
constexpr int runFrames = 3;
constexpr int roundRuns = 4;

// Every cube's first frames go unmeasured.
constexpr int wholeUnmeasured = 2;

// A kind of frame is measured until it has at least this many frames over at
// least this long: enough for medians that one frame held up by other work
// does not move, and short enough that a poor path costs the show little.
constexpr int leastMeasured = 5;
constexpr double leastMeasuredMs = 250.0;

// Frames that come a tenth slower than a pace still hold it: a display's
// retrace and a browser's frame clock jitter by that much.
constexpr double holdingSlack = 1.1;

// The sample slows the culled frames where they come a quarter slower with
// it: more than a busy machine's frames wander by, and every cube, sixteen
// times the sample, would then take five times the culled frame's interval.
// But only where the culled frames leave the page's thread idle for most of
// their interval: where the processor sets their pace, a frame slower with
// the sample says nothing of the drawing.
constexpr double slowedBySample = 1.25;
constexpr double processorBound = 0.5;

// A stage ends early at frames in a row that each take so many times the
// culled frames' usual interval: one or two slow frames may be the GL's first
// use of something, or the machine's other work; a run of them is the path's
// own pace.
constexpr double hopelessWhole = 2.0;
constexpr int hopelessWholeFrames = 3;
constexpr double hopelessSample = 2.5;
constexpr int hopelessSampledFrames = runFrames - 1; // a run's measured frames

// The median of values [first, last) of a trial's storage, copied, as a frame may not allocate.
double medianOf(std::array<float, trialCapacity> values, int first, int last)
{
    float* begin = values.data() + first;
    float* end = values.data() + last;
    const std::ptrdiff_t count = end - begin;
    float* middle = begin + count / 2;
    std::nth_element(begin, middle, end);
    if (count % 2 == 1)
        return *middle;
    const float below = *std::max_element(begin, middle);
    return (double(below) + double(*middle)) / 2.0;
}

void keep(PathTrial& trial, const FrameCost& cost)
{
    const std::size_t frame = std::size_t(trial.count++);
    trial.processorMs[frame] = float(cost.processorMs);
    trial.intervalMs[frame] = float(cost.intervalMs);
}

bool full(const PathTrial& trial)
{
    return trial.count == trialCapacity;
}

int measuredFrames(const PathTrial& trial)
{
    return std::max(0, trial.count - trial.unmeasured);
}

double measuredMs(const PathTrial& trial)
{
    double ms = 0.0;
    for (int frame = trial.unmeasured; frame < trial.count; ++frame)
        ms += trial.intervalMs[std::size_t(frame)];
    return ms;
}

bool measuredEnough(const PathTrial& trial)
{
    return full(trial) || (measuredFrames(trial) >= leastMeasured && measuredMs(trial) >= leastMeasuredMs);
}

// The trial's last `frames` frames each took `ratio` times the culled frames' interval or longer.
bool hopeless(const PathTrial& trial, int frames, double ratio, const PathTrial& culled)
{
    if (trial.count < frames || culled.count == 0)
        return false;
    const double culledMs = costOf(culled).intervalMs;
    for (int frame = trial.count - frames; frame < trial.count; ++frame)
        if (trial.intervalMs[std::size_t(frame)] <= ratio * culledMs)
            return false;
    return true;
}

// The culled frames wait on the drawing, not on the page's thread.
bool drawingBound(const PathTrial& culled)
{
    const PathCost cost = costOf(culled);
    return cost.processorMs < processorBound * cost.intervalMs;
}

void choose(PathChoice& choice, DrawingPath path)
{
    choice.drawing = path;
    choice.state = ChoiceState::chosen;
}

// The culled stage: its frames with and without the sample, measured in turn,
// until a round ends with enough of both.
void noteCulledFrame(PathChoice& choice, const FrameCost& cost)
{
    const bool sampled = drawsSample(choice);
    const bool measured = choice.stageFrames % runFrames != 0;
    ++choice.stageFrames;
    if (!measured)
        return;
    keep(sampled ? choice.sampled : choice.culled, cost);
    if (sampled && choice.stageFrames % runFrames == 0 && drawingBound(choice.culled) &&
        hopeless(choice.sampled, hopelessSampledFrames, hopelessSample, choice.culled)) {
        choose(choice, DrawingPath::culled);
        return;
    }
    // both kinds together over the quarter second: they take turns
    const bool roundEnded = choice.stageFrames % (runFrames * roundRuns) == 0;
    const bool enough = measuredFrames(choice.culled) >= leastMeasured &&
                        measuredFrames(choice.sampled) >= leastMeasured &&
                        measuredMs(choice.culled) + measuredMs(choice.sampled) >= leastMeasuredMs;
    if (!roundEnded || !(enough || full(choice.culled)))
        return;
    // the sample slowed the culled frames: every cube would come at a fraction of their pace
    if (drawingBound(choice.culled) &&
        costOf(choice.sampled).intervalMs > slowedBySample * costOf(choice.culled).intervalMs) {
        choose(choice, DrawingPath::culled);
        return;
    }
    choice.stage = TrialStage::whole;
    choice.stageFrames = 0;
    choice.drawing = DrawingPath::whole;
    choice.whole.unmeasured = wholeUnmeasured;
}

void noteWholeFrame(PathChoice& choice, const FrameCost& cost)
{
    ++choice.stageFrames;
    keep(choice.whole, cost);
    if (measuredEnough(choice.whole) || hopeless(choice.whole, hopelessWholeFrames, hopelessWhole, choice.culled))
        choose(choice, cheaperPath(costOf(choice.culled), costOf(choice.whole)));
}

} // namespace

DrawingPath cheaperPath(const PathCost& culled, const PathCost& whole)
{
    const double displayMs = std::min(culled.intervalMs, whole.intervalMs);
    const auto holds = [&](const PathCost& path) { return path.intervalMs <= holdingSlack * displayMs; };
    if (holds(culled) && holds(whole))
        return whole.processorMs < culled.processorMs ? DrawingPath::whole : DrawingPath::culled;
    return holds(whole) ? DrawingPath::whole : DrawingPath::culled;
}

PathCost costOf(const PathTrial& trial)
{
    if (trial.count == 0)
        return {};
    const int first = trial.count > trial.unmeasured ? trial.unmeasured : 0;
    return {medianOf(trial.processorMs, first, trial.count), medianOf(trial.intervalMs, first, trial.count),
            trial.count - first};
}

bool drawsSample(const PathChoice& choice)
{
    const int run = choice.stageFrames / runFrames % roundRuns;
    return choice.state == ChoiceState::trying && choice.stage == TrialStage::sampled && (run == 1 || run == 2);
}

PathChoice triedPathChoice()
{
    return {};
}

PathChoice fixedPathChoice(DrawingPath path)
{
    PathChoice choice;
    choice.drawing = path;
    choice.state = ChoiceState::fixed;
    return choice;
}

void chooseAgain(PathChoice& choice)
{
    if (choice.state != ChoiceState::fixed)
        choice = triedPathChoice();
}

void noteFrame(PathChoice& choice, const FrameCost& cost)
{
    if (choice.state != ChoiceState::trying)
        return;
    if (choice.stage == TrialStage::sampled)
        noteCulledFrame(choice, cost);
    else
        noteWholeFrame(choice, cost);
}
