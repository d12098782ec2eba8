// What the browser's renderer draws from, checked against the desktop's: its matrices against Mesa's matrix stack, its unit cubes against the cube's faces, their places against the cubes.
#include "fixed_function/scroller_draw.h"
#include "offscreen/offscreen_demo.h"
#include "tests/support/offscreen_pixels.h"
#include "scene/unit_cube.h"
#include "web/sponge_mesh.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

void expectSameMatrix(const std::array<float, 16>& mesa, const Matrix& ours)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(ours.m[i], mesa[i], 2e-6f * std::max(1.0f, std::abs(mesa[i]))) << "element " << i;
}

struct WebglMatrixTest : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(startOffscreenScene());
    }
};

TEST_F(WebglMatrixTest, ProjectionIsTheDesktops)
{
    expectSameMatrix(currentMatrix(GL_PROJECTION_MATRIX), perspectiveMatrix(perspective));
}

// The camera at readings where the turns are plain, odd and near a whole turn.
TEST_F(WebglMatrixTest, CameraIsTheDesktopsAndTheEyeSitsAtItsOrigin)
{
    const double readings[][3] = {
        {0.0, 0.0, 0.0},       {1.0, 1.0, 1.0},      {3.0, 1.8, 2.25},
        {11.9999, 7.2, 8.9999}, {12.5, 12.5, 12.5}, {4321.7, 4321.7, 4321.8},
    };
    for (const auto& r : readings) {
        SCOPED_TRACE(std::to_string(r[0]) + " " + std::to_string(r[1]) + " " + std::to_string(r[2]));
        int next = 0;
        const CameraAngles angles = cameraAngles([&] { return r[next++]; });
        pushCamera(angles);
        const std::array<float, 16> mesa = currentMatrix(GL_MODELVIEW_MATRIX);
        glPopMatrix();

        const Matrix camera = cameraMatrix(angles);
        expectSameMatrix(mesa, camera);
        // the eye, taken through the modelview, lands on eye space's origin
        const std::array<float, 3> eye = eyeAmongCubes(camera);
        const float* m = camera.m;
        for (int row = 0; row < 3; ++row) {
            const float at = m[row] * eye[0] + m[4 + row] * eye[1] + m[8 + row] * eye[2] + m[12 + row];
            EXPECT_NEAR(at, 0.0f, 1e-6f) << "row " << row;
        }
    }
}

