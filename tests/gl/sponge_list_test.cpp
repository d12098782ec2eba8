// The hidden-line display list, compiled and called in a real Mesa context.
#include "tests/support/offscreen_pixels.h"
#include "fixed_function/sponge_list.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct SpongeListTest : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(makeOffscreenContext());
    }
};

// What the list relies on finding: a black clear, depth test with writes,
// back faces culled, and a 90-degree view from the origin down -z.
void setUpView()
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glMatrixMode(GL_PROJECTION);
    gluPerspective(90.0, 1.3333, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Window column and row of a point in eye space, under setUpView's projection.
int columnOf(double x, double depth)
{
    return int(400.0 + 400.0 * x / (1.3333 * depth));
}
int rowOf(double y, double depth)
{
    return int(300.0 + 300.0 * y / depth);
}

struct State {
    GLint polygonMode[2];
    GLfloat colour[4];
    GLint stackDepth;
    std::array<float, 16> modelview;
};

State readState()
{
    State s{};
    glGetIntegerv(GL_POLYGON_MODE, s.polygonMode);
    glGetFloatv(GL_CURRENT_COLOR, s.colour);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.stackDepth);
    s.modelview = currentMatrix(GL_MODELVIEW_MATRIX);
    return s;
}

void expectLeftForTheScroller(const State& before, const State& after)
{
    EXPECT_EQ(after.polygonMode[0], GL_LINE);
    EXPECT_EQ(after.polygonMode[1], GL_LINE);
    EXPECT_EQ(after.colour[0], 0.0f);
    EXPECT_EQ(after.colour[1], 1.0f);
    EXPECT_EQ(after.colour[2], 0.0f);
    EXPECT_EQ(after.stackDepth, before.stackDepth);
    EXPECT_EQ(after.modelview, before.modelview);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A non-default state to tell "unchanged" from "set by the list".
void setDistinctState()
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    glColor3f(0.25f, 0.5f, 0.75f);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1.0f, 2.0f, 3.0f);
    glPushMatrix();
    glRotatef(33.0f, 0.0f, 1.0f, 0.0f);
}

TEST_F(SpongeListTest, CompilingChangesNoStateAndDrawsNothing)
{
    setUpView();
    setDistinctState();
    const State before = readState();
    CubeList cubes{{0.0f, 0.0f, -2.0f, 1.0f}};
    const GLuint list = compileSpongeList(cubes);
    const State after = readState();

    EXPECT_NE(list, 0u);
    EXPECT_TRUE(glIsList(list));
    EXPECT_EQ(after.polygonMode[0], before.polygonMode[0]);
    EXPECT_EQ(after.polygonMode[1], before.polygonMode[1]);
    EXPECT_EQ(std::vector<float>(after.colour, after.colour + 4), std::vector<float>(before.colour, before.colour + 4));
    EXPECT_EQ(after.stackDepth, before.stackDepth);
    EXPECT_EQ(after.modelview, before.modelview);
    const Image pixels = readPixels();
    EXPECT_EQ(pixels.countGreen(0, 799, 0, 599), 0);
}

TEST_F(SpongeListTest, OneCallLeavesLineModeGreenAndTheMatrixAsItFoundIt)
{
    CubeList cubes{{0.0f, 0.0f, 0.0f, 1.0f}};
    for (int pass = 0; pass < 3; ++pass)
        subdivideSponge(cubes);
    setUpView();
    const GLuint list = compileSpongeList(cubes);
    setDistinctState();
    const State before = readState();
    glCallList(list);
    expectLeftForTheScroller(before, readState());
}

TEST_F(SpongeListTest, EmptyListHoldsOnlyItsStateChanges)
{
    setUpView();
    const GLuint list = compileSpongeList(CubeList{});
    setDistinctState();
    const State before = readState();

    // feedback records every primitive the call would draw: there must be none
    std::vector<GLfloat> feedback(64);
    glFeedbackBuffer(GLsizei(feedback.size()), GL_3D, feedback.data());
    glRenderMode(GL_FEEDBACK);
    glCallList(list);
    EXPECT_EQ(glRenderMode(GL_RENDER), 0);

    expectLeftForTheScroller(before, readState());
}

