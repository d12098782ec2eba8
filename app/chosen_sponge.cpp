// The desktop's trial of the sponge's two drawings: the frames measured, the list made in parts, the choice said.
#include "app/chosen_sponge.h"

#include "app/platform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// A frame makes parts of the list for a quarter of the culled frames'
// interval, 4 ms at least, so that the show keeps most of its pace: level 3's
// 16 parts in a few frames, level 4's 320 in some five seconds where its
// culled frames come 15 a second.
constexpr double partsShare = 0.25;
constexpr double leastPartsMs = 4.0;

// Parts of the list for `budgetMs` of the frame, one at least.
void makeParts(ChosenSponge& sponge, double budgetMs)
{
    const auto start = std::chrono::steady_clock::now();
    do
        makeNextPart(sponge.list, *sponge.cubes);
    while (!listMade(sponge.list) &&
           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() < budgetMs);
}

// The processor the frame's drawing and choice use: the drawing thread's and
// the choice's threads', not a software GL's own threads, which stand for a
// GPU and are seen in the frame's interval.
double frameProcessorSeconds(const ChosenSponge& sponge)
{
    return threadProcessorSeconds() + choiceThreadsSeconds(sponge.culled.visibility);
}

void tell(const char* line)
{
    std::printf("lattice_spin: the sponge: %s\n", line);
    // said at once: standard output on a pipe is buffered
    std::fflush(stdout);
}

// The choice, once made, in one line: what each way cost here.
void tellChoice(ChosenSponge& sponge)
{
    const PathChoice& choice = sponge.choice;
    if (!sponge.sayChoice || sponge.told || choice.state == ChoiceState::trying)
        return;
    sponge.told = true;
    if (choice.state == ChoiceState::fixed) {
        tell(sponge.fixedWhy);
        return;
    }
    const PathCost culled = costOf(choice.culled), sampled = costOf(choice.sampled), whole = costOf(choice.whole);
    char line[400];
    if (whole.frames == 0)
        std::snprintf(line, sizeof line,
                      "the cubes that can show, a frame in %.2f ms on %.2f ms of processor; a sample of the other "
                      "cubes drawn over them took it to %.2f ms, so the single list was not made",
                      culled.intervalMs, culled.processorMs, sampled.intervalMs);
    else
        std::snprintf(line, sizeof line,
                      "%s, the cheaper here. The cubes that can show: a frame in %.2f ms on %.2f ms of processor "
                      "(%.2f ms with a sample of the other cubes over them); the single list: %.2f ms on %.2f ms",
                      choice.drawing == DrawingPath::whole ? "the single list" : "the cubes that can show",
                      culled.intervalMs, culled.processorMs, sampled.intervalMs, whole.intervalMs,
                      whole.processorMs);
    tell(line);
}

} // namespace

void startChosenSponge(ChosenSponge& sponge, const CubeList& cubes, bool singleList, bool sayChoice)
{
    sponge.cubes = &cubes;
    sponge.sayChoice = sayChoice;
    if (!singleList)
        sponge.culled = makeSpongeDrawing(cubes, SpongePath::culled);
    // asked for, or the only exact way on this GL
    if (singleList || sponge.culled.path != SpongePath::culled) {
        sponge.asked = makeSpongeDrawing(cubes, SpongePath::singleList);
        sponge.choice = fixedPathChoice(DrawingPath::whole);
        sponge.fixedWhy = singleList ? "the single list, as asked"
                                     : "the single list, as this GL differs from what leaving cubes out assumes";
        tellChoice(sponge);
        return;
    }
    sponge.culled.sampleOrder = sampleOrder(cubes.size());
    sponge.choice = triedPathChoice();
    // The processor measured is the drawing's and the choice's alone, and a
    // software GL's threads rasterise beside them: frames that keep it busy
    // for less than three quarters of their time wait on something else, as
    // the frame limiter reads it too. Level 4's culled frames on llvmpipe keep
    // it busy for half of theirs, and a sample slows them to half their pace.
    sponge.choice.drawingBoundShare = 0.75;
    // Frames that no display paces wait on the X server and on a busy
    // machine's other work by milliseconds, several frames in a row. A way
    // slower by less than a display's frame at 60 Hz costs the show nothing
    // it could show, so only a slowing beyond that rules it out early; the
    // rule itself still weighs both ways' frames.
    sponge.choice.jitterMs = 1000.0 / 60.0;
}

SpongeDrawing& startSpongeFrame(ChosenSponge& sponge, double start, int width, int height)
{
    if (width != sponge.measuredWidth || height != sponge.measuredHeight) {
        chooseSpongeAgain(sponge);
        sponge.measuredWidth = width;
        sponge.measuredHeight = height;
    }
    if (sponge.lastFrame) {
        sponge.lastFrame->intervalMs = (start - sponge.lastFrameStart - sponge.ownWait) * 1000.0;
        if (sponge.choice.drawing == DrawingPath::culled)
            sponge.culledIntervalMs = sponge.lastFrame->intervalMs;
        noteFrame(sponge.choice, *sponge.lastFrame);
        sponge.lastFrame.reset();
    }
    tellChoice(sponge);
    PathChoice& choice = sponge.choice;
    if (choice.state == ChoiceState::fixed)
        return sponge.asked;
    // kept culled: the list's memory goes
    if (choice.state == ChoiceState::chosen && choice.drawing == DrawingPath::culled)
        dropList(sponge.list);

    sponge.lastFrameStart = start;
    sponge.threadsAtStart = frameProcessorSeconds(sponge);
    sponge.measuring = true;
    if (choice.state == ChoiceState::trying && choice.stage == TrialStage::whole && !listMade(sponge.list)) {
        // the frame that makes parts of the list is the show's, drawn culled, but says nothing of either way
        makeParts(sponge, std::max(leastPartsMs, partsShare * sponge.culledIntervalMs));
        sponge.measuring = false;
    }
    sponge.culled.sampleCubes = drawsSample(choice) ? sampleSize(std::size_t(sponge.culled.cubesShown),
                                                                 sponge.cubes->size())
                                                    : 0;
    return choice.drawing == DrawingPath::whole ? sponge.list.whole : sponge.culled;
}

void endSpongeFrame(ChosenSponge& sponge, double ownWait)
{
    if (sponge.choice.state == ChoiceState::fixed || !sponge.measuring)
        return;
    sponge.lastFrame = FrameCost{(frameProcessorSeconds(sponge) - sponge.threadsAtStart) * 1000.0, 0.0};
    sponge.ownWait = ownWait;
}

void skipSpongeFrame(ChosenSponge& sponge)
{
    sponge.lastFrame.reset();
}

void chooseSpongeAgain(ChosenSponge& sponge)
{
    if (sponge.choice.state == ChoiceState::fixed)
        return;
    chooseAgain(sponge.choice);
    sponge.lastFrame.reset();
    sponge.told = false;
}

int cubesShown(const ChosenSponge& sponge)
{
    if (sponge.choice.state == ChoiceState::fixed)
        return sponge.asked.cubesShown;
    return sponge.choice.drawing == DrawingPath::whole ? sponge.list.whole.cubesShown : sponge.culled.cubesShown;
}
