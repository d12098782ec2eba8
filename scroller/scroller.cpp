// The wave scroller's motion, its placement arithmetic and its drawing.
#include "scroller/scroller.h"

#include "scroller/glyphs.h"

#include <GL/gl.h>

#include <cctype>
#include <cmath>
#include <utility>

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
    // lower case shows with the upper-case glyphs
    const int upper = std::toupper(static_cast<unsigned char>(scroller.text[index]));
    const unsigned char code = static_cast<unsigned char>(upper);
    // radians: the wave falls 0.1 a frame, and neighbours stand one apart on it
    const double phase = double(index) + scroller.offset;

    glPushMatrix();
    glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
    // 0.5 is the wave's height either side of its centre line
    glTranslatef(x, float(std::cos(phase) * 0.5 + scroller.baseY), scroller.depth);
    if (const Glyph* glyph = glyphFor(code))
        drawGlyph(*glyph, scroller.depth);
    glPopMatrix();
}

} // namespace

Scroller makeScroller(std::string message)
{
    return {std::move(message), 0.0f, 13.0f, 7.0f};
}

void stepScroller(Scroller& scroller)
{
    scroller.offset = float(double(scroller.offset) - 0.1);
}

float characterX(double offset, std::size_t index)
{
    const double a = double(index);
    return float((offset + a) + a * 0.618);
}

bool inDrawBand(float x)
{
    return -20.0f < x && x < 20.0f;
}

std::size_t charactersInBand(double offset, std::size_t length)
{
    std::size_t inBand = 0;
    for (std::size_t i = 0; i < length; ++i)
        inBand += inDrawBand(characterX(offset, i));
    return inBand;
}

void drawScroller(Scroller& scroller)
{
    // An empty text finds no character in the band and so makes no GL call.
    std::size_t inBand = 0;
    for (std::size_t i = 0; i < scroller.text.size(); ++i) {
        const float x = characterX(scroller.offset, i);
        if (!inDrawBand(x))
            continue;
        drawCharacter(scroller, i, x);
        ++inBand;
    }

    // the last character has gone: the next step starts the message again from the right
    if (inBand == 0)
        scroller.offset = 0.0f;
}
