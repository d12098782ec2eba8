// Matrices in the order and precision that GL 1.x's matrix calls use.
#include "scene/matrix.h"

#include <cmath>

// Each builder returns a fresh column-major matrix and shares no state. All but the perspective,
// which starts from zeros, begin with the identity and overwrite what differs. Projections and
// rotation are worked out in double and rounded to float only when stored.
Matrix identityMatrix()
{
    return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

Matrix operator*(const Matrix& a, const Matrix& b)
{
    Matrix product{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            // Row of a times column of b: for translationMatrix(10.5f, 0, 0) * scalingMatrix(8, 1,
            // 1), m[12] stays 10.5, because the scale acts before the move.
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[4 * k + row] * b.m[4 * column + k];
            product.m[4 * column + row] = sum;
        }
    return product;
}

Matrix perspectiveMatrix(const Perspective& perspective)
{
    const double pi = std::acos(-1.0);
    const double cotangent = 1.0 / std::tan(perspective.fovyDegrees / 2.0 * pi / 180.0);
    const double zNear = perspective.zNear, zFar = perspective.zFar;
    const double depth = zFar - zNear;
    Matrix p{};
    p.m[0] = float(cotangent / perspective.aspect);
    p.m[5] = float(cotangent);
    p.m[10] = float(-(zFar + zNear) / depth);
    // Clip w becomes -z, so the divide shrinks what is farther; with m[10] and m[14], z = -zNear
    // lands at -1 and z = -zFar at 1.
    p.m[11] = -1.0f;
    p.m[14] = float(-2.0 * zNear * zFar / depth);
    return p;
}

Matrix orthographicMatrix(double left, double right, double bottom, double top, double zNear, double zFar)
{
    Matrix o = identityMatrix();
    // From 0 to 800 the scale is 0.0025 and m[12] is -1, so x = 400 lands at 0. Opposite bounds
    // must differ, or this divides by zero.
    o.m[0] = float(2.0 / (right - left));
    o.m[5] = float(2.0 / (top - bottom));
    o.m[10] = float(-2.0 / (zFar - zNear));
    o.m[12] = float(-(right + left) / (right - left));
    o.m[13] = float(-(top + bottom) / (top - bottom));
    o.m[14] = float(-(zFar + zNear) / (zFar - zNear));
    return o;
}

Matrix translationMatrix(float x, float y, float z)
{
    Matrix t = identityMatrix();
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    return t;
}

Matrix scalingMatrix(float x, float y, float z)
{
    Matrix s = identityMatrix();
    s.m[0] = x;
    s.m[5] = y;
    s.m[10] = z;
    return s;
}

Matrix rotationMatrix(float degrees, float x, float y, float z)
{
    const double pi = std::acos(-1.0);
    const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    // The axis may have any length but zero, which would turn these into NaN.
    const double ux = x / length, uy = y / length, uz = z / length;
    const double s = std::sin(degrees * pi / 180.0);
    const double c = std::cos(degrees * pi / 180.0);
    const double k = 1.0 - c;
    Matrix r = identityMatrix();
    r.m[0] = float(ux * ux * k + c);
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
