// The scroller without a context: the message's make-up and the arithmetic of where characters stand.
#include "scene/message.h"
#include "scene/glyphs.h"
#include "scene/scroller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

const std::string message = scrollerMessage;

TEST(MessageTest, IsOneLineOfFiveHundredNinetyEightCharactersTheFontCanShow)
{
    ASSERT_EQ(sizeof scrollerMessage - 1, 598u);
    ASSERT_EQ(message.size(), 598u) << "a NUL inside the message";
    EXPECT_EQ(message.find_first_not_of(' '), 15u) << "15 leading spaces, then a word";
    EXPECT_EQ(message.back(), '.');

    int slashes = 0, digits = 0, upper = 0, lower = 0;
    std::string marks;
    for (std::size_t i = 15; i < message.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(message[i]);
        SCOPED_TRACE("character " + std::to_string(i) + " '" + message[i] + "'");
        ASSERT_LT(c, 0x80);
        if (c == ' ') {
            EXPECT_NE(message[i - 1], ' ') << "two spaces in a row";
            continue;
        }
        slashes += c == '/';
        digits += std::isdigit(c) != 0;
        upper += std::isupper(c) != 0;
        lower += std::islower(c) != 0;
        if (!std::isalnum(c)) {
            EXPECT_NE(std::strchr("-._+/", c), nullptr) << "a mark the message may not hold";
            marks += char(c);
        }
        if (c != '/') {
            EXPECT_NE(glyphFor(static_cast<unsigned char>(std::toupper(c))), nullptr);
        }
    }
    EXPECT_EQ(slashes, 1);
    EXPECT_GT(digits, 0);
    EXPECT_GT(upper, 0);
    EXPECT_GT(lower, 0);
    for (char mark : std::string("-._+"))
        EXPECT_NE(marks.find(mark), std::string::npos) << "no " << mark;
    EXPECT_NE(message.find("Lattice_Spin"), std::string::npos);
}

// The indices of the characters in the band.
std::vector<std::size_t> inBand(double offset, std::size_t length)
{
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < length; ++i)
        if (inDrawBand(characterX(offset, i)))
            indices.push_back(i);
    return indices;
}

TEST(ScrollerTest, FirstFrameFindsThirteenSpacesInTheBand)
{
    Scroller scroller = makeScroller(message);
    EXPECT_EQ(scroller.text, message) << "kept as written, not up-cased";
    stepScroller(scroller);
    EXPECT_EQ(scroller.offset, -0.1f);

    const std::vector<std::size_t> indices = inBand(scroller.offset, message.size());
    EXPECT_EQ(charactersInBand(scroller.offset, message.size()), 13u);
    ASSERT_EQ(indices.size(), 13u);
    for (std::size_t k = 0; k < indices.size(); ++k) {
        EXPECT_EQ(indices[k], k);
        EXPECT_EQ(message[indices[k]], ' ');
    }
}

TEST(ScrollerTest, FirstWordEntersTheBandOnFrameFortyThree)
{
    Scroller scroller = makeScroller(message);
    int frame = 0;
    std::vector<std::size_t> indices;
    do {
        stepScroller(scroller);
        ++frame;
        indices = inBand(scroller.offset, message.size());
    } while (message[indices.back()] == ' ');
    EXPECT_EQ(frame, 43);
    EXPECT_EQ(indices.back(), 15u);
}

// One pass, with the offset held and stepped as the scroller holds it.
struct Pass {
    int frames = 0;            // up to the first frame that finds the band empty
    int lastFrameWithText = 0; // the frame before it
    std::size_t mostInBand = 0;
};

Pass passWithStoredOffset()
{
    Scroller scroller = makeScroller(message);
    Pass pass;
    for (;;) {
        stepScroller(scroller);
        ++pass.frames;
        const std::size_t count = charactersInBand(scroller.offset, message.size());
        if (count == 0)
            return pass;
        pass.mostInBand = std::max(pass.mostInBand, count);
        pass.lastFrameWithText = pass.frames;
    }
}

