// The wave scroller's motion and where its characters stand.
#include "scene/scroller.h"

#include <cctype>
#include <cmath>
#include <utility>

Scroller makeScroller(std::string message)
{
    return {std::move(message), 0.0f, 13.0f, 7.0f};
}

void stepScroller(Scroller& scroller)
{
    scroller.offset = float(double(scroller.offset) - 0.1);
}

void advanceScroller(Scroller& scroller, long steps)
{
    for (long step = 0; step < steps; ++step) {
        if (step > 0)
            endPassIfBandEmpty(scroller);
        stepScroller(scroller);
    }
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

void endPassIfBandEmpty(Scroller& scroller)
{
    // the last character has gone: the next step starts the message again from the right
    if (charactersInBand(scroller.offset, scroller.text.size()) == 0)
        scroller.offset = 0.0f;
}

float waveY(const Scroller& scroller, std::size_t index)
{
    // radians: the wave falls 0.1 a step, and neighbours stand one apart on it
    const double phase = double(index) + scroller.offset;
    // 0.5 is the wave's height either side of its centre line
    return float(std::cos(phase) * 0.5 + scroller.baseY);
}

unsigned char shownCode(char character)
{
    return static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(character)));
}

TextLine placeCharacters(const Scroller& scroller)
{
    TextLine line;
    line.depth = scroller.depth;
    for (std::size_t i = 0; i < scroller.text.size() && line.count < int(line.characters.size()); ++i) {
        const float x = characterX(scroller.offset, i);
        if (!inDrawBand(x))
            continue;
        if (const Glyph* glyph = glyphFor(shownCode(scroller.text[i])))
            line.characters[std::size_t(line.count++)] = {glyph, x, waveY(scroller, i)};
    }
    return line;
}

Matrix cellMatrix(const PlacedCharacter& character, float depth)
{
    return rotationMatrix(cellTurnDegrees, cellTurnAxis[0], cellTurnAxis[1], cellTurnAxis[2]) *
           translationMatrix(character.x, character.y, depth);
}
