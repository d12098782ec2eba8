// The scene's text drawn as line strips, one glyph a character.
#include "fixed_function/scroller_draw.h"

#include <GL/gl.h>

namespace {

// Eight vertices, repeated stops included, all at the given depth in place of the stops' own z.
void drawGlyph(const Glyph& glyph, float depth)
{
    glBegin(GL_LINE_STRIP);
    for (const GridPoint& point : glyph)
        glVertex3f(point.x, point.y, depth);
    glEnd();
}

} // namespace

void drawScroller(const TextLine& line)
{
    for (int k = 0; k < line.count; ++k) {
        const PlacedCharacter& character = line.characters[std::size_t(k)];
        glPushMatrix();
        glRotatef(cellTurnDegrees, cellTurnAxis[0], cellTurnAxis[1], cellTurnAxis[2]);
        glTranslatef(character.x, character.y, line.depth);
        drawGlyph(*character.glyph, line.depth);
        glPopMatrix();
    }
}

void drawReadout(const Readout& readout)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    for (int k = 0; k < readout.count; ++k) {
        const FlatCharacter& character = readout.characters[std::size_t(k)];
        glLoadMatrixf(character.clipFromStop.m);
        glBegin(GL_LINE_STRIP);
        for (const GridPoint& point : *character.glyph)
            glVertex2f(point.x, point.y);
        glEnd();
    }
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
