// The culled sponge against the single list in a real Mesa context: the same pixels, every front-most cube drawn, every fragment inside its bound.
#include "offscreen_pixels.h"

#include "fixed_function/cull.h"
#include "fixed_function/sponge_list.h"
#include "offscreen/front_most.h"
#include "offscreen/offscreen_demo.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

std::string describe(const CameraAngles& angles)
{
    return "angles " + std::to_string(angles[0]) + ", " + std::to_string(angles[1]) + ", " + std::to_string(angles[2]);
}

// The demo's start-up, with the sponge both as the single list and culled.
struct CulledFramesTest : ::testing::Test {
    OffscreenDemo reference;
    SpongeDrawing culled;

    void SetUp() override
    {
        ASSERT_TRUE(startOffscreenDemo(reference, SpongeKind::singleList));
        culled = makeSpongeDrawing(levelThreeSponge());
        ASSERT_EQ(culled.spongeList, 0u) << "this context has a depth buffer: the sponge is culled";
    }

    // The frame with the message at its start, as both sponges draw it.
    static SceneFrame frameAt(const CameraAngles& angles)
    {
        return composeFrame(angles, makeScroller(scrollerMessage), 800, 600);
    }

    // The culled frame is the single list's, and every cube that owns a pixel was drawn.
    void expectExact(const CameraAngles& angles, bool checkFrontMost)
    {
        const SceneFrame frame = frameAt(angles);
        drawFrame(reference.sponge, frame);
        const Image expected = readPixels();
        drawFrame(culled, frame);
        ASSERT_EQ(readPixels().rgb, expected.rgb) << describe(angles);
        if (!checkFrontMost)
            return;
        const std::vector<unsigned char> drawn = culled.shownBefore; // the frame just drawn swapped its set in
        const std::vector<char> owners = frontMostCubes(culled, frame);
        int owning = 0;
        for (std::size_t i = 0; i < owners.size(); ++i)
            if (owners[i]) {
                ++owning;
                ASSERT_TRUE(drawn[i]) << "cube " << i << " owns a pixel but was left out, " << describe(angles);
            }
        EXPECT_GT(owning, 100) << describe(angles);
    }
};

// A second of frames at 60 a second, each culled from the one before, as
// the demo and the recorder draw them: blocks come into the view and go out
// of it along the way.
TEST_F(CulledFramesTest, ASecondOfFramesAreTheSingleListsPixels)
{
    std::set<std::size_t> inViewBefore;
    int entering = 0, leaving = 0;
    for (int frame = 0; frame < 60; ++frame) {
        const double t = 0.25 + frame / 60.0;
        expectExact(anglesAt(t), frame % 8 == 0);
        const std::set<std::size_t> inView(culled.inView.begin(), culled.inView.end());
        if (frame > 0) {
            for (std::size_t cube : inView)
                entering += !inViewBefore.count(cube);
            for (std::size_t cube : inViewBefore)
                leaving += !inView.count(cube);
        }
        inViewBefore = inView;
    }
    EXPECT_GT(entering, 0) << "no cube came into view: the frames do not test it";
    EXPECT_GT(leaving, 0) << "no cube left the view: the frames do not test it";
}

// Views spread over every turn of the three axes, each far from the one
// before, so the cores drawn first belong to another view altogether.
TEST_F(CulledFramesTest, ViewsSpreadOverTheTurnsAreTheSingleListsPixels)
{
    // additive recurrences on three irrational steps cover the cube of angles evenly
    const double steps[3] = {0.6180339887, 0.7548776662, 0.5698402910};
    for (int k = 1; k <= 60; ++k) {
        CameraAngles angles{};
        for (int axis = 0; axis < 3; ++axis)
            angles[axis] = float(360.0 * std::fmod(k * steps[axis], 1.0));
        expectExact(angles, k % 6 == 0);
    }
}

// Turns by quarter and eighth turns line the cubes' edges up with the eye's
// view down the tunnels: many edges are seen end on. Each view is drawn once
// after a far one and once after itself.
TEST_F(CulledFramesTest, ViewsAlongTheSymmetryAxesAreTheSingleListsPixels)
{
    const float xs[] = {0, 45, 90, 180, 270}, ys[] = {0, 45, 90}, zs[] = {0, 90};
    for (float x : xs)
        for (float y : ys)
            for (float z : zs) {
                expectExact({x + 123.0f, y + 77.0f, z + 31.0f}, false);
                expectExact({x, y, z}, false);
                expectExact({x, y, z}, true);
            }
}