// Every stroke of the text that the desktop draws, as GL's feedback returns
// it in window coordinates, is where the page's cell matrices put it: the
// glyph's stop at the line's depth, through the cell's matrix, the
// perspective and the offscreen drawing's viewport. Characters wholly in view, so no
// stroke is clipped.
TEST_F(WebglMatrixTest, EveryStrokeOfTheTextLandsWhereTheCellMatricesPutIt)
{
    Scroller scroller = makeScroller(scrollerMessage);
    advanceScroller(scroller, 400);
    TextLine line = placeCharacters(scroller);
    TextLine inView = line;
    inView.count = 0;
    for (int k = 0; k < line.count; ++k)
        if (std::abs(line.characters[std::size_t(k)].x) < 10.0f)
            inView.characters[std::size_t(inView.count++)] = line.characters[std::size_t(k)];
    ASSERT_GT(inView.count, 5);

    std::vector<GLfloat> feedback(std::size_t(inView.count) * 7 * 7);
    glFeedbackBuffer(GLsizei(feedback.size()), GL_3D, feedback.data());
    glRenderMode(GL_FEEDBACK);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    drawScroller(inView);
    ASSERT_EQ(glRenderMode(GL_RENDER), GLint(feedback.size())) << "not seven whole segments a character";

    const Matrix projection = perspectiveMatrix(perspective);
    std::size_t at = 0;
    for (int k = 0; k < inView.count; ++k) {
        const PlacedCharacter& character = inView.characters[std::size_t(k)];
        const Matrix toClip = projection * cellMatrix(character, inView.depth);
        for (std::size_t s = 0; s < 7; ++s) {
            SCOPED_TRACE("character " + std::to_string(k) + ", segment " + std::to_string(s));
            const GLfloat token = feedback[at++];
            ASSERT_TRUE(token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN);
            for (std::size_t end = s; end <= s + 1; ++end) {
                const GridPoint& stop = (*character.glyph)[end];
                const float* m = toClip.m;
                float clip[4];
                for (int row = 0; row < 4; ++row)
                    clip[row] = m[row] * stop.x + m[4 + row] * stop.y + m[8 + row] * inView.depth + m[12 + row];
                const double x = (clip[0] / clip[3] + 1.0) / 2.0 * designWidth;
                const double y = (clip[1] / clip[3] + 1.0) / 2.0 * designHeight;
                EXPECT_NEAR(feedback[at], x, 0.01);
                EXPECT_NEAR(feedback[at + 1], y, 0.01);
                at += 3;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The sponge's batches of unit cubes, and each cube's places

struct Vec {
    double x, y, z;
};
Vec operator-(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec cross(Vec a, Vec b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
template <class V>
Vec vec(const V& v)
{
    return {v.x, v.y, v.z};
}

// The faces of the unit cube, as the table has them.
std::vector<Vec> faceNormals()
{
    std::vector<Vec> normals;
    for (const auto& n : unitCubeNormals)
        normals.push_back({n[0], n[1], n[2]});
    return normals;
}

// Whether the triangle a-b-d, seen along `n`, holds the point p strictly inside.
bool holds(Vec a, Vec b, Vec d, Vec n, Vec p)
{
    const double sides[3] = {dot(cross(b - a, p - a), n), dot(cross(d - b, p - b), n), dot(cross(a - d, p - d), n)};
    return (sides[0] > 0 && sides[1] > 0 && sides[2] > 0) || (sides[0] < 0 && sides[1] < 0 && sides[2] < 0);
}

// Three cubes to a batch: enough to see each copy numbered apart.
constexpr int batchCubes = 3;

// Each core of a batch has twelve triangles in its own slot, with their
// corners on the unit cube's, turned outwards as the desktop's quads are, so
// culling keeps the same faces, and covering each of its six faces once: every
// point of a grid on a face, none on a diagonal, lies in one triangle.
TEST(CubeBatchTest, EachCoreCoversEveryFaceOnceWoundOutwards)
{
    const std::vector<CoreVertex> batch = coreBatch(batchCubes);
    ASSERT_EQ(batch.size(), std::size_t(batchCubes) * coreVerticesPerCube);
    for (int slot = 0; slot < batchCubes; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const CoreVertex* core = &batch[std::size_t(slot) * coreVerticesPerCube];
        for (std::size_t t = 0; t < 12; ++t) {
            SCOPED_TRACE("triangle " + std::to_string(t));
            const Vec a = vec(core[3 * t]), b = vec(core[3 * t + 1]), d = vec(core[3 * t + 2]);
            for (std::size_t k = 3 * t; k < 3 * t + 3; ++k)
                ASSERT_EQ(core[k].slot, float(slot));
            for (Vec corner : {a, b, d})
                for (double along : {corner.x, corner.y, corner.z})
                    ASSERT_EQ(std::abs(along), 0.5);
            // outwards: the triangle's normal points from the cube's centre to the triangle
            ASSERT_GT(dot(cross(b - a, d - a), a), 0.0) << "wound inwards";
        }
        for (const Vec n : faceNormals()) {
            // two directions across the face
            const Vec u{double(n.y != 0.0), double(n.z != 0.0), double(n.x != 0.0)}, v = cross(n, u);
            for (int i = 0; i < 5; ++i)
                for (int j = 0; j < 5; ++j) {
                    const double s = (i + 0.37) / 5.0 - 0.5, r = (j + 0.61) / 5.0 - 0.5;
                    const Vec p{0.5 * n.x + s * u.x + r * v.x, 0.5 * n.y + s * u.y + r * v.y,
                                0.5 * n.z + s * u.z + r * v.z};
                    int covering = 0;
                    for (std::size_t t = 0; t < 12; ++t) {
                        const Vec a = vec(core[3 * t]), b = vec(core[3 * t + 1]), d = vec(core[3 * t + 2]);
                        const bool onFace = dot(a, n) == 0.5 && dot(b, n) == 0.5 && dot(d, n) == 0.5;
                        covering += onFace && holds(a, b, d, n, p);
                    }
                    ASSERT_EQ(covering, 1) << "at (" << p.x << ", " << p.y << ", " << p.z << ")";
                }
        }
    }
}

// Each outline of a batch, in its own slot, gives every face's four edges,
// each with the face's outward normal: the edges line polygon mode draws for
// that face.
TEST(CubeBatchTest, EachOutlineIsEveryFacesFourEdgesWithItsNormal)
{
    const std::vector<OutlineVertex> batch = outlineBatch(batchCubes);
    ASSERT_EQ(batch.size(), std::size_t(batchCubes) * outlineVerticesPerCube);
    for (int slot = 0; slot < batchCubes; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const OutlineVertex* outline = &batch[std::size_t(slot) * outlineVerticesPerCube];
        std::set<std::pair<int, int>> faceEdges; // edges as pairs of corner numbers
        std::set<std::array<int, 3>> normals;
        for (std::size_t f = 0; f < 6; ++f) {
            SCOPED_TRACE("face " + std::to_string(f));
            const OutlineVertex* face = &outline[8 * f];
            const Vec n{double(face[0].normal[0]), double(face[0].normal[1]), double(face[0].normal[2])};
            normals.insert({face[0].normal[0], face[0].normal[1], face[0].normal[2]});
            ASSERT_EQ(dot(n, n), 1.0);
            for (std::size_t e = 0; e < 4; ++e) {
                const OutlineVertex& from = face[2 * e];
                const OutlineVertex& to = face[2 * e + 1];
                for (const OutlineVertex* end : {&from, &to}) {
                    ASSERT_EQ(end->slot, float(slot));
                    for (int axis = 0; axis < 3; ++axis)
                        ASSERT_EQ(end->normal[axis], face[0].normal[axis]);
                    // on the face's plane, outside the cube's centre along its normal
                    ASSERT_EQ(dot(vec(*end), n), 0.5);
                }
                const Vec along = vec(to) - vec(from);
                ASSERT_EQ(dot(along, along), 1.0) << "not an edge";
                ASSERT_EQ(dot(along, n), 0.0);
                // the face's edges run round it, each starting where the one before ended
                const OutlineVertex& next = face[(2 * e + 2) % 8];
                ASSERT_TRUE(next.x == to.x && next.y == to.y && next.z == to.z);
                const auto corner = [](const OutlineVertex& v) { return 4 * (v.x > 0) + 2 * (v.y > 0) + (v.z > 0); };
                faceEdges.insert(std::minmax(corner(from), corner(to)));
            }
        }
        // six faces with six different normals share the cube's twelve edges
        EXPECT_EQ(normals.size(), 6u);
        EXPECT_EQ(faceEdges.size(), 12u);
    }
}

// Every cube of every level puts the unit cube on its own centre, its outline
// at its full edge and its core at the scene's core scale of it.
TEST(CubeBatchTest, EveryCubeOfEveryLevelPlacesItsCoreInsetAndItsOutlineWhole)
{
    for (int level = lowestLevel; level <= highestLevel; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const CubeList cubes = spongeOfLevel(level);
        for (std::size_t c = 0; c < cubes.size(); ++c) {
            const Cube& cube = cubes[c];
            const CubePlace core = corePlace(cube), outline = outlinePlace(cube);
            for (const CubePlace& place : {core, outline})
                ASSERT_TRUE(place.x == cube.x && place.y == cube.y && place.z == cube.z) << "cube " << c;
            ASSERT_EQ(outline.edge, cube.size) << "cube " << c;
            // to a float's rounding
            ASSERT_NEAR(core.edge, coreScale * cube.size, 1e-7 * cube.size) << "cube " << c;
        }
    }
}

} // namespace
