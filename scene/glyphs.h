// The scroller's font: 41 glyphs, each one line strip of eight points on a 3 × 3 grid.
#pragma once

#include <array>

// A stop of a glyph's stroke in its unit cell centred on the origin. y points
// down the screen: -0.5 is the top edge. z is always 0; the scroller supplies depth.
struct GridPoint {
    float x;
    float y;
    float z;
};

// The nine stops, named by row (Top, Middle, Bottom) and column (Left, Centre, Right).
inline constexpr GridPoint TL{-0.5f, -0.5f, 0.0f};
inline constexpr GridPoint TC{0.0f, -0.5f, 0.0f};
inline constexpr GridPoint TR{0.5f, -0.5f, 0.0f};
inline constexpr GridPoint ML{-0.5f, 0.0f, 0.0f};
inline constexpr GridPoint MC{0.0f, 0.0f, 0.0f};
inline constexpr GridPoint MR{0.5f, 0.0f, 0.0f};
inline constexpr GridPoint BL{-0.5f, 0.5f, 0.0f};
inline constexpr GridPoint BC{0.0f, 0.5f, 0.0f};
inline constexpr GridPoint BR{0.5f, 0.5f, 0.0f};

// Eight stops in drawing order. A shape with fewer stops repeats its last one
// to fill the eight, so every glyph sends the same number of vertices.
using Glyph = std::array<GridPoint, 8>;

// A to Z at 0 to 25, 0 to 9 at 26 to 35, then . ! + - _ at 36 to 40.
extern const Glyph glyphTable[41];

// The glyph of an 8-bit character code, or nullptr when it has none. There is
// no case folding: lower-case letters have no glyph until they are up-cased.
const Glyph* glyphFor(unsigned char code);
