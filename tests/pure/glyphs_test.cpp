// The scroller's font without a context: the lookup, the grid and the glyphs' make-up. What each glyph
// draws is the golden sheet's to check (scroller_draw_test.cpp).
#include "scene/glyphs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

bool operator==(const GridPoint& a, const GridPoint& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The table place of a code's glyph, or -1 for none.
int placeOf(unsigned char code)
{
    const Glyph* glyph = glyphFor(code);
    return glyph ? int(glyph - glyphTable) : -1;
}

TEST(GlyphsTest, LookupGivesTheTablePlaceOrNone)
{
    struct Case {
        unsigned char code;
        int place;
    };
    const Case cases[] = {
        {'A', 0}, {'Z', 25}, {'M', 12}, {'0', 26}, {'9', 35}, {'5', 31},
        {'.', 36}, {'!', 37}, {'+', 38}, {'-', 39}, {'_', 40},
        // the neighbours of the two ranges
        {0x40, -1}, {'[', -1}, {'/', -1}, {':', -1},
        // blanks, lower case (up-cased by the scroller, not here) and other marks
        {' ', -1}, {'a', -1}, {'z', -1}, {',', -1}, {'*', -1}, {'\'', -1}, {'^', -1}, {0x00, -1}, {0x7F, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeOf(c.code), c.place) << "code 0x" << std::hex << int(c.code);
    for (int code = 0x80; code <= 0xFF; ++code)
        EXPECT_EQ(placeOf(static_cast<unsigned char>(code)), -1) << "code 0x" << std::hex << code;
}

// No two codes share a glyph and no glyph is out of reach.
TEST(GlyphsTest, ExactlyFortyOneCodesReachEachGlyphOnce)
{
    std::set<int> places;
    int codesWithGlyph = 0;
    for (int code = 0; code <= 0xFF; ++code) {
        const int place = placeOf(static_cast<unsigned char>(code));
        if (place < 0)
            continue;
        ++codesWithGlyph;
        EXPECT_LT(place, 41) << "code 0x" << std::hex << code;
        places.insert(place);
    }
    EXPECT_EQ(codesWithGlyph, 41);
    EXPECT_EQ(places.size(), 41u);
}

TEST(GlyphsTest, EveryStopIsOneOfTheNineAndRepeatsComeOnlyAtTheEnd)
{
    const GridPoint nine[] = {TL, TC, TR, ML, MC, MR, BL, BC, BR};
    for (int place = 0; place < 41; ++place) {
        SCOPED_TRACE("place " + std::to_string(place));
        const Glyph& glyph = glyphTable[place];
        ASSERT_EQ(glyph.size(), 8u);
        for (const GridPoint& point : glyph) {
            int matches = 0;
            for (const GridPoint& stop : nine)
                matches += point == stop;
            EXPECT_EQ(matches, 1);
        }
        // once a stop repeats the one before it, the stroke has ended: every later stop is the same
        bool ended = false;
        for (std::size_t k = 1; k < glyph.size(); ++k) {
            const bool repeat = glyph[k] == glyph[k - 1];
            EXPECT_TRUE(repeat || !ended) << "stop " << k << " moves again after a repeat";
            ended = ended || repeat;
        }
    }
}

} // namespace
