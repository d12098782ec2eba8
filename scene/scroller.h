// The wave scroller: one line of text sliding right to left along the bottom strip, bobbing on a
// cosine, and the characters each frame draws, placed. No GL.
#pragma once

#include "scene/glyphs.h"
#include "scene/matrix.h"

#include <array>
#include <cstddef>
#include <string>

struct Scroller {
    std::string text; // drawn as written; up-cased only while drawing
    float offset;     // eye units; falls 0.1 a step, back to 0 when a pass ends
    float baseY;      // the wave's centre line, below the view axis once turned
    float depth;      // both the characters' distance and their vertices' z
};

// A scroller at the start of its first pass.
Scroller makeScroller(std::string message);

// One step to the left. The step is taken in double and stored back as a
// float, which fixes the length of a pass to the step.
void stepScroller(Scroller& scroller);

// A frame's move of `steps` steps, the scroller's first step of a frame
// included. Each step but the first stands for a frame not drawn, so a pass
// that ends on one starts over as it would have there.
void advanceScroller(Scroller& scroller, long steps);

// Where character `index` stands across the view for the given offset: 1.618
// units a character, character 0 at the centre when the offset is 0.
float characterX(double offset, std::size_t index);

// Characters draw only while they stand strictly inside ±20, a little wider
// than the view, so they come and go wholly out of sight.
bool inDrawBand(float x);

// How many of a text's characters stand in the band, blanks included. A frame
// that finds none ends the pass.
std::size_t charactersInBand(double offset, std::size_t length);

// Once a frame has found no character in the band, the message starts over
// from the right: the offset goes back to 0, so the next step gives the first
// frame of a pass again. Called after the frame is drawn.
void endPassIfBandEmpty(Scroller& scroller);

// The centre line of character `index`'s cell on the wave: 0.5 either side of
// `baseY`, neighbours one radian apart, the phase falling with the offset.
float waveY(const Scroller& scroller, std::size_t index);

// The code whose glyph shows a character: lower case shows as upper case.
unsigned char shownCode(char character);

// A character the frame draws: its glyph, and its cell's centre before the
// half turn that stands the cells upright below the view axis.
struct PlacedCharacter {
    const Glyph* glyph;
    float x;
    float y;
};

// The characters in the band that have a glyph, left to right. Characters
// stand 1.618 apart, so no more than 25 fit in the band's 40; a blank holds
// its place in the line and draws nothing.
struct TextLine {
    float depth = 0.0f; // the cells' distance, and every stroke's z in place of the stops' own
    int count = 0;
    std::array<PlacedCharacter, 25> characters{};
};

TextLine placeCharacters(const Scroller& scroller);

// The half turn about x that stands a cell upright below the view axis
// without mirroring it: the glyphs' top row comes out at the top of the screen.
inline constexpr float cellTurnDegrees = 180.0f;
inline constexpr float cellTurnAxis[3] = {1.0f, 0.0f, 0.0f};

// A cell's modelview: the half turn, then the move to the cell's centre at the line's depth.
Matrix cellMatrix(const PlacedCharacter& character, float depth);
