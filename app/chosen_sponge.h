// The desktop's sponge drawn the way that costs this machine less, the single list or only the cubes
// that can show, as measured in the frames the show draws anyway; or the way the command line asks.
#pragma once

#include "culling/culling.h"
#include "fixed_function/list_in_parts.h"
#include "fixed_function/sponge_drawing.h"

#include <optional>

// The sponge, the choice of its drawing and the frame being measured. A
// frame is weighed by the processor that its drawing thread and the choice's
// threads spent on it, and by its interval to the next less the wait the
// frame limiter added of its own accord: where a display paces the frames,
// its pace; where none does, the frame's own time, a software GL's
// rasterising in it, whichever way the limiter reads the display meanwhile.
struct ChosenSponge {
    const CubeList* cubes = nullptr;
    SpongeDrawing culled;   // the cubes that can show, where the GL meets what the culling assumes
    SpongeDrawing asked;    // the single list made at once: asked for, or the only exact way
    ListInParts list;       // the single list the trial makes, a few parts a frame
    PathChoice choice;
    bool sayChoice = false; // the choice said on standard output once made, as --fps asks
    bool told = false;
    const char* fixedWhy = ""; // why one way only
    // The frame drawn last in the running show: when it began, and the
    // seconds of processor its drawing and its choice took; none where the
    // show stood, changed size or made a part of the list since.
    std::optional<FrameCost> lastFrame;
    double lastFrameStart = 0.0;
    double ownWait = 0.0;        // the frame limiter's, after it
    double threadsAtStart = 0.0; // the drawing thread's and the choice's threads' processor
    bool measuring = false;      // the frame started last is one the trial can weigh
    double culledIntervalMs = 0.0; // of the last culled frame measured
    int measuredWidth = 0;       // the size the choice measured
    int measuredHeight = 0;
};

// Starts drawing `cubes`, which must outlive the sponge, in the current
// context: as the single list where asked, or where the GL does not answer
// as the culling needs; otherwise both ways tried, from the next frame.
void startChosenSponge(ChosenSponge& sponge, const CubeList& cubes, bool singleList, bool sayChoice);

// The drawing for the frame about to start at `start` seconds, `width` by
// `height` pixels. The frame before it goes to the trial, now that its
// interval is known; a new size tries both ways again; and while the trial
// waits for the list, this frame makes a part of it and is not measured.
SpongeDrawing& startSpongeFrame(ChosenSponge& sponge, double start, int width, int height);

// The frame started last is drawn and presented, and the loop waits
// `ownWait` seconds of its own accord before the next: the processor it
// took, and the wait, which is no part of its interval.
void endSpongeFrame(ChosenSponge& sponge, double ownWait);

// No frame of the running show follows the last one drawn: the show stood,
// or no one could see it.
void skipSpongeFrame(ChosenSponge& sponge);

// The context was made anew: what the paths cost there must be measured again.
void chooseSpongeAgain(ChosenSponge& sponge);

// The cubes the sponge drew in its last frame.
int cubesShown(const ChosenSponge& sponge);
