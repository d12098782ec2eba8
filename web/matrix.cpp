// The renderer's matrices, in the order and precision that GL 1.x's matrix calls use.
#include "web/matrix.h"

#include <cmath>

namespace {

// The base that translationMatrix and rotationMatrix start from, so they write only the elements
// that differ from it.
Matrix identity()
{
    return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

} // namespace

Matrix operator*(const Matrix& a, const Matrix& b)
{
    Matrix product{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            // Sums in float, from k = 0 up; another order or precision could change the last bits
            // of the product.
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[4 * k + row] * b.m[4 * column + k];
            product.m[4 * column + row] = sum;
        }
    return product;
}

Matrix perspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar)
{
    const double pi = std::acos(-1.0);
    const double cotangent = 1.0 / std::tan(fovyDegrees / 2.0 * pi / 180.0);
    const double depth = zFar - zNear;
    Matrix p{};
    p.m[0] = float(cotangent / aspect);
    p.m[5] = float(cotangent);
    p.m[10] = float(-(zFar + zNear) / depth);
    // Makes clip w equal to -z, so the divide shrinks distant points; with m[10] and m[14], z =
    // -zNear lands on depth -1 and z = -zFar on 1.
    p.m[11] = -1.0f;
    p.m[14] = float(-2.0 * zNear * zFar / depth);
    return p;
}

Matrix translationMatrix(float x, float y, float z)
{
    Matrix t = identity();
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    return t;
}

Matrix rotationMatrix(float degrees, float x, float y, float z)
{
    const double pi = std::acos(-1.0);
    // The axis may have any length but zero, which would divide by zero below.
    const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    const double ux = x / length, uy = y / length, uz = z / length;
    const double s = std::sin(degrees * pi / 180.0);
    const double c = std::cos(degrees * pi / 180.0);
    const double k = 1.0 - c;
    Matrix r = identity();
    r.m[0] = float(ux * ux * k + c);
    // Row 1 of column 0: 90 degrees about z gives 1 here and -1 in m[4], turning x towards y.
    r.m[1] = float(uy * ux * k + uz * s);
    r.m[2] = float(ux * uz * k - uy * s);
    r.m[4] = float(ux * uy * k - uz * s);
    r.m[5] = float(uy * uy * k + c);
    r.m[6] = float(uy * uz * k + ux * s);
    r.m[8] = float(ux * uz * k + uy * s);
    r.m[9] = float(uy * uz * k - ux * s);
    r.m[10] = float(uz * uz * k + c);
    return r;
}

Matrix demoProjection()
{
    return perspectiveMatrix(90.0, 1.3333, double(0.001f), 500.0);
}

SpongeView spongeView(const CameraAngles& angles)
{
    SpongeView view;
    // A vertex meets the rightmost factor first: turned about z, y, then x, and only then moved
    // back 0.2.
    view.modelview = translationMatrix(0.0f, 0.0f, -0.2f) * rotationMatrix(angles.x, 1.0f, 0.0f, 0.0f) *
                     rotationMatrix(angles.y, 0.0f, 1.0f, 0.0f) * rotationMatrix(angles.z, 0.0f, 0.0f, 1.0f);
    // The modelview is a turn R then a move t; the eye, at the origin of eye
    // space, stands at -Rᵀt among the cubes.
    const float* m = view.modelview.m;
    // Column `axis` of R serves as row `axis` of Rᵀ, R's inverse only while the modelview has no
    // scale. With all angles zero, t = (0, 0, -0.2) gives the eye (0, 0, 0.2).
    for (int axis = 0; axis < 3; ++axis)
        view.eye[axis] = -(m[4 * axis] * m[12] + m[4 * axis + 1] * m[13] + m[4 * axis + 2] * m[14]);
    return view;
}

Matrix characterMatrix(float x, float y, float depth)
{
    // The half turn acts after the move and negates y and z: a centre at (1, 2, 3) ends near (1,
    // -2, -3), so a positive depth lies in front of the eye.
    return rotationMatrix(180.0f, 1.0f, 0.0f, 0.0f) * translationMatrix(x, y, depth);
}
