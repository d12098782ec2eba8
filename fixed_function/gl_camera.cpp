// The scene's perspective and camera on the GL's matrix stack.
#include "fixed_function/gl_camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

void multiplyScenePerspective()
{
    gluPerspective(perspective.fovyDegrees, perspective.aspect, perspective.zNear, perspective.zFar);
}

void pushCamera(const CameraAngles& angles)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPushMatrix();
    // Each call multiplies on the right, so a vertex meets the last turn first and the move last.
    // Moving before turning in vertex terms would swing the sponge about the eye.
    glTranslatef(eyeToCentre[0], eyeToCentre[1], eyeToCentre[2]);
    for (int k = 0; k < 3; ++k) {
        const float* axis = cameraTurns[k].axis;
        glRotatef(angles[k], axis[0], axis[1], axis[2]);
    }
}
