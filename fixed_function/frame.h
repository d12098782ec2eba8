// The scene drawn with OpenGL 1.x's fixed function: the render state set once, and one frame.
#pragma once

#include "fixed_function/gl_camera.h"
#include "fixed_function/sponge_drawing.h"
#include "scene/scene.h"

// The state every frame relies on: the clear colour and the far clear depth,
// depth test with writes, back faces culled, and the scene's perspective on
// the projection matrix. Leaves the matrix mode at GL_PROJECTION. A context
// made afresh, as switching between fullscreen and a window makes one, needs
// it again.
void setupRenderState();

// The frame's five passes, short of presenting it: the clear, the sponge's
// cores and outlines, the text and the readout, each with the scene's boxes.
//
// State at the sponge: viewport the picture, modelview at the camera, depth
// and scissor tests on, the scissor box the sponge's. At the text: modelview
// at the identity, depth test off, the scissor box the text's (the readout's
// for the readout), polygon mode GL_LINE and the colour green. Leaves the depth test on, the scissor test off
// and the matrix mode at GL_MODELVIEW.
void drawFrame(SpongeDrawing& sponge, const SceneFrame& frame);
