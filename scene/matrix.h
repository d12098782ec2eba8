// 4 × 4 matrices built as GL 1.x's matrix calls build them, for renderers with no matrix stack: plain arithmetic, no GL.
#pragma once

// The parameters of gluPerspective: the field of view from the bottom of the
// picture to its top, the width's ratio to the height, and the two clipping planes.
struct Perspective {
    double fovyDegrees;
    double aspect;
    double zNear;
    double zFar;
};
// Column-major, as GL reads a uniform matrix: element (row r, column c) is m[4 * c + r].
struct Matrix {
    float m[16];
};

Matrix identityMatrix();

// a × b: b's transform applied first, as a GL call multiplies the current matrix on the right.
Matrix operator*(const Matrix& a, const Matrix& b);

// The matrices of gluPerspective, glOrtho, glTranslatef, glScalef and glRotatef.
Matrix perspectiveMatrix(const Perspective& perspective);
Matrix orthographicMatrix(double left, double right, double bottom, double top, double zNear, double zFar);
Matrix translationMatrix(float x, float y, float z);
Matrix scalingMatrix(float x, float y, float z);
Matrix rotationMatrix(float degrees, float x, float y, float z);
