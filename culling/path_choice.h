// Which of the sponge's two exact drawings a machine gets, from what each costs there, measured in the
// frames the show draws anyway. Pure timing with no clock of its own: the host times its frames.
//
// Both drawings give the same pixels, byte for byte, so only their cost is at
// stake, and that depends on the machine: where the processor rasterises,
// drawing is the cost and leaving cubes out pays; on a GPU, drawing is nearly
// free and choosing the cubes is the cost. A rule measured on one machine is
// a guess on another, so the host tries both ways a short while each and
// keeps the cheaper, and tries again when what it measured no longer holds:
// a new size, full screen, another level, a context lost and given back.
#pragma once

#include <array>

// The two drawings: only the cubes that the culling finds can show, or every
// cube of the level (the desktop's single list, the page's instances).
enum class DrawingPath { culled, whole };

// What one frame drawn one way cost: the processor's milliseconds on the
// threads that chose and drew it, and the milliseconds from its start to the
// next frame's, which a display that paces the frames sets where the drawing
// keeps up with it.
struct FrameCost {
    double processorMs;
    double intervalMs;
};

// A path's frames over its trial: the medians of what they cost, so that a
// frame held up by something else (the machine's other work, a garbage
// collection) does not sway it.
struct PathCost {
    double processorMs = 0.0;
    double intervalMs = 0.0;
    int frames = 0; // measured; none for a path not tried
};

// The rule. The display's pace is the faster path's: no display lets frames
// come faster than it shows them, so the shorter interval is the display's
// own, or the nearest to it that either path reached. A path holds that pace
// when its frames come within a tenth of it. Where both hold it, the one that
// spends less processor a frame wins; otherwise the one that held it, which
// is the one with more frames a second. A tie goes to the culled path.
DrawingPath cheaperPath(const PathCost& culled, const PathCost& whole);

// The frames of one kind that a trial drew, each one's cost kept in storage
// of a fixed size, so that a frame allocates nothing; the first `unmeasured`
// of them count only where no other was kept.
inline constexpr int trialCapacity = 48;

struct PathTrial {
    int count = 0;
    int unmeasured = 0;
    std::array<float, trialCapacity> processorMs{};
    std::array<float, trialCapacity> intervalMs{};
};

PathCost costOf(const PathTrial& trial);

enum class ChoiceState {
    trying, // the frames are the trial's
    chosen, // the trial is over and `drawing` is the cheaper path, until something changes
    fixed,  // one path only: the one asked for, or the only one the GL can draw exactly
};

// The trial's two stages. First the culled frames, some of them with a sample
// of every cube drawn over them, every sixteenth: the picture stays exact, as
// drawing more than the cubes that can show changes no pixel. Where a
// sixteenth of the cubes more slows frames that wait on the drawing by a
// quarter, every cube, sixteen times that drawing, would come at a fraction of
// the culled pace: it loses without being drawn, so a software GL never
// spends whole seconds drawing every cube of a large sponge. Otherwise every
// cube is drawn and measured, and the rule chooses.
//
// The culled frames with the sample and without it take turns, three frames
// at a time, in the order without, with, with, without, so that a machine
// whose frames grow cheaper or dearer meanwhile (the page's code compiled
// better as it runs, other work starting or ending) weighs on both alike.
enum class TrialStage { sampled, whole };

// The sample: every cube whose place in the list is a multiple of this.
inline constexpr int sampleStride = 16;

struct PathChoice {
    DrawingPath drawing = DrawingPath::culled; // the way the next frame is drawn
    ChoiceState state = ChoiceState::trying;
    TrialStage stage = TrialStage::sampled; // while trying
    int stageFrames = 0;                    // drawn in this stage
    PathTrial culled, sampled, whole;       // the frames of each kind
};

// Whether the next frame draws the sample of every cube over the culled frame.
bool drawsSample(const PathChoice& choice);

// A choice that tries both paths, from the next frame on.
PathChoice triedPathChoice();

// A choice of one path only, that no measurement changes.
PathChoice fixedPathChoice(DrawingPath path);

// Tries both paths again, from the next frame on, unless the choice is fixed.
void chooseAgain(PathChoice& choice);

// The frame just drawn, as the choice said, cost this; the trial moves on and,
// at its end, chooses. Only frames drawn one after another, the show running,
// are noted: a frame after a pause, a hidden page or a change of size has no
// interval that says anything of the drawing.
//
// A frame says little of its own kind where it follows one of another: the GL
// builds what it needs for a program or buffer at its first use, and frames
// before it may still be in flight, holding it up. So the first of each three
// culled frames with or without the sample goes unmeasured, and the first two
// of every cube. Each kind is measured until it has some five frames, the two
// kinds of culled frames together and every cube's over a quarter of a second
// each. A stage ends early where its last frames come at a fraction of the
// culled pace, three in a row of every cube at half of it or two of the sample,
// in frames that wait on the drawing, at two fifths: such a path cannot win.
void noteFrame(PathChoice& choice, const FrameCost& cost);
