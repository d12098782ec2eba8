// One frame of the demo as plain data: what every renderer draws, for the show's clock and the size
// of the drawing. No GL: the renderers translate it, and hold no number of the picture of their own.
//
// Every renderer draws a frame in five passes, in this order:
//   1. clear     the whole drawing, bars included: black, and the far depth;
//   2. cores     every cube filled black at coreScale of its edge, under the
//                camera and the perspective, inside the sponge's box, depth
//                test "less" with writes, back faces culled;
//   3. outlines  the edges of every face turned to the eye, green, at the
//                cube's full edge, under the same tests;
//   4. text      each placed character's glyph, one green line strip through
//                its eight stops at the line's depth, inside the text's box,
//                with no depth test;
//   5. readout   where asked for, each of its characters' glyphs likewise,
//                flat on the picture, inside the band above the sponge's box.
// Every core comes before every outline: a line shows only where no core lies
// nearer, which hides the lines behind the cubes. A cube's own outlines stand
// (1 - coreScale) / 2 of its edge in front of its core, and show.
#pragma once

#include "scene/camera.h"
#include "scene/cube.h"
#include "scene/message.h"
#include "scene/pace.h"
#include "scene/picture.h"
#include "scene/readout.h"
#include "scene/scroller.h"
#include "scene/show_clock.h"

#include <optional>

// Red, green and blue, each from 0 to 1.
struct Colour {
    float red;
    float green;
    float blue;
};

// Green lines on black.
inline constexpr Colour black{0.0f, 0.0f, 0.0f}; // the clear and the cores
inline constexpr Colour green{0.0f, 1.0f, 0.0f}; // the outlines and the text

struct SceneFrame {
    CameraAngles angles; // the sponge's turn
    PixelBox picture;    // the viewport: the 4:3 picture, letterboxed in the drawing
    PixelBox spongeBox;  // the cores and outlines are cut to it
    PixelBox textBox;    // the text is cut to it
    TextLine text;       // the characters to draw
    PixelBox readoutBox; // the readout is cut to it
    Readout readout;     // empty unless the frame rate is shown
};

// What a drawing of width × height pixels shows with the sponge at these
// angles and the scroller as it stands.
SceneFrame composeFrame(const CameraAngles& angles, const Scroller& scroller, int width, int height);

// The same frame fitted to a drawing of another size: its boxes anew.
void fitToDrawing(SceneFrame& frame, int width, int height);

// The show's next frame: the scroller moves `steps` steps, the frame is
// composed with the camera at the clock's readings, and a pass whose last
// character has left the band ends, so the next step starts the message over.
SceneFrame nextFrame(Scroller& scroller, long steps, const ReadClock& readClock, int width, int height);

// The frame shown at clock reading `seconds` when the message keeps exactly
// stepsPerSecond: a moment frozen on the page, as the recorder draws it.
SceneFrame frameAtMoment(double seconds, int width, int height);

// The live show: the sponge and the message on the show's clock, which stops
// while the show is paused, and the message at stepsPerSecond of it,
// whatever rate the frames come at.
struct Show {
    Scroller scroller = makeScroller(scrollerMessage); // at the start of its first pass
    ScrollerPace pace;
    ShowClock clock;
    std::optional<SceneFrame> lastShown; // the frame it gave last while running
};

// The frame to draw now, from readings of the wall clock. A paused show gives
// the frame it showed last, again and again, fitted to the drawing as it is
// now; going on, it takes up from where its clock stopped.
SceneFrame showFrame(Show& show, const ReadClock& wallClock, int width, int height);

// The show moves on while nobody sees it, with nothing composed: the message
// keeps its place on the clock, so that the next frame shown is where it
// would have been.
void moveShowOn(Show& show, double wall);
