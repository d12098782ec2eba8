// Whole frames of the demo drawn from chosen scenes in a real Mesa context.
#include "tests/support/offscreen_pixels.h"

#include "offscreen/offscreen_demo.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct FrameTest : ::testing::Test {
    OffscreenDemo demo;

    // the host's start-up, with the sponge as the single list
    void SetUp() override
    {
        ASSERT_TRUE(startOffscreenDemo(demo, SpongePath::singleList));
    }

    // The frame at these angles with the scroller as it stands, into an 800 × 600 drawing.
    Image drawn(const CameraAngles& angles, const Scroller& scroller)
    {
        drawFrame(demo.sponge, composeFrame(angles, scroller, 800, 600));
        return readPixels();
    }
};

// The picture of an 800 × 600 drawing, and its boxes.
const PixelBox picture = pictureRegion(800, 600);
const PixelBox spongeBox = spongeBoxIn(picture);
const PixelBox strip = textStripIn(picture);

int top(const PixelBox& box)
{
    return box.y + box.height - 1;
}

TEST_F(FrameTest, SpongeStaysInsideItsBoxAndTheBandAboveStaysBlack)
{
    for (double t : {0.0, 0.7, 3.25, 11.0, 47.5}) {
        SCOPED_TRACE(t);
        // the first frame of a pass: the message's leading blanks
        const Image pixels = drawn(anglesAt(t), makeScroller(scrollerMessage));
        EXPECT_GT(pixels.countGreen(0, 799, spongeBox.y, top(spongeBox)), 5000);
        EXPECT_EQ(pixels.countGreen(0, 799, 0, spongeBox.y - 1), 0);
        for (int row = top(spongeBox) + 1; row < 600; ++row)
            for (int x = 0; x < 800; x += 7)
                ASSERT_TRUE(pixels.isBlack(x, row)) << "at " << x << ", " << row;
    }
}

TEST_F(FrameTest, DifferentAnglesTurnTheSponge)
{
    const Scroller blank = makeScroller("");
    const Image first = drawn(anglesAt(1.0), blank);
    EXPECT_EQ(drawn(anglesAt(1.0), blank).rgb, first.rgb);
    EXPECT_NE(drawn({30.0f, 50.0f, 48.0f}, blank).rgb, first.rgb);
}

// The state the sponge is drawn in, seen through a stand-in for the sponge: a
// list of two squares across the whole view, a near green one drawn before a
// far red one. Under the depth test the far one hides behind the near one, the
// scissor test keeps both inside the sponge's box, and the camera, 0.2 from
// the squares' origin, leaves the near one's centre before the eye.
TEST_F(FrameTest, SpongeIsDrawnUnderTheCameraWithDepthAndScissorOn)
{
    const GLuint squares = glGenLists(1);
    glNewList(squares, GL_COMPILE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_CULL_FACE);
    for (const float z : {0.1f, -0.1f}) {
        glColor3f(z > 0.0f ? 0.0f : 1.0f, z > 0.0f ? 1.0f : 0.0f, 0.0f);
        glBegin(GL_QUADS);
        glVertex3f(-9.0f, -9.0f, z);
        glVertex3f(9.0f, -9.0f, z);
        glVertex3f(9.0f, 9.0f, z);
        glVertex3f(-9.0f, 9.0f, z);
        glEnd();
    }
    glEnable(GL_CULL_FACE);
    glEndList();
    SpongeDrawing standIn = listDrawing(squares, 2);

    drawFrame(standIn, composeFrame({0.0f, 0.0f, 0.0f}, makeScroller(""), 800, 600));
    const Image pixels = readPixels();
    EXPECT_EQ(pixels.countGreen(0, 799, spongeBox.y, top(spongeBox)), 800 * spongeBox.height);
    EXPECT_EQ(pixels.countGreen(0, 799, 0, 599), 800 * spongeBox.height);
}

