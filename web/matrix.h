// 4 × 4 matrices built as GL 1.x builds them, for a renderer that has no matrix stack: plain arithmetic, no GL.
#pragma once

#include "app/camera.h"

// Column-major, as GL reads a uniform matrix: element (row r, column c) is m[4 * c + r].
struct Matrix {
    float m[16];
};

// a × b: b's transform applied first, as a GL call multiplies the current matrix on the right.
Matrix operator*(const Matrix& a, const Matrix& b);

// The projection of gluPerspective.
Matrix perspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar);

// The matrices of glTranslatef and glRotatef.
Matrix translationMatrix(float x, float y, float z);
Matrix rotationMatrix(float degrees, float x, float y, float z);

// The demo's projection: 90 degrees, the fixed aspect 1.3333, near 0.001 as a float, far 500.
Matrix demoProjection();

// The camera on the sponge: the eye 0.2 in front of the sponge's centre, the
// sponge turned by the angles about x, then y, then z.
struct SpongeView {
    Matrix modelview;
    float eye[3]; // where the eye stands among the sponge's cubes
};

SpongeView spongeView(const CameraAngles& angles);

// A scroller character's cell: the half turn about x that stands the glyphs
// upright below the view axis, then the move to the cell's centre.
Matrix characterMatrix(float x, float y, float depth);
