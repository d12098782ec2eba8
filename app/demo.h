// The demo host's drawing half: the fixed render state and one frame, free of
// the window library so that a test can draw any frame in a context of its own.
#pragma once

#include "app/camera.h"
#include "scroller/scroller.h"
#include "sponge/sponge_drawing.h"

#include <GL/gl.h>

// The state every frame relies on: black clear colour and far clear depth,
// depth test with writes, back faces culled, and the 90-degree perspective
// on the projection matrix. Leaves the matrix mode at GL_PROJECTION.
void setupRenderState();

// The view and the sponge's box for a window of the given size: the picture
// keeps its 4:3 shape, uniformly scaled into the largest centred region, and
// the clear blacks the bars around it. At 800 × 600 the view is the whole
// window and the box is rows 48 to 583 from the bottom: the top 16 rows stay
// black and the bottom 48 belong to the scroller. Only the box is set; the
// scissor test stays off. Called at start-up and on every resize.
void fitPictureToWindow(unsigned width, unsigned height);

// The camera, pushed on the modelview matrix above the identity that the
// matching glPopMatrix brings back: the eye 0.2 in front of the sponge's
// centre, inside its hollow cross, and the sponge turned by cameraAngles.
void pushCamera(const ReadClock& readClock);

// Everything drawn in one frame, from the clear to the last line, short of
// presenting it. The scroller moves `steps` steps first (scroller/pace.h says
// how many a frame takes), and starts its message over once a frame finds
// none of it in the band.
//
// State at the sponge: modelview at the camera, depth and scissor tests on.
// State at the scroller: modelview at the identity, depth test off, scissor box
// the picture's, polygon mode GL_LINE and colour green, both left by the sponge.
// Leaves the depth test on again and the matrix mode at GL_MODELVIEW.
void drawFrame(SpongeDrawing& sponge, Scroller& scroller, const ReadClock& readClock, long steps);

// The same frame with the sponge drawn by one display list: the reference
// that the culled frame is held to, or any list in its place.
void drawFrame(GLuint spongeList, Scroller& scroller, const ReadClock& readClock, long steps);
