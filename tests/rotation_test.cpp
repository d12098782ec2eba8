// The sponge's rotation stays even and exact however long the demo has run.
#include "app/demo.h"
#include "offscreen_pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The camera's modelview as the sponge's list sees it, recovered by drawing
// three marker points through it in feedback mode under a plain orthographic
// projection, so that window coordinates are eye coordinates scaled.
struct Frame {
    double origin[3];
    double axes[3][3]; // where the sponge's x, y and z axes point, in eye space
};

struct RotationTest : ::testing::Test {
    GLuint markers = 0;

    void SetUp() override
    {
        ASSERT_TRUE(makeOffscreenContext());
        setupRenderState();
        fitPictureToWindow(800, 600);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);

        // the sponge's centre and a point half a unit along each of its axes
        markers = glGenLists(1);
        glNewList(markers, GL_COMPILE);
        glBegin(GL_POINTS);
        glVertex3f(0.0f, 0.0f, 0.0f);
        glVertex3f(0.5f, 0.0f, 0.0f);
        glVertex3f(0.0f, 0.5f, 0.0f);
        glVertex3f(0.0f, 0.0f, 0.5f);
        glEnd();
        glEndList();
    }

    Frame frameAt(double xReading, double yReading, double zReading)
    {
        std::vector<GLfloat> feedback(64);
        glFeedbackBuffer(GLsizei(feedback.size()), GL_3D, feedback.data());
        glRenderMode(GL_FEEDBACK);
        const double readings[3] = {xReading, yReading, zReading};
        int next = 0;
        Scroller scroller = makeScroller(""); // no text: only the markers come back
        drawFrame(markers, scroller, [&] { return readings[next++]; });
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
};

void expectSameFrame(const Frame& a, const Frame& b, double tolerance)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(a.origin[i], b.origin[i], tolerance);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(a.axes[axis][i], b.axes[axis][i], tolerance) << "axis " << axis << ", " << i;
    }
}

// The angle in degrees by which `to` is turned from `from` about the eye's axis `k`.
double turnAbout(int k, const Frame& from, const Frame& to)
{
    // a sponge axis perpendicular to the turning axis shows the turn
    const int moving = (k + 1) % 3;
    const int u = (k + 1) % 3, v = (k + 2) % 3;
    const double a = std::atan2(from.axes[moving][v], from.axes[moving][u]);
    const double b = std::atan2(to.axes[moving][v], to.axes[moving][u]);
    double degrees = (b - a) * 180.0 / M_PI;
    degrees -= 360.0 * std::round(degrees / 360.0);
    return degrees;
}

const double oneSecond = 1.0;
const double thirtyDays = 30.0 * 24 * 3600 + 0.123;
const double frameTime = 1.0 / 60;

// One axis turns at a time, the others held at a reading of 0, so each turn is about a fixed eye axis.
TEST_F(RotationTest, EachAxisStepsEvenlyAfterAMonthAsInTheFirstSecond)
{
    const double rates[3] = {30.0, 50.0, 40.0};
    for (int k = 0; k < 3; ++k) {
        auto frameWithOnly = [&](double t) {
            double readings[3] = {0.0, 0.0, 0.0};
            readings[k] = t;
            return frameAt(readings[0], readings[1], readings[2]);
        };
        const double early = turnAbout(k, frameWithOnly(oneSecond), frameWithOnly(oneSecond + frameTime));
        const double late = turnAbout(k, frameWithOnly(thirtyDays), frameWithOnly(thirtyDays + frameTime));
        EXPECT_NEAR(early, rates[k] * frameTime, 0.001) << "axis " << k;
        EXPECT_NEAR(late, early, 0.001) << "axis " << k;
    }
}

// 36 seconds are whole turns about every axis: 1080, 1800 and 1440 degrees.
TEST_F(RotationTest, ThirtySixSecondsLaterTheSpongeStandsAsBefore)
{
    const double moments[] = {0.37, 1234.5, thirtyDays};
    for (double t : moments) {
        SCOPED_TRACE(t);
        const Frame now = frameAt(t, t + 0.001, t + 0.002);
        const Frame later = frameAt(t + 36.0, t + 36.001, t + 36.002);
        expectSameFrame(now, later, 1e-5);
    }
}

// The camera stands 0.2 in front of the sponge's centre whatever the turn.
TEST_F(RotationTest, TheCentreStaysOnTheViewAxis)
{
    const Frame frame = frameAt(3.1, 4.1, 5.9);
    EXPECT_NEAR(frame.origin[0], 0.0, 1e-5);
    EXPECT_NEAR(frame.origin[1], 0.0, 1e-5);
    EXPECT_NEAR(frame.origin[2], -0.2, 1e-5);
}

} // namespace
