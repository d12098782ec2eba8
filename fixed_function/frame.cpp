// The fixed render state and one frame's passes.
#include "fixed_function/frame.h"

#include "fixed_function/scroller_draw.h"

#include <GL/glu.h>

namespace {

void cutTo(const PixelBox& box)
{
    glScissor(box.x, box.y, box.width, box.height);
    glEnable(GL_SCISSOR_TEST);
}

} // namespace

void setupRenderState()
{
    glClearDepth(1.0);
    glClearColor(black.red, black.green, black.blue, 0.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDepthMask(GL_TRUE);
    glMatrixMode(GL_PROJECTION);
    gluPerspective(perspective.fovyDegrees, perspective.aspect, perspective.zNear, perspective.zFar);
}

void pushCamera(const CameraAngles& angles)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPushMatrix();
    glTranslatef(eyeToCentre[0], eyeToCentre[1], eyeToCentre[2]);
    for (int k = 0; k < 3; ++k) {
        const float* axis = cameraTurns[k].axis;
        glRotatef(angles[k], axis[0], axis[1], axis[2]);
    }
}

void drawFrame(SpongeDrawing& sponge, const SceneFrame& frame)
{
    // the clear: the scissor test is off here, so the whole drawing clears, bars included
    const PixelBox& picture = frame.picture;
    glViewport(picture.x, picture.y, picture.width, picture.height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // the cores, then the outlines
    cutTo(frame.spongeBox);
    pushCamera(frame.angles);
    drawSponge(sponge, frame);
    glPopMatrix();

    // the text, with no depth test
    glDisable(GL_DEPTH_TEST);
    cutTo(frame.textBox);
    glColor3f(green.red, green.green, green.blue);
    drawScroller(frame.text);

    // the readout, where asked for, in the band above the sponge
    if (frame.readout.count > 0) {
        cutTo(frame.readoutBox);
        drawReadout(frame.readout);
    }
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
}
