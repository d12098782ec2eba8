// The scene drawn with OpenGL 1.x's fixed function: the render state set once, and one frame.
#pragma once

#include "fixed_function/sponge_drawing.h"
#include "scene/scene.h"

// The state every frame relies on: the clear colour and the far clear depth,
// depth test with writes, back faces culled, and the scene's perspective on
// the projection matrix. Leaves the matrix mode at GL_PROJECTION. A context
// made afresh, as switching between fullscreen and a window makes one, needs
// it again.
void setupRenderState();

// The camera, pushed on the modelview matrix above the identity that the
// matching glPopMatrix brings back: the move to the sponge's centre, then the
// scene's three turns in their order, each by glTranslatef and glRotatef so
// that the GL builds the matrix as it always has. The scene's own camera
// matrix, loaded instead, would spare the culling the difference between the
// GL's turns and the scene's (up to 4e-7 an entry on llvmpipe), but it moves
// a line by a pixel here and there: 170 of 200 frames over the demo's cycle
// differed in a pixel or two. So the GL's turns stay, and the culling allows
// for the difference, checked when the drawing is made (sponge_drawing.cpp).
void pushCamera(const CameraAngles& angles);

// The frame's five passes, short of presenting it: the clear, the sponge's
// cores and outlines, the text and the readout, each with the scene's boxes.
//
// State at the sponge: viewport the picture, modelview at the camera, depth
// and scissor tests on, the scissor box the sponge's. At the text: modelview
// at the identity, depth test off, the scissor box the text's (the readout's
// for the readout), polygon mode GL_LINE and the colour green. Leaves the depth test on, the scissor test off
// and the matrix mode at GL_MODELVIEW.
void drawFrame(SpongeDrawing& sponge, const SceneFrame& frame);
