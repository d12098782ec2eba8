// The wave scroller drawn as line strips, one glyph a character.
#include "scroller/glyphs.h"
#include "scroller/scroller.h"

#include <GL/gl.h>

namespace {

// Eight vertices, repeated stops included, all at the given depth in place of
// the stops' own z.
void drawGlyph(const Glyph& glyph, float depth)
{
    glBegin(GL_LINE_STRIP);
    for (const GridPoint& point : glyph)
        glVertex3f(point.x, point.y, depth);
    glEnd();
}

// One character in its cell, at the x that put it in the band. The half turn
// about x puts the glyphs' top row at the top of the screen and the cell below
// the view axis, without mirroring.
void drawCharacter(const Scroller& scroller, std::size_t index, float x)
{
    glPushMatrix();
    glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
    glTranslatef(x, waveY(scroller, index), scroller.depth);
    if (const Glyph* glyph = glyphFor(shownCode(scroller.text[index])))
        drawGlyph(*glyph, scroller.depth);
    glPopMatrix();
}

} // namespace

void drawScroller(const Scroller& scroller)
{
    // an empty text finds no character in the band and so makes no GL call
    for (std::size_t i = 0; i < scroller.text.size(); ++i) {
        const float x = characterX(scroller.offset, i);
        if (inDrawBand(x))
            drawCharacter(scroller, i, x);
    }
}
