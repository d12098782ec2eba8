// The fixed render state and one frame's passes.
#include "fixed_function/frame.h"

#include "fixed_function/scroller_draw.h"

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
    multiplyScenePerspective();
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
