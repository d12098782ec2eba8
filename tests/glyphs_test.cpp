// The scroller's font without a context: the lookup, the 41 glyphs' stops and their make-up.
#include "scroller/glyphs.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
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

// The stops' places on the grid, written out once more by hand: x to the
// right, y down the screen.
const std::map<std::string, GridPoint> stops = {
    {"TL", {-0.5f, -0.5f, 0.0f}}, {"TC", {0.0f, -0.5f, 0.0f}}, {"TR", {0.5f, -0.5f, 0.0f}},
    {"ML", {-0.5f, 0.0f, 0.0f}},  {"MC", {0.0f, 0.0f, 0.0f}},  {"MR", {0.5f, 0.0f, 0.0f}},
    {"BL", {-0.5f, 0.5f, 0.0f}},  {"BC", {0.0f, 0.5f, 0.0f}},  {"BR", {0.5f, 0.5f, 0.0f}},
};

TEST(GlyphsTest, NamedStopsLieOnTheGrid)
{
    const std::pair<const char*, GridPoint> constants[] = {
        {"TL", TL}, {"TC", TC}, {"TR", TR}, {"ML", ML}, {"MC", MC}, {"MR", MR}, {"BL", BL}, {"BC", BC}, {"BR", BR},
    };
    for (const auto& [name, point] : constants)
        EXPECT_TRUE(point == stops.at(name)) << name;
}

// Every glyph's stops in drawing order, written out once more by hand, looked
// up through its character.
TEST(GlyphsTest, EachCharacterDrawsItsStrokeInOrder)
{
    const std::pair<char, const char*> strokes[] = {
        {'A', "BL ML TC MR ML MR BR BR"}, {'B', "BL TL TC MR ML MR BC BL"}, {'C', "TR TC ML BC BR BR BR BR"},
        {'D', "BL TL TC MR BC BL BL BL"}, {'E', "TR TL ML MR ML BL BR BR"}, {'F', "TR TL ML MR ML BL BL BL"},
        {'G', "TR TC ML BC BR MR MC MC"}, {'H', "TL BL ML MR TR BR BR BR"}, {'I', "TL TR TC BC BL BR BR BR"},
        {'J', "TC TR MR BR BC ML ML ML"}, {'K', "TL BL ML MC TR MC BR BR"}, {'L', "TL BL BR BR BR BR BR BR"},
        {'M', "BL TL MC TR BR BR BR BR"}, {'N', "BL TL BR TR TR TR TR TR"}, {'O', "TL BL BR TR TL TL TL TL"},
        {'P', "BL TL TR MR ML ML ML ML"}, {'Q', "BR TR TL BL BR MC MC MC"}, {'R', "BL TL TR MR MC ML MC BR"},
        {'S', "TR TL ML MR BR BL BL BL"}, {'T', "TL TR TC BC BC BC BC BC"}, {'U', "TL BL BR TR TR TR TR TR"},
        {'V', "TL ML BC MR TR TR TR TR"}, {'W', "TL BL MC BR TR TR TR TR"}, {'X', "BL MC TL MC TR MC BR BR"},
        {'Y', "TL MC TR MC BC BC BC BC"}, {'Z', "TL TR BL BR BR BR BR BR"}, {'0', "TR TL BL BR TR TR TR TR"},
        {'1', "ML TC BC BC BC BC BC BC"}, {'2', "TL TC MR BL BR BR BR BR"}, {'3', "TL TR MR ML MR BR BL BL"},
        {'4', "TL ML MR TR BR BR BR BR"}, {'5', "TR TL ML MR BC BL BL BL"}, {'6', "TR TC ML BL BR MR ML ML"},
        {'7', "TL TR BL BL BL BL BL BL"}, {'8', "ML TL TR BR BL ML MR MR"}, {'9', "MR ML TL TR MR BC BL BL"},
        {'.', "ML BL BC ML ML ML ML ML"}, {'!', "TR MC BC BL ML MC MC MC"}, {'+', "ML MC TC MC MR MC BC MC"},
        {'-', "ML MC MR MR MR MR MR MR"}, {'_', "BL BR BR BR BR BR BR BR"},
    };
    for (const auto& [character, stroke] : strokes) {
        SCOPED_TRACE(std::string("glyph ") + character);
        const Glyph* glyph = glyphFor(static_cast<unsigned char>(character));
        ASSERT_NE(glyph, nullptr);
        std::istringstream names(stroke);
        std::string name;
        for (std::size_t k = 0; k < glyph->size(); ++k) {
            ASSERT_TRUE(names >> name);
            EXPECT_TRUE((*glyph)[k] == stops.at(name)) << "stop " << k << " should be " << name;
        }
    }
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
