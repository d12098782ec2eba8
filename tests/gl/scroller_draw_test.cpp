// The scroller drawn in a real Mesa context: what it sends, where it lands and what state it leaves.
#include "offscreen/offscreen_demo.h"
#include "tests/support/offscreen_pixels.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The state the frame loop gives the scroller: the host's projection, the
// modelview at the identity, depth and scissor tests off, green left by the sponge.
struct ScrollerDrawTest : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(startOffscreenScene());
        glMatrixMode(GL_MODELVIEW);
        glDisable(GL_DEPTH_TEST);
        glColor3f(0.0f, 1.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

struct Vertex {
    double x, y, z; // window coordinates: pixels from the bottom left, depth 0 to 1
};

// One line segment as feedback mode reports it. Mesa reports every segment of
// a line strip as a plain line token, the first one too, so strips are told
// apart by their count and order alone.
struct Segment {
    Vertex from, to;
};

// Draws the scroller in feedback mode: nothing reaches the pixels.
std::vector<Segment> feedbackOf(const Scroller& scroller)
{
    std::vector<GLfloat> buffer(1 << 14);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    drawScroller(placeCharacters(scroller));
    const GLint used = glRenderMode(GL_RENDER);
    EXPECT_GE(used, 0) << "feedback buffer overflowed";

    std::vector<Segment> segments;
    for (GLint i = 0; i < used; i += 7) {
        const GLfloat token = buffer[i];
        const GLfloat* v = &buffer[i + 1];
        if (token != GL_LINE_RESET_TOKEN && token != GL_LINE_TOKEN) {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
        segments.push_back({{v[0], v[1], v[2]}, {v[3], v[4], v[5]}});
    }
    return segments;
}

// Where a glyph stop of character i lands in the window, worked out from the
// wave and the pitch rather than from the matrices: in eye space
// X = offset + 1.618 i + px, Y = -(py + 0.5 cos(i + offset) + 13), Z = -14,
// then the host's perspective (90 degrees, aspect 1.3333) onto 800 × 600.
Vertex landing(double offset, std::size_t i, const GridPoint& stop)
{
    const double eyeX = offset + 1.618 * double(i) + stop.x;
    const double eyeY = -(stop.y + 0.5 * std::cos(double(i) + offset) + 13.0);
    const double distance = 14.0;
    const double nearPlane = double(0.001f), farPlane = 500.0;
    const double clipZ = (farPlane + nearPlane) / (farPlane - nearPlane) * distance
                         - 2.0 * farPlane * nearPlane / (farPlane - nearPlane);
    return {400.0 + 400.0 * eyeX / (1.3333 * distance), 300.0 + 300.0 * eyeY / distance,
            (clipZ / distance + 1.0) / 2.0};
}

void expectNear(const Vertex& seen, const Vertex& expected, const std::string& where)
{
    // the translation and the matrices are single precision: a thousandth of a pixel covers them
    EXPECT_NEAR(seen.x, expected.x, 1e-3) << where;
    EXPECT_NEAR(seen.y, expected.y, 1e-3) << where;
    EXPECT_NEAR(seen.z, expected.z, 1e-6) << where;
}

TEST_F(ScrollerDrawTest, EmptyTextDrawsNothing)
{
    const float offsets[] = {0.0f, -0.1f, -37.5f, 12.0f};
    for (float offset : offsets) {
        Scroller scroller = makeScroller("");
        scroller.offset = offset;
        EXPECT_TRUE(feedbackOf(scroller).empty()) << "offset " << offset;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The first frame of a pass, two frames in the middle of one, and the frame
// that ends it, each from a colour other than the sponge's green.
TEST_F(ScrollerDrawTest, LeavesTheMatrixAndTheRestOfTheStateAsItFoundThem)
{
    const float offsets[] = {-0.1f, -45.3f, -600.0f, -986.0f};
    const std::array<float, 16> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (float offset : offsets) {
        SCOPED_TRACE("offset " + std::to_string(offset));
        glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
        Scroller scroller = makeScroller(scrollerMessage);
        scroller.offset = offset;
        drawScroller(placeCharacters(scroller));

        GLint matrixMode = 0, stackDepth = 0;
        GLfloat colour[4] = {}, lineWidth = 0.0f;
        glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &stackDepth);
        glGetFloatv(GL_CURRENT_COLOR, colour);
        glGetFloatv(GL_LINE_WIDTH, &lineWidth);
        EXPECT_EQ(matrixMode, GL_MODELVIEW);
        EXPECT_EQ(stackDepth, 1);
        EXPECT_EQ(currentMatrix(GL_MODELVIEW_MATRIX), identity);
        EXPECT_EQ(std::vector<GLfloat>(colour, colour + 4), (std::vector<GLfloat>{0.25f, 0.5f, 0.75f, 1.0f}));
        EXPECT_EQ(lineWidth, 1.0f);
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

// Every stop of every glyph in view, segment by segment, against the wave and
// the pitch. Characters partly beyond the screen's sides would come back
// clipped, so they are blanked out of the text first.
TEST_F(ScrollerDrawTest, GlyphsLandOnTheWaveInTheBottomRows)
{
    const PixelBox strip = textStripIn(pictureRegion(800, 600));
    const float offsets[] = {-0.1f, -12.3f, -60.75f, -301.9f, -512.25f, -950.0f};
    for (float offset : offsets) {
        SCOPED_TRACE("offset " + std::to_string(offset));
        Scroller scroller = makeScroller(scrollerMessage);
        scroller.offset = offset;
        std::vector<Segment> expected;
        for (std::size_t i = 0; i < scroller.text.size(); ++i) {
            const float x = characterX(offset, i);
            if (!inDrawBand(x))
                continue;
            if (std::fabs(x) > 18.0f) { // the view's sides are at ±18.67
                scroller.text[i] = ' ';
                continue;
            }
            const Glyph* glyph = glyphFor(static_cast<unsigned char>(std::toupper(scroller.text[i])));
            if (!glyph)
                continue;
            for (std::size_t k = 0; k + 1 < glyph->size(); ++k)
                expected.push_back({landing(offset, i, (*glyph)[k]), landing(offset, i, (*glyph)[k + 1])});
        }

        const std::vector<Segment> seen = feedbackOf(scroller);
        ASSERT_EQ(seen.size(), expected.size());
        for (std::size_t s = 0; s < seen.size(); ++s) {
            const std::string where = "segment " + std::to_string(s);
            expectNear(seen[s].from, expected[s].from, where);
            expectNear(seen[s].to, expected[s].to, where);
            EXPECT_GE(seen[s].from.y, 0.0) << where;
            EXPECT_LT(seen[s].from.y, double(strip.y + strip.height)) << where;
        }
    }
}

// One character near the middle of the screen, read back as pixels: green in
// one quarter of its cell and none in the quarter its mirror image or its
// upside-down image would fill.
TEST_F(ScrollerDrawTest, GlyphsStandUprightAndUnmirrored)
{
    enum Quarter { TopLeft, TopRight, BottomLeft, BottomRight };
    struct Case {
        char character;
        Quarter drawn, empty;
        const char* why;
    };
    const Case cases[] = {
        {'L', BottomRight, TopRight, "the foot points right"},
        {'J', BottomLeft, TopLeft, "the hook ends at the middle of the left edge"},
        {'7', BottomLeft, BottomRight, "the diagonal falls to the bottom left"},
        {'1', TopLeft, TopRight, "the flag is on the left"},
    };
    // at this offset the wave is at its highest for character 0: the cell
    // spans rows 21.4 to 42.9, about 67 pixels right of the centre
    const float offset = 3.14159265f;
    const Vertex centre = landing(offset, 0, MC);
    const double half = landing(offset, 0, MR).x - centre.x; // half a cell, about 10.7 pixels
    const int margin = 3; // keeps the centre lines of the cell out of every quarter

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.character) + ": " + c.why);
        glClear(GL_COLOR_BUFFER_BIT);
        Scroller scroller = makeScroller(std::string(1, c.character));
        scroller.offset = offset;
        drawScroller(placeCharacters(scroller));
        const Image pixels = readPixels();

        auto greenIn = [&](Quarter q) {
            const bool left = q == TopLeft || q == BottomLeft;
            const bool top = q == TopLeft || q == TopRight;
            const int firstX = int(left ? centre.x - half - margin : centre.x + margin);
            const int lastX = int(left ? centre.x - margin : centre.x + half + margin);
            const int firstRow = int(top ? centre.y + margin : centre.y - half - margin);
            const int lastRow = int(top ? centre.y + half + margin : centre.y - margin);
            return pixels.countGreen(firstX, lastX, firstRow, lastRow);
        };
        EXPECT_GT(greenIn(c.drawn), 5);
        EXPECT_EQ(greenIn(c.empty), 0);
    }
}

// All 41 glyphs of the table in its order, three rows of fourteen across the
// middle of the view, drawn as the demo draws the text: the half turn, the
// move to each cell at the scroller's depth, one line strip a glyph. Compared
// pixel for pixel with the picture committed as tests/gl/golden/glyph_sheet.png,
// which LATTICE_WRITE_GOLDEN=1 build/gl_tests --gtest_filter=*GoldenSheet writes afresh.
TEST_F(ScrollerDrawTest, AllFortyOneGlyphsDrawAsTheGoldenSheet)
{
    TextLine sheet;
    sheet.depth = makeScroller("").depth;
    for (int place = 0; place < 41; ++place) {
        const int column = place % 14, row = place / 14;
        sheet.characters[std::size_t(sheet.count++ % 25)] = {&glyphTable[place], 1.618f * float(column - 6.5f),
                                                             3.0f * float(row - 1)};
        // a line holds 25 at most: the sheet is drawn in two lines
        if (sheet.count == 25 || place == 40) {
            drawScroller(sheet);
            sheet.count = 0;
        }
    }
    const Image drawn = readPixels();
    EXPECT_EQ(drawn.countGreen(0, 799, 0, 599), [&] {
        int lit = 0;
        for (int row = 0; row < 600; ++row)
            for (int x = 0; x < 800; ++x)
                lit += !drawn.isBlack(x, row);
        return lit;
    }()) << "the sheet holds only green lines";

    const std::string golden = std::string(GOLDEN_FOLDER) + "/glyph_sheet.png";
    if (std::getenv("LATTICE_WRITE_GOLDEN")) {
        writePng(drawn, golden);
        GTEST_SKIP() << "wrote " << golden;
    }
    const std::string expected = decodePng(golden);
    ASSERT_EQ(expected.size(), drawn.rgb.size()) << "no 800 x 600 picture in " << golden;
    int differing = 0;
    for (std::size_t i = 0; i < expected.size(); i += 3)
        differing += std::memcmp(&expected[i], &drawn.rgb[i], 3) != 0;
    EXPECT_EQ(differing, 0) << "pixels differing from " << golden;
}

} // namespace