// What the frame function relies on finding after the sponge, as after the single list.
TEST_F(CulledFramesTest, CulledSpongeLeavesTheSingleListsState)
{
    drawFrame(culled, frameAt(anglesAt(1.5)));
    GLint polygonMode[2] = {}, stackDepth = 0, listBase = -1, packAlignment = 0;
    GLfloat colour[4] = {};
    GLboolean colourMask[4] = {};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &stackDepth);
    glGetIntegerv(GL_LIST_BASE, &listBase);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(polygonMode[0], GL_LINE);
    EXPECT_EQ(polygonMode[1], GL_LINE);
    EXPECT_EQ(std::vector<float>(colour, colour + 3), (std::vector<float>{0.0f, 1.0f, 0.0f}));
    // the cores' depth-only writes end before the outlines
    EXPECT_EQ(std::vector<GLboolean>(colourMask, colourMask + 4), std::vector<GLboolean>(4, GL_TRUE));
    EXPECT_EQ(stackDepth, 1);
    EXPECT_EQ(listBase, 0);
    EXPECT_EQ(packAlignment, 4);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Without the scissor test there is no box to read: every cube is drawn.
TEST_F(CulledFramesTest, WithoutTheScissorTestEveryCubeIsDrawn)
{
    const CameraAngles angles = anglesAt(4.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    pushCamera(angles);
    drawSponge(reference.sponge);
    glPopMatrix();
    const Image expected = readPixels();

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    pushCamera(angles);
    drawSponge(culled);
    glPopMatrix();
    EXPECT_EQ(readPixels().rgb, expected.rgb);
}

// One cube under the demo's projection, drawn through its own lists with an
// empty depth buffer: every pixel it writes lies inside its footprint, no
// nearer than the bound. The eye stands beside the lines of the cube's edges,
// from exactly on one to a hundredth away, and at random places around it.
struct FootprintTest : ::testing::Test {
    const Cube cube{0.0f, 0.0f, 0.0f, 1.0f / 27.0f};
    SpongeDrawing one;

    void SetUp() override
    {
        ASSERT_TRUE(startOffscreenScene());
        one = makeSpongeDrawing(CubeList{cube});
    }

    // Draws the cube's core and outline as the sponge does and checks its pixels against its footprint.
    void expectInsideFootprint(const std::string& pose)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        takeView(one);
        const Footprint footprint = footprintOf(one.view, boxOf(cube));
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glCallList(one.firstCubeList);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glCallList(one.firstCubeList + 1);

        std::vector<GLuint> depth(800 * 600);
        glReadPixels(0, 0, 800, 600, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, depth.data());
        const double step = 1.0 / 16777215.0;
        int written = 0;
        for (int row = 0; row < 600; ++row)
            for (int column = 0; column < 800; ++column) {
                const GLuint d = depth[std::size_t(row) * 800 + column];
                if (d == 0xffffffffu)
                    continue;
                ++written;
                ASSERT_TRUE(footprint.inView) << pose;
                if (!footprint.bounded)
                    continue;
                ASSERT_TRUE(column >= footprint.left && column <= footprint.right && row >= footprint.bottom &&
                            row <= footprint.top)
                    << pose << ": pixel " << column << ", " << row << " outside the footprint";
                ASSERT_GE(d / 4294967295.0, footprint.nearest - step)
                    << pose << ": pixel " << column << ", " << row << " nearer than the bound";
            }
        if (!footprint.inView) {
            EXPECT_EQ(written, 0) << pose;
        }
    }
};

TEST_F(FootprintTest, EdgesSeenEndOnStayInsideTheBound)
{
    const double edge = 1.0 / 54.0; // the cube's edges run along z at x, y = ±1/54
    const double offsets[] = {0.0, 1e-5, 1e-4, 3e-4, 1e-3, 3e-3, 1e-2};
    const double distances[] = {0.05, 0.2, 0.6};
    for (double offset : offsets)
        for (double distance : distances)
            for (double tilt : {0.0, 7.0, 31.0}) {
                glMatrixMode(GL_MODELVIEW);
                glLoadIdentity();
                // looking down -z from beside the edge line, turned a little so the edge is off centre
                glRotatef(float(tilt), 1.0f, 1.0f, 0.0f);
                glTranslatef(float(-(edge + offset)), float(-(edge + offset / 2)), float(-distance));
                expectInsideFootprint("offset " + std::to_string(offset) + ", distance " + std::to_string(distance) +
                                      ", tilt " + std::to_string(tilt));
            }
}

TEST_F(FootprintTest, CubesSeenFromRandomPlacesStayInsideTheBound)
{
    std::mt19937 random(19);
    std::uniform_real_distribution<double> angle(0.0, 360.0), distance(0.04, 1.0), across(-1.0, 1.0);
    for (int pose = 0; pose < 300; ++pose) {
        const double d = distance(random);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(float(across(random) * d), float(across(random) * d * 0.75), float(-d));
        glRotatef(float(angle(random)), 1.0f, 0.0f, 0.0f);
        glRotatef(float(angle(random)), 0.0f, 1.0f, 0.0f);
        glRotatef(float(angle(random)), 0.0f, 0.0f, 1.0f);
        expectInsideFootprint("random pose " + std::to_string(pose));
    }
}

} // namespace
