// What the culling assumes of the GL, held on Mesa: every fragment of a cube, a block or a core
// within the bounds the culling works out for it, at every line width the drawings use.
#include "culling/choice.h"
#include "fixed_function/sponge_drawing.h"
#include "fixed_function/sponge_list.h"
#include "offscreen/offscreen_demo.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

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
