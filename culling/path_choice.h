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
#include <cstddef>
#include <cstdint>
#include <vector>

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

// A path's frames over its trial: the median processor a frame, which a
// frame held up by other work (the machine's, a garbage collection) does not
// sway, and the mean interval, the inverse of frames a second, the longest
// eighth of the intervals left out for the same reason. Not the median
// interval: where the GL draws slowly, a browser lets a frame follow the last
// at once, then waits for both, so that intervals come short and long by turns.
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

// The measured frames of one kind that a trial drew, each one's cost kept in
// storage of a fixed size, so that a frame allocates nothing.
inline constexpr int trialCapacity = 48;

struct PathTrial {
    int count = 0;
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
// of every cube drawn over them: the picture stays exact, as drawing more
// than the cubes that can show changes no pixel. The sample is as many cubes
// as the culled frame draws, and an eighth of the sponge at most, spread over
// it. Where it slows frames that wait on the drawing by a quarter, every cube,
// eight times that drawing or more, would come at a fraction of the culled
// pace: it loses without being drawn, so a software GL never spends whole
// seconds drawing every cube of a large sponge. Otherwise every cube is drawn
// and measured, and the rule chooses.
//
// In each stage the culled frames take turns with the other kind, the sample
// or every cube, three frames at a time, in the order culled, other, other,
// culled, so that a machine whose frames grow cheaper or dearer meanwhile
// (the page's code compiled better as it runs, other work starting or ending)
// weighs on both alike.
enum class TrialStage { sampled, whole };

// The sponge's cubes in an order whose every beginning is spread evenly over
// the list, and so over the sponge: the sample is its first cubes.
std::vector<std::uint32_t> sampleOrder(std::size_t cubes);

// How many cubes of that order the sample draws over a culled frame that draws `culledCubes` of `cubes`.
std::size_t sampleSize(std::size_t culledCubes, std::size_t cubes);

struct PathChoice {
    DrawingPath drawing = DrawingPath::culled; // the way the next frame is drawn
    ChoiceState state = ChoiceState::trying;
    TrialStage stage = TrialStage::sampled; // while trying
    // Culled frames drawn before the trial measures any: the page's code and
    // the GL meet the sponge for the first time there, and whatever the page
    // does as it starts competes with them. They are frames the show draws anyway.
    int warmUpFrames = 12;
    // The culled frames wait on the drawing, and a sample that slows them
    // says the drawing would slow every cube more, where they keep the
    // processor measured busy for less than this share of their interval. The
    // page's thread does the page's other work too; the desktop's figure is
    // its drawing and choosing alone, beside the GL's own threads.
    double drawingBoundShare = 0.5;
    // Frames slower than the culled ones by no more than this are not slow
    // enough to end a stage early, nor to rule every cube out by the sample:
    // a browser's frame clock paces the page's frames, but the desktop's,
    // where no display paces them, jitter by milliseconds.
    double jitterMs = 0.0;
    int stageFrames = 0;              // drawn in this stage
    PathTrial culled, sampled, whole; // the frames of each kind; the culled, of this stage
};

// Whether the next frame draws the sample of every cube over the culled frame.
bool drawsSample(const PathChoice& choice);

// A choice that tries both paths, from the next frame on.
PathChoice triedPathChoice();

// A choice of one path only, that no measurement changes.
PathChoice fixedPathChoice(DrawingPath path);

// Tries both paths again, from the next frame on, unless the choice is fixed;
// what the host measures stays what it was.
void chooseAgain(PathChoice& choice);

// The frame just drawn, as the choice said, cost this; the trial moves on and,
// at its end, chooses. Only frames drawn one after another, the show running,
// are noted: a frame after a pause, a hidden page or a change of size has no
// interval that says anything of the drawing.
//
// A frame says little of its own kind where it follows one of another: the GL
// builds what it needs for a program or buffer at its first use, and frames
// before it may still be in flight, holding it up. So the trial's first
// culled frames go unmeasured, and the first frame of each run. A stage lasts
// whole rounds, until each kind has four measured frames and both together a
// quarter of a second. It ends early where the other kind's two runs of a
// round come at a fraction of the culled pace, every cube at a third of it,
// the sample, in frames that wait on the drawing, at two fifths: such a path
// cannot win.
void noteFrame(PathChoice& choice, const FrameCost& cost);
