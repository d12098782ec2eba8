// The culled sponge against the single list in a real Mesa context: the same pixels at every size,
// every front-most cube drawn, and every fragment of a cube, a block or a core within its bounds.
#include "tests/support/offscreen_pixels.h"

#include "culling/choice.h"
#include "fixed_function/sponge_list.h"
#include "tests/support/exactness.h"
#include "offscreen/offscreen_demo.h"

#include <GL/glext.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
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

// The depth buffer over the 800 × 600 drawing, as 32-bit fractions of the far plane.
std::vector<GLuint> readDepths()
{
    std::vector<GLuint> depth(800 * 600);
    glReadPixels(0, 0, 800, 600, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, depth.data());
    return depth;
}

constexpr GLuint cleared = 0xffffffffu;
constexpr double depthStep = 1.0 / 16777215.0; // one step of the 24-bit buffer

// Cubes drawn as the sponge draws them, one at a time, into an empty depth
// buffer under the demo's projection, with the eye placed by each test.
struct BoundsTest : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(startOffscreenScene()); }

    static void placeEye(double along, double across, double up, double distance, double tilt)
    {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(float(tilt), 1.0f, 1.0f, 0.0f);
        glTranslatef(float(-across), float(-up), float(-distance - along));
    }

    static void drawCubes(const CubeList& cubes, bool cores, bool outlines)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (cores) {
            startCores();
            drawCubesInset(cubes);
        }
        if (outlines) {
            startOutlines();
            drawCubesFull(cubes);
        }
    }

    // Every pixel written lies inside the footprint, no nearer than its bound.
    static void expectInside(const Footprint& footprint, const std::string& pose)
    {
        const std::vector<GLuint> depth = readDepths();
        int written = 0;
        for (int row = 0; row < 600; ++row)
            for (int column = 0; column < 800; ++column) {
                const GLuint d = depth[std::size_t(row) * 800 + column];
                if (d == cleared)
                    continue;
                ++written;
                ASSERT_NE(footprint.sight, Sight::outOfView) << pose;
                if (footprint.sight == Sight::unbounded)
                    continue;
                ASSERT_TRUE(column >= footprint.left && column <= footprint.right && row >= footprint.bottom &&
                            row <= footprint.top)
                    << pose << ": pixel " << column << ", " << row << " outside the footprint";
                int from = 0, to = 0;
                ASSERT_TRUE(rowSpan(footprint, row, row, from, to) && column >= from && column <= to)
                    << pose << ": pixel " << column << ", " << row << " beyond the reach of the projection";
                ASSERT_GE(d / 4294967295.0, footprint.nearest - depthStep)
                    << pose << ": pixel " << column << ", " << row << " nearer than the bound";
            }
        if (footprint.sight == Sight::outOfView) {
            EXPECT_EQ(written, 0) << pose;
        }
    }
};

// The cube's edges run along z at x, y = ±1/54: the eye stands beside their
// lines, from exactly on one to a hundredth away, so that edges are seen end
// on; and lines as wide as the icon tool draws them, each fragment of the thin
// line stretched across the width, no nearer.
TEST_F(BoundsTest, ACubesFragmentsStayInsideItsFootprintAtEveryLineWidth)
{
    const Cube cube{0.0f, 0.0f, 0.0f, 1.0f / 27.0f};
    const double edge = 1.0 / 54.0;
    const struct {
        float width;
        std::vector<double> offsets, distances, tilts;
    } widths[] = {
        {1.0f, {0.0, 1e-5, 1e-4, 3e-4, 1e-3, 3e-3, 1e-2}, {0.05, 0.2, 0.6}, {0.0, 7.0, 31.0}},
        {2.0f, {0.0, 3e-4, 1e-2}, {0.2}, {0.0, 31.0}},
        {5.0f, {0.0, 3e-4, 1e-2}, {0.2}, {0.0, 31.0}},
        {16.0f, {0.0, 3e-4, 1e-2}, {0.2}, {0.0, 31.0}},
    };
    for (const auto& w : widths)
        for (double offset : w.offsets)
            for (double distance : w.distances)
                for (double tilt : w.tilts) {
                    placeEye(0.0, edge + offset, edge + offset / 2, distance, tilt);
                    glLineWidth(w.width);
                    drawCubes({cube}, true, true);
                    const View view = currentGlView();
                    glLineWidth(1.0f);
                    expectInside(footprintOf(view, boxOf(cube)),
                                 "width " + std::to_string(w.width) + ", offset " + std::to_string(offset) +
                                     ", distance " + std::to_string(distance) + ", tilt " + std::to_string(tilt));
                }
}

