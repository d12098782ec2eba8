// Whole frames of the demo drawn at chosen clock readings in a real Mesa context.
#include "app/demo.h"
#include "app/message.h"
#include "offscreen_pixels.h"
#include "sponge/sponge_list.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct FrameTest : ::testing::Test {
    GLuint spongeList = 0;
    Scroller scroller = makeScroller(scrollerMessage); // at the start of its first pass

    // the host's start-up, from the render state to the compiled sponge
    void SetUp() override
    {
        ASSERT_TRUE(makeOffscreenContext());
        setupRenderState();
        fitPictureToWindow(800, 600);
        spongeList = compileSpongeList(levelThreeSponge());
    }
};

// The clock as a test sees it: the given readings, one per call.
ReadClock readings(std::vector<double> values)
{
    auto next = std::make_shared<std::size_t>(0);
    return [values, next] { return values.at((*next)++); };
}

TEST_F(FrameTest, SpongeStaysInsideTheScissorBoxAndTheTopRowsStayBlack)
{
    const double times[] = {0.0, 0.7, 3.25, 11.0, 47.5};
    for (double t : times) {
        drawFrame(spongeList, scroller, readings({t, t, t}), 1);
        const Image pixels = readPixels();
        EXPECT_GT(pixels.countGreen(0, 799, 48, 583), 5000) << "t = " << t;
        EXPECT_EQ(pixels.countGreen(0, 799, 584, 599), 0) << "t = " << t;
        // the bottom strip is the scroller's; it is blank in the first frames of a pass
        EXPECT_EQ(pixels.countGreen(0, 799, 0, 47), 0) << "t = " << t;
        for (int row = 584; row < 600; ++row)
            for (int x = 0; x < 800; x += 7)
                ASSERT_TRUE(pixels.isBlack(x, row)) << "t = " << t << " at " << x << ", " << row;
    }
}

TEST_F(FrameTest, DifferentReadingsTurnTheSponge)
{
    drawFrame(spongeList, scroller, readings({1.0, 1.0, 1.0}), 1);
    const Image first = readPixels();
    drawFrame(spongeList, scroller, readings({1.0, 1.0, 1.0}), 1);
    const Image again = readPixels();
    drawFrame(spongeList, scroller, readings({1.0, 1.0, 1.2}), 1);
    const Image turned = readPixels();
    EXPECT_EQ(first.rgb, again.rgb);
    EXPECT_NE(first.rgb, turned.rgb);
}

// What the sponge's list finds when it is called: the clock is read for the
// camera's angles right before the list runs, so the last reading sees that
// state, the camera pushed above the identity. (The camera's matrix itself is
// the rotation test's.)
TEST_F(FrameTest, SpongeIsDrawnUnderTheCameraWithDepthAndScissorOn)
{
    struct Seen {
        GLint matrixMode = 0, stackDepth = 0;
        GLboolean depthTest = GL_FALSE, scissorTest = GL_FALSE;
    } seen;
    int calls = 0;
    const ReadClock clock = [&] {
        if (++calls == 3) {
            glGetIntegerv(GL_MATRIX_MODE, &seen.matrixMode);
            glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &seen.stackDepth);
            seen.depthTest = glIsEnabled(GL_DEPTH_TEST);
            seen.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
        }
        return 2.0;
    };
    drawFrame(spongeList, scroller, clock, 1);

    EXPECT_EQ(calls, 3);
    EXPECT_EQ(seen.matrixMode, GL_MODELVIEW);
    EXPECT_EQ(seen.stackDepth, 2);
    EXPECT_TRUE(seen.depthTest);
    EXPECT_TRUE(seen.scissorTest);
}

TEST_F(FrameTest, FirstFrameLeavesTheStateTheScrollerAndNextFrameRelyOn)
{
    drawFrame(spongeList, scroller, readings({0.01, 0.02, 0.03}), 1);

    GLint matrixMode = 0, stackDepth = 0, depthFunc = 0, cullFace = 0, frontFace = 0;
    GLint polygonMode[2] = {}, scissorBox[4] = {};
    GLfloat colour[4] = {}, clearColour[4] = {1, 1, 1, 1}, clearDepth = 0, lineWidth = 0;
    GLboolean depthMask = GL_FALSE;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &stackDepth);
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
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
    EXPECT_EQ(colour[0], 0.0f);
    EXPECT_EQ(colour[1], 1.0f);
    EXPECT_EQ(colour[2], 0.0f);
    EXPECT_EQ(lineWidth, 1.0f);
    EXPECT_EQ(std::vector<GLint>(scissorBox, scissorBox + 4), (std::vector<GLint>{0, 48, 800, 536}));
    EXPECT_EQ(std::vector<GLfloat>(clearColour, clearColour + 4), (std::vector<GLfloat>{0, 0, 0, 0}));
    EXPECT_EQ(clearDepth, 1.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // the projection: 90 degrees, the fixed aspect 1.3333, near 0.001, far 500
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(90.0, 1.3333, 0.0010000000474974513, 500.0);
    const auto expected = currentMatrix(GL_PROJECTION_MATRIX);
    glPopMatrix();
    EXPECT_EQ(currentMatrix(GL_PROJECTION_MATRIX), expected);
}

