// The fixed render state and one frame's drawing.
#include "app/demo.h"
#include "app/letterbox.h"

#include <GL/glu.h>

void setupRenderState()
{
    glClearDepth(1.0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDepthMask(GL_TRUE);
    glMatrixMode(GL_PROJECTION);
    // the aspect is a fixed 1.3333, not the window's; the near plane is 0.001 as a float
    gluPerspective(90.0, 1.3333, double(0.001f), 500.0);
}

void fitPictureToWindow(unsigned width, unsigned height)
{
    const PixelBox picture = pictureRegion(int(width), int(height));
    const PixelBox box = spongeBoxIn(picture);
    glViewport(picture.x, picture.y, picture.width, picture.height);
    glScissor(box.x, box.y, box.width, box.height);
}

void pushCamera(const ReadClock& readClock)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -0.2f);
    const CameraAngles angles = cameraAngles(readClock);
    glRotatef(angles.x, 1.0f, 0.0f, 0.0f);
    glRotatef(angles.y, 0.0f, 1.0f, 0.0f);
    glRotatef(angles.z, 0.0f, 0.0f, 1.0f);
}

void drawFrame(SpongeDrawing& sponge, Scroller& scroller, const ReadClock& readClock, long steps)
{
    // the scissor test is off here, so the whole window clears
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);

    pushCamera(readClock);
    drawSponge(sponge);
    glPopMatrix();

    // The scroller draws over the bottom strip, with no depth test and no box
    // but the picture's own: at the wave's trough a glyph's lowest stroke lies
    // on the picture's bottom edge, and may fall either side of it. In a
    // window that is all picture, that box is the window.
    glDisable(GL_DEPTH_TEST);
    GLint spongeBox[4], picture[4];
    glGetIntegerv(GL_SCISSOR_BOX, spongeBox);
    glGetIntegerv(GL_VIEWPORT, picture);
    glScissor(picture[0], picture[1], picture[2], picture[3]);
    advanceScroller(scroller, steps);
    drawScroller(scroller);
    endPassIfBandEmpty(scroller);
    glScissor(spongeBox[0], spongeBox[1], spongeBox[2], spongeBox[3]);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
}

void drawFrame(GLuint spongeList, Scroller& scroller, const ReadClock& readClock, long steps)
{
    SpongeDrawing whole = wholeSpongeDrawing(spongeList);
    drawFrame(whole, scroller, readClock, steps);
}