// The same for a block of the sponge: twenty cubes, and any of their edges
// may be the one seen end on.
TEST_F(BoundsTest, ABlocksFragmentsStayInsideItsFootprint)
{
    const CubeList sponge = spongeOfLevel(demoLevel);
    const CubeList block(sponge.begin(), sponge.begin() + 20);
    const Blocks blocks = blocksOf(block);
    ASSERT_EQ(blocks.blocks.size(), 1u);
    const Box& box = blocks.blocks[0].box;
    const double edge = 1.0 / 27.0;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> line(0, 3);
    for (double offset : {0.0, 1e-4, 1e-3, 1e-2})
        for (double distance : {0.05, 0.3})
            for (double tilt : {0.0, 11.0}) {
                // along the line of an edge between two of the block's cubes, beyond its near face
                const double across = box.lo[0] + edge * line(random) + offset;
                const double up = box.lo[1] + edge * line(random) + offset / 2;
                placeEye(box.hi[2], across, up, distance, tilt);
                drawCubes(block, true, true);
                expectInside(blockFootprintOf(currentGlView(), box, blocks.edge),
                             "offset " + std::to_string(offset) + ", distance " + std::to_string(distance) +
                                 ", tilt " + std::to_string(tilt));
            }
}

TEST_F(BoundsTest, CubesSeenFromRandomPlacesStayInsideTheirFootprints)
{
    const Cube cube{0.0f, 0.0f, 0.0f, 1.0f / 27.0f};
    std::mt19937 random(19);
    std::uniform_real_distribution<double> angle(0.0, 360.0), distance(0.04, 1.0), across(-1.0, 1.0);
    for (int pose = 0; pose < 200; ++pose) {
        const double d = distance(random);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(float(across(random) * d), float(across(random) * d * 0.75), float(-d));
        glRotatef(float(angle(random)), 1.0f, 0.0f, 0.0f);
        glRotatef(float(angle(random)), 0.0f, 1.0f, 0.0f);
        glRotatef(float(angle(random)), 0.0f, 0.0f, 1.0f);
        drawCubes({cube}, true, true);
        expectInside(footprintOf(currentGlView(), boxOf(cube)), "random pose " + std::to_string(pose));
    }
}

// A core drawn alone: every pixel centre its occluder claims holds a
// fragment, no farther than the occluder's planes say there. The eye stands at
// random places, some near the planes of the core's faces, which it sees
// nearly edge on.
TEST_F(BoundsTest, ACoreCoversWhatItsOccluderClaimsNoFartherThanItsPlanes)
{
    const Cube cube{0.0f, 0.0f, 0.0f, 1.0f / 27.0f};
    std::mt19937 random(23);
    std::uniform_real_distribution<double> angle(0.0, 360.0), distance(0.03, 0.8), across(-1.0, 1.0);
    int claimed = 0, refused = 0;
    for (int pose = 0; pose < 300; ++pose) {
        const double d = distance(random);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(float(across(random) * d), float(across(random) * d * 0.75), float(-d));
        if (pose % 3 == 0) {
            // a face's plane through the eye, or nearly: a turn about y brings the face at x = +h edge on
            glRotatef(float(angle(random)), 0.0f, 0.0f, 1.0f);
        } else {
            glRotatef(float(angle(random)), 1.0f, 0.0f, 0.0f);
            glRotatef(float(angle(random)), 0.0f, 1.0f, 0.0f);
            glRotatef(float(angle(random)), 0.0f, 0.0f, 1.0f);
        }
        drawCubes({cube}, true, false);
        Occluder occluder;
        if (!occluderOf(currentGlView(), coreBoxOf(cube), occluder)) {
            ++refused;
            continue;
        }
        const std::vector<GLuint> depth = readDepths();
        for (int row = 0; row < 600; ++row)
            for (int column = 0; column < 800; ++column) {
                const double x = column + 0.5, y = row + 0.5;
                bool inside = true;
                for (int e = 0; e < occluder.edges && inside; ++e)
                    inside = occluder.nx[e] * x + occluder.ny[e] * y >= occluder.k[e];
                if (!inside)
                    continue;
                ++claimed;
                const GLuint d = depth[std::size_t(row) * 800 + column];
                ASSERT_NE(d, cleared) << "pose " << pose << ": pixel " << column << ", " << row
                                      << " claimed but not drawn";
                double farthest = 0.0;
                for (int p = 0; p < occluder.planes; ++p)
                    farthest = std::max(farthest, occluder.a[p] * x + occluder.b[p] * y + occluder.c[p]);
                ASSERT_LE(d / 4294967295.0, farthest + depthStep)
                    << "pose " << pose << ": pixel " << column << ", " << row << " farther than the planes";
            }
    }
    EXPECT_GT(claimed, 100000) << "the poses claim too little to test";
    EXPECT_LT(refused, 30) << "too many cores refused as occluders";
}

} // namespace