TEST_F(FrameTest, FirstFrameLeavesTheStateTheTextAndNextFrameRelyOn)
{
    drawn(anglesAt(0.02), makeScroller(scrollerMessage));

    GLint matrixMode = 0, stackDepth = 0, depthFunc = 0, cullFace = 0, frontFace = 0;
    GLint polygonMode[2] = {};
    GLfloat colour[4] = {}, clearColour[4] = {1, 1, 1, 1}, clearDepth = 0, lineWidth = 0;
    GLboolean depthMask = GL_FALSE;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &stackDepth);
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);

    EXPECT_EQ(matrixMode, GL_MODELVIEW);
    EXPECT_EQ(stackDepth, 1);
    const std::array<float, 16> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(currentMatrix(GL_MODELVIEW_MATRIX), identity);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(cullFace, GL_BACK);
    EXPECT_EQ(frontFace, GL_CCW);
    EXPECT_EQ(depthFunc, GL_LESS);
    EXPECT_TRUE(depthMask);
    EXPECT_EQ(polygonMode[0], GL_LINE);
    EXPECT_EQ(polygonMode[1], GL_LINE);
    EXPECT_EQ(std::vector<GLfloat>(colour, colour + 3), (std::vector<GLfloat>{green.red, green.green, green.blue}));
    EXPECT_EQ(lineWidth, 1.0f);
    EXPECT_EQ(std::vector<GLfloat>(clearColour, clearColour + 4),
              (std::vector<GLfloat>{black.red, black.green, black.blue, 0.0f}));
    EXPECT_EQ(clearDepth, 1.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // with no readout asked for, its pass is left out: the last box cut to is the text's
    GLint scissorBox[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    const PixelBox text = textBoxIn(picture);
    EXPECT_EQ(std::vector<GLint>(scissorBox, scissorBox + 4),
              (std::vector<GLint>{text.x, text.y, text.width, text.height}));

    // the projection is gluPerspective's, from the scene's numbers
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(perspective.fovyDegrees, perspective.aspect, perspective.zNear, perspective.zFar);
    const auto expected = currentMatrix(GL_PROJECTION_MATRIX);
    glPopMatrix();
    EXPECT_EQ(currentMatrix(GL_PROJECTION_MATRIX), expected);
}

// The very first frame in a fresh context, with text already in view: the
// text is green from the first frame on, not the context's initial white.
TEST_F(FrameTest, TextIsGreenFromTheFirstFrame)
{
    Scroller scroller = makeScroller(scrollerMessage);
    scroller.offset = -40.0f;
    const Image pixels = drawn(anglesAt(0.5), scroller);
    int lit = 0;
    for (int row = 0; row < spongeBox.y; ++row)
        for (int x = 0; x < 800; ++x)
            lit += !pixels.isBlack(x, row);
    EXPECT_GT(pixels.countGreen(0, 799, 0, spongeBox.y - 1), 200);
    EXPECT_EQ(lit, pixels.countGreen(0, 799, 0, spongeBox.y - 1));
}

// A hundred frames into a pass the first words are in view. The strip below
// the sponge's box holds exactly what the text draws on its own, all of it in
// the text's strip: nothing cuts it and nothing of the sponge reaches it.
TEST_F(FrameTest, TextShowsWhollyInItsStripBelowTheSponge)
{
    Scroller scroller = makeScroller(scrollerMessage);
    advanceScroller(scroller, 100);
    const Image frame = drawn(anglesAt(10.0), scroller);

    const Image own = textAlone(scroller);

    EXPECT_GT(frame.countGreen(0, 799, 0, spongeBox.y - 1), 100);
    EXPECT_LE(frame.highestGreenRow(0, spongeBox.y - 1), top(strip));
    const std::size_t stripBytes = std::size_t(3) * 800 * std::size_t(spongeBox.y);
    EXPECT_TRUE(std::equal(frame.rgb.begin(), frame.rgb.begin() + stripBytes, own.rgb.begin()));
}

// In a drawing taller than 4:3 the picture has bars below and above it. At
// the wave's trough a glyph's lowest stroke lies on the picture's bottom edge,
// as it lies on the drawing's in a drawing that is all picture: it may fall
// either side, and the picture's edge cuts it as the drawing's would. Nothing
// of it reaches the bar below.
TEST_F(FrameTest, TheTextStaysInsideALetterboxedPicture)
{
    const PixelBox tall = pictureRegion(640, 600);
    ASSERT_GT(tall.y, 0) << "no bar below";
    for (int k = -20; k <= 20; ++k) {
        // character 0 at the trough when its phase, the offset, is a whole turn
        Scroller scroller = makeScroller("L");
        scroller.offset = float(2.0 * 3.14159265358979 + 0.0005 * k);
        drawFrame(demo.sponge, composeFrame(anglesAt(5.0), scroller, 640, 600));
        const Image pixels = readPixels();
        EXPECT_EQ(pixels.countGreen(0, 639, 0, tall.y - 1), 0) << "offset " << scroller.offset;
        EXPECT_GT(pixels.countGreen(0, 639, tall.y, top(textStripIn(tall))), 0)
            << "no L in the strip at offset " << scroller.offset;
    }
}

// The frame's view is the picture: in a drawing of any size the 4:3 region,
// and back at 800 × 600 the frame is the very frame of a view that fills the drawing.
TEST_F(FrameTest, TheViewAndTheSpongesBoxFollowTheDrawingsSize)
{
    const Image unfitted = drawn(anglesAt(5.0), makeScroller(scrollerMessage));
    for (const auto& [width, height] : {std::pair{1920, 1080}, {600, 800}, {800, 600}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        drawFrame(demo.sponge, composeFrame(anglesAt(5.0), makeScroller(""), width, height));
        const PixelBox fitted = pictureRegion(width, height);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4),
                  (std::vector<GLint>{fitted.x, fitted.y, fitted.width, fitted.height}));
    }
    EXPECT_EQ(drawn(anglesAt(5.0), makeScroller(scrollerMessage)).rgb, unfitted.rgb);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The frame-rate readout sits at the top left of the band above the sponge's
// box and nowhere else, each rate shows its own digits, and in a larger
// picture the line grows with it.
TEST_F(FrameTest, TheReadoutShowsTheRatesDigitsInTheBandAboveTheSponge)
{
    const auto readoutFrame = [&](int perSecond, int width, int height) {
        FrameRate rate;
        rate.perSecond = perSecond;
        SceneFrame frame = composeFrame(anglesAt(2.0), makeScroller(""), width, height);
        frame.readout = placeReadout(rate, 992);
        drawFrame(demo.sponge, frame);
        Image pixels = readPixels();
        return pixels;
    };
    const PixelBox band = readoutBoxIn(picture);
    std::vector<std::vector<unsigned char>> firstCells;
    for (int digit = 0; digit <= 9; ++digit) {
        SCOPED_TRACE("rate " + std::to_string(digit));
        const Image pixels = readoutFrame(digit, 800, 600);
        EXPECT_GT(pixels.countGreen(0, 799, band.y, 599), 100);
        EXPECT_EQ(pixels.countGreen(400, 799, band.y, 599), 0) << "beyond the left half of the band";
        // the first cell, the digit's, differs from every other digit's
        std::vector<unsigned char> cell;
        for (int row = band.y; row < 600; ++row)
            for (int x = 0; x < 18; ++x)
                cell.push_back(pixels.isGreen(x, row));
        for (std::size_t other = 0; other < firstCells.size(); ++other)
            EXPECT_NE(cell, firstCells[other]) << "shows as " << other;
        firstCells.push_back(cell);
    }

    // in a drawing half the size the line keeps to the smaller picture's band, at half the width
    // green above the sponge's box lies in the band, and how far the line reaches
    const auto extent = [](const Image& pixels, const PixelBox& inside) {
        int right = -1, bottom = 600;
        for (int row = inside.y; row < 600; ++row)
            for (int x = 0; x < 800; ++x)
                if (pixels.isGreen(x, row)) {
                    EXPECT_TRUE(x >= inside.x && x < inside.x + inside.width && row >= inside.y &&
                                row < inside.y + inside.height)
                        << "green at " << x << ", " << row << " outside the band";
                    right = std::max(right, x);
                    bottom = std::min(bottom, row);
                }
        return std::pair{right, bottom};
    };
    const auto [fullRight, fullBottom] = extent(readoutFrame(60, 800, 600), band);
    const auto [halfRight, halfBottom] = extent(readoutFrame(60, 400, 300), readoutBoxIn(pictureRegion(400, 300)));
    EXPECT_NEAR(halfRight, fullRight / 2.0, 2.0);
    EXPECT_NEAR(halfBottom, fullBottom / 2.0, 2.0);
}

} // namespace
