// The scene's perspective and camera set on the GL's matrices, by the calls that GL 1.x builds them with.
#pragma once

#include "scene/camera.h"

// The scene's perspective, multiplied onto the current matrix by gluPerspective.
void multiplyScenePerspective();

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
