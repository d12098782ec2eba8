// The sponge's drawing chosen by what each path costs: the rule, and the trial that measures both.
#include "culling/path_choice.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// The culled frames take turns with the other kind in runs of this many
// frames, the first of each run unmeasured; four runs, culled, other, other,
// culled, make a round.
constexpr int runFrames = 3;
constexpr int roundRuns = 4;

// A stage lasts whole rounds until each kind has this many measured frames
// and both together this long: enough that one frame held up by other work
// moves the figures little, and short enough that a poor path costs the show
// little.
constexpr int leastMeasured = 4;
constexpr double leastMeasuredMs = 250.0;

// Frames that come a tenth slower than a pace still hold it: a display's
// retrace and a browser's frame clock jitter by that much.
constexpr double holdingSlack = 1.1;

// The sample slows the culled frames where they come a quarter slower with
// it: more than a busy machine's frames wander by, and every cube, eight times
// the sample or more, would then take three times the culled frame's interval.
// But only where the culled frames leave the processor measured idle for
// much of their interval (PathChoice::drawingBoundShare): where the processor
// sets their pace, a frame slower with the sample says nothing of the drawing.
constexpr double slowedBySample = 1.25;

// A stage ends early where the other kind's two runs of a round take, on
// average, so many times the culled frames' interval: such a path cannot
// win. Four frames, and three times, so that one frame held up by the
// machine's other work does not end it.
constexpr double hopelessWhole = 3.0;
constexpr double hopelessSample = 2.5;
constexpr int hopelessFrames = 2 * (runFrames - 1);

// Frames a second leave out the longest eighth of the intervals: a frame held
// up by other work now and then, not the path's own pace.
constexpr int intervalsPerOneLeftOut = 8;

// The sample is at most this share of the sponge.
constexpr std::size_t sampleShare = 8;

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

double measuredMs(const PathTrial& trial)
{
    double ms = 0.0;
    for (int frame = 0; frame < trial.count; ++frame)
        ms += trial.intervalMs[std::size_t(frame)];
    return ms;
}

double meanOf(const std::array<float, trialCapacity>& values, int first, int last)
{
    double sum = 0.0;
    for (int k = first; k < last; ++k)
        sum += values[std::size_t(k)];
    return sum / double(last - first);
}

// The mean of a trial's intervals but the longest eighth; copied, as a frame may not allocate.
double usualIntervalOf(const PathTrial& trial)
{
    std::array<float, trialCapacity> intervals = trial.intervalMs;
    const int kept = trial.count - trial.count / intervalsPerOneLeftOut;
    std::nth_element(intervals.begin(), intervals.begin() + kept, intervals.begin() + trial.count);
    return meanOf(intervals, 0, kept);
}

// Frames of `intervalMs` are slower than the culled frames by `ratio` and by more than the jitter.
bool slower(double intervalMs, double ratio, const PathChoice& choice)
{
    const double culledMs = costOf(choice.culled).intervalMs;
    return intervalMs > std::max(ratio * culledMs, culledMs + choice.jitterMs);
}

// The trial's last `frames` frames took `ratio` times the culled frames'
// interval or longer, on average, the longest of them left out: one frame
// held up by other work ends no stage.
bool hopeless(const PathTrial& trial, int frames, double ratio, const PathChoice& choice)
{
    if (trial.count < frames || choice.culled.count == 0)
        return false;
    const int first = trial.count - frames;
    const auto begin = trial.intervalMs.begin() + first, end = trial.intervalMs.begin() + trial.count;
    const double longest = *std::max_element(begin, end);
    const double meanButLongest = (meanOf(trial.intervalMs, first, trial.count) * frames - longest) / (frames - 1);
    return slower(meanButLongest, ratio, choice);
}

// The culled frames wait on the drawing, not on the processor measured.
bool drawingBound(const PathChoice& choice)
{
    const PathCost cost = costOf(choice.culled);
    return cost.processorMs < choice.drawingBoundShare * cost.intervalMs;
}

void choose(PathChoice& choice, DrawingPath path)
{
    choice.drawing = path;
    choice.state = ChoiceState::chosen;
}

