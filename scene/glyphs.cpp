// The 41 glyphs of the scroller's font and the lookup from a character to its glyph.
#include "scene/glyphs.h"

// A character code is turned into a pointer to one row of a constant table, found by arithmetic
// for letters and digits and by a switch for five marks. Row order is therefore part of the
// lookup: inserting or moving a row shifts the glyphs behind the fixed indices. A row whose path
// needs fewer than eight entries repeats its last one.
constexpr Glyph glyphTable[41] = {
    {BL, ML, TC, MR, ML, MR, BR, BR}, // A
    {BL, TL, TC, MR, ML, MR, BC, BL}, // B
    {TR, TC, ML, BC, BR, BR, BR, BR}, // C
    {BL, TL, TC, MR, BC, BL, BL, BL}, // D
    {TR, TL, ML, MR, ML, BL, BR, BR}, // E
    {TR, TL, ML, MR, ML, BL, BL, BL}, // F
    {TR, TC, ML, BC, BR, MR, MC, MC}, // G
    {TL, BL, ML, MR, TR, BR, BR, BR}, // H
    {TL, TR, TC, BC, BL, BR, BR, BR}, // I
    {TC, TR, MR, BR, BC, ML, ML, ML}, // J
    {TL, BL, ML, MC, TR, MC, BR, BR}, // K
    {TL, BL, BR, BR, BR, BR, BR, BR}, // L
    {BL, TL, MC, TR, BR, BR, BR, BR}, // M
    {BL, TL, BR, TR, TR, TR, TR, TR}, // N
    {TL, BL, BR, TR, TL, TL, TL, TL}, // O
    {BL, TL, TR, MR, ML, ML, ML, ML}, // P
    {BR, TR, TL, BL, BR, MC, MC, MC}, // Q
    {BL, TL, TR, MR, MC, ML, MC, BR}, // R
    {TR, TL, ML, MR, BR, BL, BL, BL}, // S
    {TL, TR, TC, BC, BC, BC, BC, BC}, // T
    {TL, BL, BR, TR, TR, TR, TR, TR}, // U
    {TL, ML, BC, MR, TR, TR, TR, TR}, // V
    {TL, BL, MC, BR, TR, TR, TR, TR}, // W
    {BL, MC, TL, MC, TR, MC, BR, BR}, // X
    {TL, MC, TR, MC, BC, BC, BC, BC}, // Y
    {TL, TR, BL, BR, BR, BR, BR, BR}, // Z
    {TR, TL, BL, BR, TR, TR, TR, TR}, // 0
    {ML, TC, BC, BC, BC, BC, BC, BC}, // 1
    {TL, TC, MR, BL, BR, BR, BR, BR}, // 2
    {TL, TR, MR, ML, MR, BR, BL, BL}, // 3
    {TL, ML, MR, TR, BR, BR, BR, BR}, // 4
    {TR, TL, ML, MR, BC, BL, BL, BL}, // 5
    {TR, TC, ML, BL, BR, MR, ML, ML}, // 6
    {TL, TR, BL, BL, BL, BL, BL, BL}, // 7
    {ML, TL, TR, BR, BL, ML, MR, MR}, // 8
    {MR, ML, TL, TR, MR, BC, BL, BL}, // 9
    {ML, BL, BC, ML, ML, ML, ML, ML}, // .
    {TR, MC, BC, BL, ML, MC, MC, MC}, // !
    {ML, MC, TC, MC, MR, MC, BC, MC}, // +
    {ML, MC, MR, MR, MR, MR, MR, MR}, // -
    {BL, BR, BR, BR, BR, BR, BR, BR}, // _
};

// The result points into the static table, so it stays valid and is not the caller's to free.
const Glyph* glyphFor(unsigned char code)
{
    // Lowercase letters fail this range test and end up with no glyph.
    if (code >= 'A' && code <= 'Z')
        return &glyphTable[code - 'A'];
    // Digits follow the 26 letters: '7' gives 26 + 7 = row 33.
    if (code >= '0' && code <= '9')
        return &glyphTable[26 + (code - '0')];
    // These marks are not contiguous codes, so each names its row, 36 to 40.
    switch (code) {
    case '.':
        return &glyphTable[36];
    case '!':
        return &glyphTable[37];
    case '+':
        return &glyphTable[38];
    case '-':
        return &glyphTable[39];
    case '_':
        return &glyphTable[40];
    default:
        // Space lands here too, so callers must test for null before dereferencing.
        return nullptr;
    }
}
