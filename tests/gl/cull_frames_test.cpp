// The culled sponge against the single list in a real Mesa context: the same pixels at every size
// and level, every front-most cube drawn, and the single list where the culling cannot hold.
#include "culling/choice.h"
#include "fixed_function/list_in_parts.h"
#include "offscreen/offscreen_demo.h"
#include "tests/support/exactness.h"
#include "tests/support/offscreen_pixels.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string describe(const CameraAngles& angles)
{
    return "angles " + std::to_string(angles[0]) + ", " + std::to_string(angles[1]) + ", " + std::to_string(angles[2]);
}

// The demo's start-up in a drawing of the given size, with the sponge of the
// given level both as the single list and culled.
struct CulledSponges {
    ExactnessCheck check;

    bool start(int width, int height, int level = demoLevel) { return startExactnessCheck(check, width, height, level); }

    // The culled frame is the single list's, and, where asked, every cube that owns a pixel was drawn.
    void expectExact(const CameraAngles& angles, bool lookAtOwners)
    {
        const ViewVerdict verdict = checkView(check, angles, lookAtOwners);
        ASSERT_TRUE(verdict.samePixels) << describe(angles) << " at " << check.width << " x " << check.height;
        if (!lookAtOwners)
            return;
        ASSERT_FALSE(verdict.ownerLeftOut) << "cube " << *verdict.ownerLeftOut << " owns a pixel but was left out, "
                                           << describe(angles);
        // many of the cubes drawn own a pixel (at level 3 some two in three): the check has something to hold
        EXPECT_GT(verdict.owning, int(check.culled.visibility.shown.size() / 4)) << describe(angles);
    }
};

struct CulledFramesTest : ::testing::Test {
    CulledSponges sponges;

    void SetUp() override
    {
        ASSERT_TRUE(sponges.start(800, 600)) << "an offscreen context with a depth buffer, where the sponge is culled";
    }
};

// Frames of the demo's own 36-second cycle, whole turns about all three axes.
TEST_F(CulledFramesTest, TheDemosFramesAreTheSingleListsPixels)
{
    for (int frame = 0; frame < 60; ++frame)
        sponges.expectExact(anglesAt(0.25 + frame * 0.6), frame % 8 == 0);
}

TEST_F(CulledFramesTest, ViewsSpreadOverTheTurnsAreTheSingleListsPixels)
{
    for (int k = 1; k <= 60; ++k)
        sponges.expectExact(spreadView(k), k % 6 == 0);
}

// Turns by quarter and eighth turns line the cubes' edges up with the eye's
// view down the tunnels: many edges are seen end on, and many faces edge on.
TEST_F(CulledFramesTest, ViewsAlongTheSymmetryAxesAreTheSingleListsPixels)
{
    const float xs[] = {0, 45, 90, 180, 270}, ys[] = {0, 45, 90}, zs[] = {0, 90};
    int view = 0;
    for (float x : xs)
        for (float y : ys)
            for (float z : zs) {
                sponges.expectExact({x, y, z}, ++view % 2 == 0);
                sponges.expectExact({x + 0.01f, y - 0.01f, z + 0.02f}, false);
            }
}

// A trial's sample of every cube drawn over the culled frame, as many as an
// eighth of the sponge, and every cube: more than can show, the same pixels.
TEST_F(CulledFramesTest, ASampleOfEveryCubeOverTheCulledFrameLeavesItsPixels)
{
    SpongeDrawing& culled = sponges.check.culled;
    culled.sampleOrder = sampleOrder(culled.cubes.size());
    for (const std::size_t sample : {culled.cubes.size() / 8, culled.cubes.size()}) {
        culled.sampleCubes = sample;
        for (int k = 1; k <= 8; ++k)
            sponges.expectExact(spreadView(13 * k), false);
    }
}