// Whether the stage's next frame is the other kind's, the sample's or every
// cube's, rather than a culled frame's: the second and third runs of a round.
bool othersTurn(const PathChoice& choice)
{
    const int run = choice.stageFrames / runFrames % roundRuns;
    return choice.state == ChoiceState::trying && choice.warmUpFrames == 0 && (run == 1 || run == 2);
}

PathTrial& othersTrial(PathChoice& choice)
{
    return choice.stage == TrialStage::sampled ? choice.sampled : choice.whole;
}

// The other kind's two runs of the round just ended, and its frames came at a pace that cannot win.
bool hopelessRuns(PathChoice& choice)
{
    if (choice.stage == TrialStage::sampled)
        return drawingBound(choice) && hopeless(choice.sampled, hopelessFrames, hopelessSample, choice);
    return hopeless(choice.whole, hopelessFrames, hopelessWhole, choice);
}

// A round ended with enough of both kinds: the sample's verdict, or the rule's.
void endStage(PathChoice& choice)
{
    if (choice.stage == TrialStage::whole) {
        choose(choice, cheaperPath(costOf(choice.culled), costOf(choice.whole)));
        return;
    }
    // the sample slowed the culled frames: every cube would come at a fraction of their pace
    if (drawingBound(choice) && slower(costOf(choice.sampled).intervalMs, slowedBySample, choice)) {
        choose(choice, DrawingPath::culled);
        return;
    }
    // every cube is weighed against culled frames drawn beside it, in turns again
    choice.stage = TrialStage::whole;
    choice.stageFrames = 0;
    choice.culled = {};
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
    return {medianOf(trial.processorMs, 0, trial.count), usualIntervalOf(trial), trial.count};
}

std::vector<std::uint32_t> sampleOrder(std::size_t cubes)
{
    // A step near the golden ratio's share of the list, sharing no factor with
    // its length: its multiples visit every place once, and every run of them
    // from the start leaves gaps of at most three lengths, evenly mixed.
    const double goldenShare = (std::sqrt(5.0) - 1.0) / 2.0;
    std::size_t step = std::size_t(std::lround(goldenShare * double(cubes)));
    while (cubes > 1 && std::gcd(step, cubes) != 1)
        ++step;
    std::vector<std::uint32_t> order(cubes);
    std::size_t place = 0;
    for (std::uint32_t& cube : order) {
        cube = std::uint32_t(place);
        place = (place + step) % cubes;
    }
    return order;
}

std::size_t sampleSize(std::size_t culledCubes, std::size_t cubes)
{
    return std::min(culledCubes, cubes / sampleShare);
}

bool drawsSample(const PathChoice& choice)
{
    return choice.stage == TrialStage::sampled && othersTurn(choice);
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
    if (choice.state == ChoiceState::fixed)
        return;
    const double share = choice.drawingBoundShare, jitterMs = choice.jitterMs;
    choice = triedPathChoice();
    choice.drawingBoundShare = share;
    choice.jitterMs = jitterMs;
}

void noteFrame(PathChoice& choice, const FrameCost& cost)
{
    if (choice.state != ChoiceState::trying)
        return;
    if (choice.warmUpFrames > 0) {
        --choice.warmUpFrames;
        return;
    }
    const bool others = othersTurn(choice);
    const bool measured = choice.stageFrames % runFrames != 0;
    ++choice.stageFrames;
    if (measured)
        keep(others ? othersTrial(choice) : choice.culled, cost);
    const bool othersEnded = choice.stageFrames % (runFrames * roundRuns) == 3 * runFrames;
    if (othersEnded && hopelessRuns(choice)) {
        choose(choice, DrawingPath::culled);
        return;
    }
    // both kinds together over the quarter second: they take turns
    const PathTrial& other = othersTrial(choice);
    const bool roundEnded = choice.stageFrames % (runFrames * roundRuns) == 0;
    const bool enough = choice.culled.count >= leastMeasured && other.count >= leastMeasured &&
                        measuredMs(choice.culled) + measuredMs(other) >= leastMeasuredMs;
    if (roundEnded && (enough || full(choice.culled)))
        endStage(choice);
    if (choice.state == ChoiceState::trying)
        choice.drawing = choice.stage == TrialStage::whole && othersTurn(choice) ? DrawingPath::whole
                                                                                 : DrawingPath::culled;
}
