// What the browser's renderer draws from, checked against the desktop's: its matrices against Mesa's matrix stack, its vertex arrays against the cubes.
#include "fixed_function/scroller_draw.h"
#include "offscreen/offscreen_demo.h"
#include "offscreen_pixels.h"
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
// The sponge's vertex arrays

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

struct SpongeMeshTest : ::testing::Test {
    CubeList cubes = spongeOfLevel(demoLevel);
    SpongeMesh mesh = spongeMesh(cubes);
};

// Every core is its cube at the scene's core scale, its triangles turned outwards
// as the desktop's quads are, so culling keeps the same faces.
TEST_F(SpongeMeshTest, CoresAreTheCubesInsetWoundOutwards)
{
    ASSERT_EQ(mesh.cores.size(), cubes.size() * 36);
    for (std::size_t c = 0; c < cubes.size(); ++c) {
        const Vec centre{cubes[c].x, cubes[c].y, cubes[c].z};
        const double half = coreScale * cubes[c].size / 2.0;
        for (std::size_t t = 0; t < 12; ++t) {
            const CoreVertex* v = &mesh.cores[36 * c + 3 * t];
            const Vec a = vec(v[0]) - centre, b = vec(v[1]) - centre, d = vec(v[2]) - centre;
            for (Vec corner : {a, b, d})
                for (double along : {corner.x, corner.y, corner.z})
                    ASSERT_NEAR(std::abs(along), half, 1e-6) << "cube " << c << ", triangle " << t;
            const Vec facing = cross(b - a, d - a);
            // outwards: the triangle's normal points from the cube's centre to the triangle
            ASSERT_GT(dot(facing, a), 0.0) << "cube " << c << ", triangle " << t << " is wound inwards";
        }
    }
}

// Every face of every cube at its full edge gives its four edges, each with
// the face's outward normal: the edges line polygon mode draws for that face.
TEST_F(SpongeMeshTest, OutlinesAreEveryFacesFourEdgesWithItsNormal)
{
    ASSERT_EQ(mesh.outlines.size(), cubes.size() * 48);
    for (std::size_t c = 0; c < cubes.size(); ++c) {
        const Vec centre{cubes[c].x, cubes[c].y, cubes[c].z};
        const double size = cubes[c].size;
        std::set<std::pair<int, int>> faceEdges; // edges as pairs of corner numbers, within the cube
        std::set<std::array<int, 3>> normals;
        for (std::size_t f = 0; f < 6; ++f) {
            const OutlineVertex* face = &mesh.outlines[48 * c + 8 * f];
            const Vec n{double(face[0].normal[0]), double(face[0].normal[1]), double(face[0].normal[2])};
            normals.insert({face[0].normal[0], face[0].normal[1], face[0].normal[2]});
            ASSERT_EQ(dot(n, n), 1.0) << "cube " << c << ", face " << f;
            for (std::size_t e = 0; e < 4; ++e) {
                const OutlineVertex& from = face[2 * e];
                const OutlineVertex& to = face[2 * e + 1];
                for (const OutlineVertex* end : {&from, &to}) {
                    for (int axis = 0; axis < 3; ++axis)
                        ASSERT_EQ(end->normal[axis], face[0].normal[axis]);
                    // on the face's plane, outside the cube's centre along its normal
                    ASSERT_NEAR(dot(vec(*end) - centre, n), size / 2.0, 1e-7) << "cube " << c << ", face " << f;
                }
                const Vec along = vec(to) - vec(from);
                ASSERT_NEAR(std::sqrt(dot(along, along)), size, 1e-7) << "not an edge: cube " << c << ", face " << f;
                ASSERT_EQ(dot(along, n), 0.0);
                // the face's edges run round it, each starting where the one before ended
                const OutlineVertex& next = face[(2 * e + 2) % 8];
                ASSERT_TRUE(next.x == to.x && next.y == to.y && next.z == to.z) << "cube " << c << ", face " << f;
                const auto corner = [&](const OutlineVertex& v) {
                    return 4 * (v.x > centre.x) + 2 * (v.y > centre.y) + (v.z > centre.z);
                };
                faceEdges.insert(std::minmax(corner(from), corner(to)));
            }
        }
        // six faces with six different normals share the cube's twelve edges
        ASSERT_EQ(normals.size(), 6u) << "cube " << c;
        ASSERT_EQ(faceEdges.size(), 12u) << "cube " << c;
    }
}

} // namespace
