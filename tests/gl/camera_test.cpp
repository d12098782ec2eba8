// The camera: its angles as arithmetic on the clock, and the matrix the sponge's list is drawn under.
#include "offscreen/offscreen_demo.h"
#include "tests/support/offscreen_pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// The angles

const double thirtyDays = 30.0 * 24 * 3600 + 0.123;

TEST(CameraAnglesTest, EachAxisTurnsAtItsRateFromItsOwnReading)
{
    const double readings[] = {1.0, 2.0, 3.0};
    int next = 0;
    const CameraAngles angles = cameraAngles([&] { return readings[next++]; });
    EXPECT_EQ(next, 3);
    EXPECT_FLOAT_EQ(angles[0], 30.0f);  // about x, 30 a second, at the first reading
    EXPECT_FLOAT_EQ(angles[1], 100.0f); // about y, 50 a second, at the second
    EXPECT_FLOAT_EQ(angles[2], 120.0f); // about z, 40 a second, at the third
}

// The angle from the start turns one way for ever; held within one turn, it
// keeps the step of a frame at a sixtieth of a second as even after a month as
// in the first second, where a float of the unreduced angle would step by
// whole degrees.
TEST(CameraAnglesTest, StepsEvenlyAfterAMonthAsInTheFirstSecond)
{
    const float rates[] = {30.0f, 50.0f, 40.0f};
    for (float rate : rates) {
        SCOPED_TRACE(rate);
        for (double t : {1.0, 1234.5, thirtyDays}) {
            const double step = std::remainder(double(angleAt(t + 1.0 / 60.0, rate)) - angleAt(t, rate), 360.0);
            EXPECT_NEAR(step, rate / 60.0, 1e-3) << "at " << t << " s";
            EXPECT_GE(angleAt(t, rate), 0.0f);
            EXPECT_LT(angleAt(t, rate), 360.0f);
        }
    }
}

// 36 seconds are whole turns about every axis: 1080, 1800 and 1440 degrees.
TEST(CameraAnglesTest, ThirtySixSecondsLaterTheSpongeStandsAsBefore)
{
    for (double t : {0.37, 1234.5, thirtyDays}) {
        SCOPED_TRACE(t);
        const CameraAngles now = cameraAngles([t] { return t; });
        const CameraAngles later = cameraAngles([t] { return t + 36.0; });
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(std::remainder(double(later[k]) - now[k], 360.0), 0.0, 1e-3);
    }
}

// ---------------------------------------------------------------------------
// The matrix the frame draws the sponge's list under

// Where the sponge's centre and its three axes stand in eye space.
struct Frame {
    double origin[3];
    double axes[3][3];
};

// A rotation by `degrees` about the unit axis `k` of eye space, applied to a vector.
void rotate(double v[3], int k, double degrees)
{
    const double r = degrees * std::acos(-1.0) / 180.0;
    const int u = (k + 1) % 3, w = (k + 2) % 3;
    const double a = v[u], b = v[w];
    v[u] = a * std::cos(r) - b * std::sin(r);
    v[w] = a * std::sin(r) + b * std::cos(r);
}

// The camera worked out by hand: the sponge turned about z, then y, then x by
// its angles, then moved 0.2 away from the eye.
Frame expectedFrame(const CameraAngles& angles)
{
    Frame frame{{0.0, 0.0, -0.2}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    for (auto& axis : frame.axes) {
        rotate(axis, 2, angles[2]);
        rotate(axis, 1, angles[1]);
        rotate(axis, 0, angles[0]);
    }
    return frame;
}

// The frame as drawn: the sponge's centre and a point half a unit along each
// of its axes, drawn through the camera as a list in feedback mode under a
// plain orthographic projection, so that window coordinates are eye
// coordinates scaled.
Frame drawnFrame(double reading)
{
    const GLuint markers = glGenLists(1);
    glNewList(markers, GL_COMPILE);
    glBegin(GL_POINTS);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.5f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.5f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.5f);
    glEnd();
    glEndList();

    std::vector<GLfloat> feedback(64);
    glFeedbackBuffer(GLsizei(feedback.size()), GL_3D, feedback.data());
    glRenderMode(GL_FEEDBACK);
    SpongeDrawing sponge = listDrawing(markers, 4);
    // no text: only the markers come back
    drawFrame(sponge, composeFrame(cameraAngles([reading] { return reading; }), makeScroller(""), 800, 600));
    const GLint used = glRenderMode(GL_RENDER);
    EXPECT_EQ(used, 16) << "four points, each a token and x, y, z";

    double eye[4][3] = {};
    for (int p = 0; p < 4 && 4 * p + 3 < used; ++p) {
        const GLfloat* point = &feedback[4 * p + 1];
        eye[p][0] = point[0] / 400.0 - 1.0;
        eye[p][1] = point[1] / 300.0 - 1.0;
        eye[p][2] = 1.0 - 2.0 * point[2];
    }
    Frame frame{};
    for (int i = 0; i < 3; ++i) {
        frame.origin[i] = eye[0][i];
        for (int axis = 0; axis < 3; ++axis)
            frame.axes[axis][i] = (eye[axis + 1][i] - eye[0][i]) / 0.5;
    }
    return frame;
}

TEST(CameraMatrixTest, TheSpongeTurnsAboutItsCentreZThenYThenXBeforeItMovesAway)
{
    ASSERT_TRUE(startOffscreenScene());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);

    for (double reading : {0.7, 3.1, 11.25}) {
        SCOPED_TRACE(reading);
        const Frame drawn = drawnFrame(reading);
        const Frame expected = expectedFrame(cameraAngles([reading] { return reading; }));
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(drawn.origin[i], expected.origin[i], 1e-5);
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(drawn.axes[axis][i], expected.axes[axis][i], 1e-5) << "axis " << axis << ", " << i;
        }
    }
}

} // namespace