// The very first frame in a fresh context, with text already in view: the
// scroller draws in the green that the sponge's list has just left, not in the
// context's initial white.
TEST_F(FrameTest, ScrollerIsGreenFromTheFirstFrame)
{
    scroller.offset = -40.0f;
    drawFrame(spongeList, scroller, readings({0.5, 0.5, 0.5}), 1);
    const Image pixels = readPixels();

    int lit = 0;
    for (int row = 0; row < 48; ++row)
        for (int x = 0; x < 800; ++x)
            lit += !pixels.isBlack(x, row);
    EXPECT_GT(pixels.countGreen(0, 799, 0, 47), 200);
    EXPECT_EQ(lit, pixels.countGreen(0, 799, 0, 47));
}

// A hundred frames into a pass the first words are in view. The strip below
// the sponge's box holds exactly what the scroller draws on its own: no
// scissor clips it and nothing of the sponge reaches it.
TEST_F(FrameTest, TextShowsWhollyInTheBottomStripBelowRow44)
{
    for (int frame = 1; frame < 100; ++frame)
        stepScroller(scroller);
    Scroller alone = scroller;
    drawFrame(spongeList, scroller, readings({10.0, 10.0, 10.0}), 1);
    const Image frame = readPixels();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));

    // the same step and drawing in an empty window, in the state the frame gives it
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glLoadIdentity();
    glColor3f(0.0f, 1.0f, 0.0f);
    stepScroller(alone);
    drawScroller(alone);
    const Image own = readPixels();

    EXPECT_GT(frame.countGreen(0, 799, 0, 47), 100);
    EXPECT_LE(frame.highestGreenRow(0, 47), 43);
    const std::size_t stripBytes = std::size_t(3) * 800 * 48;
    EXPECT_TRUE(std::equal(frame.rgb.begin(), frame.rgb.begin() + stripBytes, own.rgb.begin()));
}

// In a window taller than 4:3 the picture has bars below and above it. At the
// wave's trough a glyph's lowest stroke lies on the picture's bottom edge,
// as it lies on the window's in a window that is all picture: it may fall
// either side, and the picture's edge cuts it as the window's would. Nothing
// of it reaches the bar below.
TEST_F(FrameTest, TheTextStaysInsideALetterboxedPicture)
{
    // a window of 640 × 600: the picture 640 × 480, 60 rows up
    fitPictureToWindow(640, 600);
    for (int k = -20; k <= 20; ++k) {
        // character 0 at the trough when its phase, the offset, is a whole turn
        Scroller scroller = makeScroller("L");
        scroller.offset = float(2.0 * 3.14159265358979 + 0.0005 * k);
        drawFrame(spongeList, scroller, readings({5.0, 5.0, 5.0}), 0);
        const Image pixels = readPixels();
        EXPECT_EQ(pixels.countGreen(0, 639, 0, 59), 0) << "offset " << scroller.offset;
        EXPECT_GT(pixels.countGreen(0, 639, 60, 95), 0) << "no L in the strip at offset " << scroller.offset;
    }
}

// Fitted to the 800 × 600 window it is drawn in, the picture is the very
// frame of a view that fills the window; fitted to other sizes, the view and
// the sponge's box move together into the 4:3 region.
TEST_F(FrameTest, FittingThePictureSetsTheViewAndTheSpongesBoxTogether)
{
    drawFrame(spongeList, scroller, readings({5.0, 5.0, 5.0}), 1);
    const Image unfitted = readPixels();

    const struct {
        unsigned width, height;
        std::vector<GLint> viewport, scissorBox;
    } windows[] = {
        {1920, 1080, {240, 0, 1440, 1080}, {240, 86, 1440, 965}},
        {600, 800, {0, 175, 600, 450}, {0, 211, 600, 402}},
        {800, 600, {0, 0, 800, 600}, {0, 48, 800, 536}},
    };
    for (const auto& window : windows) {
        SCOPED_TRACE(std::to_string(window.width) + " x " + std::to_string(window.height));
        fitPictureToWindow(window.width, window.height);
        GLint viewport[4] = {}, scissorBox[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
        EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), window.viewport);
        EXPECT_EQ(std::vector<GLint>(scissorBox, scissorBox + 4), window.scissorBox);
    }

    // back at 800 × 600 after the others
    scroller = makeScroller(scrollerMessage);
    drawFrame(spongeList, scroller, readings({5.0, 5.0, 5.0}), 1);
    EXPECT_EQ(readPixels().rgb, unfitted.rgb);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