// The same loop with the offset kept in double all the way.
int passWithDoubleOffset()
{
    double offset = 0.0;
    for (int frame = 1;; ++frame) {
        offset -= 0.1;
        if (charactersInBand(offset, message.size()) == 0)
            return frame;
    }
}

TEST(ScrollerTest, APassLastsNineThousandEightHundredSixtyOneFrames)
{
    const Pass pass = passWithStoredOffset();
    EXPECT_EQ(pass.frames, 9861);
    EXPECT_EQ(pass.lastFrameWithText, 9860);
    EXPECT_EQ(pass.mostInBand, 25u);
    // the float offset falls a little slower than 0.1 a frame; held in double it would end a frame sooner
    EXPECT_EQ(passWithDoubleOffset(), 9860);
}

// Frame for frame, the second pass stands where the first stood; the frame
// between them finds the band empty and starts the message over.
TEST(ScrollerTest, EveryPassRepeatsTheOneBefore)
{
    const int passLength = 9861;
    Scroller scroller = makeScroller(message);
    std::vector<float> firstPass;
    for (int frame = 1; frame <= 2 * passLength; ++frame) {
        stepScroller(scroller);
        const float drawnAt = scroller.offset;
        endPassIfBandEmpty(scroller);
        if (frame % passLength == 0) {
            EXPECT_EQ(charactersInBand(drawnAt, message.size()), 0u) << "frame " << frame;
            EXPECT_EQ(scroller.offset, 0.0f) << "frame " << frame;
            continue;
        }
        EXPECT_EQ(scroller.offset, drawnAt) << "frame " << frame << " ended its pass";
        if (frame < passLength)
            firstPass.push_back(drawnAt);
        else
            ASSERT_EQ(drawnAt, firstPass.at(std::size_t(frame - passLength - 1))) << "frame " << frame;
    }
}

// Several steps in one frame land where as many frames of one step would:
// a pass that ends on a step between frames starts over there.
TEST(ScrollerTest, StepsInOneFrameLandWhereAsManyFramesWould)
{
    for (long steps : {1L, 2L, 3L, 9860L, 9861L, 9862L, 9863L, 25000L}) {
        // a frame of one step each: the step, the drawing, the end of a pass
        Scroller frameByFrame = makeScroller(message);
        for (long frame = 0; frame < steps; ++frame) {
            stepScroller(frameByFrame);
            endPassIfBandEmpty(frameByFrame);
        }
        Scroller atOnce = makeScroller(message);
        advanceScroller(atOnce, steps);
        endPassIfBandEmpty(atOnce);
        EXPECT_EQ(atOnce.offset, frameByFrame.offset) << steps << " steps";
    }
    Scroller scroller = makeScroller(message);
    advanceScroller(scroller, 0);
    EXPECT_EQ(scroller.offset, 0.0f) << "no step, no move";
}

TEST(ScrollerTest, BandEdgesAreOutside)
{
    struct Case {
        float x;
        bool inside;
    };
    const Case cases[] = {
        {20.0f, false}, {-20.0f, false}, {std::nextafter(20.0f, 0.0f), true}, {std::nextafter(-20.0f, 0.0f), true},
        {std::nextafter(20.0f, 21.0f), false}, {std::nextafter(-20.0f, -21.0f), false}, {0.0f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inDrawBand(c.x), c.inside) << "x = " << c.x;
}

// Character 0 stands at the offset itself, so a one-character text probes the
// band through the offset; the comparison is made on x as a float.
TEST(ScrollerTest, CharacterOnABandEdgeIsNotCounted)
{
    struct Case {
        double offset;
        std::size_t inBand;
    };
    const Case cases[] = {
        {20.0, 0}, {-20.0, 0}, {19.99, 1}, {-19.99, 1},
        // within a float's step of the edge: x becomes exactly ±20 and is outside
        {20.0 - 1e-7, 0}, {-20.0 + 1e-7, 0},
        {20.0 - 1e-5, 1}, {-20.0 + 1e-5, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(charactersInBand(c.offset, 1), c.inBand) << "offset " << c.offset;
}

} // namespace