// The single list made in parts, a pass each, is the single list's pixels; dropped, its lists go.
TEST_F(CulledFramesTest, TheListInPartsIsTheSingleListsPixels)
{
    ListInParts list;
    while (!listMade(list))
        makeNextPart(list, sponges.check.cubes);
    EXPECT_GT(list.parts, 2) << "level 3 in parts of a pass";
    const GLuint first = list.first;
    sponges.check.culled = std::move(list.whole);
    for (int k = 1; k <= 8; ++k)
        sponges.expectExact(spreadView(17 * k), false);
    dropList(list);
    EXPECT_FALSE(glIsList(first));
    EXPECT_FALSE(listMade(list));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A culled frame allocates nothing once the first at its size has been drawn.
TEST_F(CulledFramesTest, LaterFramesKeepTheirStorage)
{
    sponges.expectExact(anglesAt(3.0), false);
    const Visibility& visibility = sponges.check.culled.visibility;
    const auto storage = [&] {
        std::vector<const void*> places = {visibility.shown.data()};
        for (const Strip& strip : visibility.inside->strips)
            places.insert(places.end(), {strip.shown.data(), strip.queue.data(), strip.depth.cells.data(),
                                         strip.depth.tiles.data()});
        return places;
    };
    const std::vector<const void*> before = storage();
    for (int frame = 1; frame <= 5; ++frame)
        sponges.expectExact(anglesAt(3.0 + frame * 1.7), false);
    const std::vector<const void*> after = storage();
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << "storage " << i << " was allocated again";
}

// What the frame function relies on finding after the sponge, as after the single list.
TEST_F(CulledFramesTest, CulledSpongeLeavesTheSingleListsState)
{
    drawFrame(sponges.check.culled, composeFrame(anglesAt(1.5), makeScroller(scrollerMessage), 800, 600));
    GLint polygonMode[2] = {}, stackDepth = 0, listBase = -1;
    GLfloat colour[4] = {};
    GLboolean colourMask[4] = {};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &stackDepth);
    glGetIntegerv(GL_LIST_BASE, &listBase);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(polygonMode[0], GL_LINE);
    EXPECT_EQ(polygonMode[1], GL_LINE);
    EXPECT_EQ(std::vector<float>(colour, colour + 3), (std::vector<float>{0.0f, 1.0f, 0.0f}));
    // the cores' depth-only writes end before the outlines
    EXPECT_EQ(std::vector<GLboolean>(colourMask, colourMask + 4), std::vector<GLboolean>(4, GL_TRUE));
    EXPECT_EQ(stackDepth, 1);
    EXPECT_EQ(listBase, 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Drawings of other sizes, each letterboxed its own way: a 4K screen, whose
// picture is 2880 × 2160, a common laptop's, an odd tall one, and the
// smallest windows there are, whose sponge box is a pixel or none.
TEST(CulledFramesAtOtherSizes, AreTheSingleListsPixels)
{
    // the tiny ones have too few pixels for most drawn cubes to own one: their owners are not looked at
    const struct {
        int width, height, views;
        bool lookAtOwners;
    } sizes[] = {{3840, 2160, 2, true}, {1366, 768, 4, true}, {333, 777, 4, true}, {1, 1, 4, false}, {2, 3, 4, false}};
    for (const auto& size : sizes) {
        CulledSponges sponges;
        ASSERT_TRUE(sponges.start(size.width, size.height));
        for (int k = 1; k <= size.views; ++k)
            sponges.expectExact(spreadView(7 * k), k == 1 && size.lookAtOwners);
    }
}

// Every level a viewer may choose, each at views spread over the turns: as
// many at the lower levels as the demo's tests have at its own, few at level
// 4, whose single list of 160,000 cubes takes a second a frame.
TEST(CulledFramesAtEachLevel, AreTheSingleListsPixels)
{
    const struct {
        int level, views;
    } levels[] = {{1, 12}, {2, 12}, {4, 2}};
    for (const auto& at : levels) {
        CulledSponges sponges;
        ASSERT_TRUE(sponges.start(800, 600, at.level));
        for (int k = 1; k <= at.views; ++k)
            sponges.expectExact(spreadView(11 * k), k == 1);
    }
}

// A drawing with no depth buffer, where no core can hide a line: the sponge
// falls back to the whole single list, and the readout counts every cube.
TEST(SpongeWithoutADepthBuffer, IsTheWholeListAndCountsEveryCube)
{
    ASSERT_TRUE(startOffscreenScene());
    // a framebuffer of colour alone
    GLuint framebuffer = 0, colour = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, designWidth, designHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    GLint depthBits = -1;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    ASSERT_EQ(depthBits, 0);

    const CubeList cubes = spongeOfLevel(demoLevel);
    SpongeDrawing drawing = makeSpongeDrawing(cubes, SpongePath::culled);
    EXPECT_EQ(drawing.path, SpongePath::singleList) << "no single list to fall back on";
    drawFrame(drawing, composeFrame(spreadView(1), makeScroller(scrollerMessage), designWidth, designHeight));
    EXPECT_EQ(drawing.cubesShown, int(cubes.size()));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &colour);
}

} // namespace