// Feedback of one cube of edge 2 at (1, -1, -5), seen head on: the front face
// comes back once as a black core of edge 2 × 0.97, then as a full-size green outline.
TEST_F(SpongeListTest, OneCubeGivesAnInsetCoreThenAFullOutline)
{
    setUpView();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-4.0, 4.0, -3.0, 3.0, 0.0, 10.0); // 100 pixels a unit, origin at (400, 300)
    glMatrixMode(GL_MODELVIEW);
    const GLuint list = compileSpongeList(CubeList{{1.0f, -1.0f, -5.0f, 2.0f}});

    std::vector<GLfloat> feedback(4096);
    glFeedbackBuffer(GLsizei(feedback.size()), GL_3D_COLOR, feedback.data());
    glRenderMode(GL_FEEDBACK);
    glCallList(list);
    const GLint used = glRenderMode(GL_RENDER);
    ASSERT_GT(used, 0);

    // GL_3D_COLOR with RGBA: x, y, z, then r, g, b, a per vertex
    struct Span {
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        float green = -1.0f;
    };
    Span core, outline;
    int polygons = 0, lines = 0;
    for (GLint i = 0; i < used;) {
        const GLfloat token = feedback[i++];
        int vertexCount = 0;
        Span* span = nullptr;
        if (token == GL_POLYGON_TOKEN) {
            vertexCount = int(feedback[i++]);
            span = &core;
            ++polygons;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            vertexCount = 2;
            span = &outline;
            ++lines;
        } else {
            FAIL() << "unexpected feedback token " << token;
        }
        for (int v = 0; v < vertexCount; ++v, i += 7) {
            span->minX = std::min(span->minX, feedback[i]);
            span->maxX = std::max(span->maxX, feedback[i]);
            span->minY = std::min(span->minY, feedback[i + 1]);
            span->maxY = std::max(span->maxY, feedback[i + 1]);
            span->green = feedback[i + 4];
        }
    }
    // in this head-on view only the front face survives culling: its core comes
    // back as two triangles, its outline as four lines
    EXPECT_EQ(polygons, 2);
    EXPECT_EQ(lines, 4);
    EXPECT_FLOAT_EQ(core.minX, 400.0f + 100.0f * (1.0f - 0.97f));
    EXPECT_FLOAT_EQ(core.maxX, 400.0f + 100.0f * (1.0f + 0.97f));
    EXPECT_FLOAT_EQ(core.minY, 300.0f + 100.0f * (-1.0f - 0.97f));
    EXPECT_FLOAT_EQ(core.maxY, 300.0f + 100.0f * (-1.0f + 0.97f));
    EXPECT_EQ(core.green, 0.0f);
    EXPECT_FLOAT_EQ(outline.minX, 400.0f);
    EXPECT_FLOAT_EQ(outline.maxX, 600.0f);
    EXPECT_FLOAT_EQ(outline.minY, 100.0f);
    EXPECT_FLOAT_EQ(outline.maxY, 300.0f);
    EXPECT_EQ(outline.green, 1.0f);
}

TEST_F(SpongeListTest, CubeSeenFromThePlusZSideShowsItsFrontFaceOnly)
{
    setUpView();
    // edge 1 at depth 2: the front face lies at depth 1.5, the back face at 2.5
    glCallList(compileSpongeList(CubeList{{0.0f, 0.0f, -2.0f, 1.0f}}));
    const Image pixels = readPixels();

    const int frontTop = rowOf(0.5, 1.5), frontRight = columnOf(0.5, 1.5);
    const int backTop = rowOf(0.5, 2.5), backRight = columnOf(0.5, 2.5);
    EXPECT_GT(pixels.countGreen(380, 420, frontTop - 1, frontTop + 1), 30);
    EXPECT_GT(pixels.countGreen(frontRight - 1, frontRight + 1, 280, 320), 30);
    EXPECT_EQ(pixels.countGreen(380, 420, backTop - 3, backTop + 3), 0);
    EXPECT_EQ(pixels.countGreen(backRight - 3, backRight + 3, 280, 320), 0);
    // inside the outline: the black core and nothing else
    EXPECT_EQ(pixels.countGreen(frontRight - 180, frontRight - 5, 210, frontTop - 5), 0);
}

TEST_F(SpongeListTest, EdgeBehindAnotherCubesCoreIsHidden)
{
    setUpView();
    // the far cube's front face spans x 0.5 to 1.5 at depth 3.5: its left edge
    // lies behind the near cube, its right edge beside it
    const CubeList cubes{{0.0f, 0.0f, -2.0f, 1.0f}, {1.0f, 0.0f, -4.0f, 1.0f}};
    glCallList(compileSpongeList(cubes));
    const Image pixels = readPixels();

    const int hiddenEdge = columnOf(0.5, 3.5), shownEdge = columnOf(1.5, 3.5);
    const int top = rowOf(0.4, 3.5), bottom = rowOf(-0.4, 3.5);
    ASSERT_LT(hiddenEdge, columnOf(0.5, 1.5)) << "the hidden edge must lie behind the near cube";
    EXPECT_EQ(pixels.countGreen(hiddenEdge - 3, hiddenEdge + 3, bottom, top), 0);
    EXPECT_GT(pixels.countGreen(shownEdge - 1, shownEdge + 1, bottom, top), (top - bottom) / 2);
    // the near cube's own front edges show
    const int nearRight = columnOf(0.5, 1.5);
    EXPECT_GT(pixels.countGreen(nearRight - 1, nearRight + 1, 250, 350), 50);
}

} // namespace
