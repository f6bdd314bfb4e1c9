// Matrix unit of the ES 1.1 lessons: projection, view and 3x3-minor helpers.
// A matrix is 16 floats in OpenGL order (element 4c + r is row r of column c); points are read
// as 4-float records (x, y, z, w). Results go to the first argument.
#pragma once

extern const float gluIdentityMatrix[16];

// Determinant of the 3x3 matrix left without group r (elements 4r..4r+3) and without element c
// of every other group.
double matrixMinor3(const float *m, int r, int c);
float matrixDeterminant(const float *m);
// 0 when the determinant is 0 (out untouched), else 1.
int matrixInvertAdjugate(float *out, const float *in);
void matrixTranslation(float *out, const float *p);
void matrixScaling(float *out, const float *s);
// Rotation by angle radians about axis (x, y, z; the fourth float is ignored).
void matrixRotation(float *out, const float *axis, float angle);
void matrixLookAt(float *out, const float *eye, const float *centre, const float *up);
void matrixFrustum(float *out, float left, float right, float bottom, float top, float near,
                   float far);
// fov is the vertical field of view in degrees.
void matrixPerspective(float *out, float fov, float aspect, float near, float far);
void matrixOrtho(float *out, float left, float right, float bottom, float top, float near,
                 float far);
void matrixOrtho2D(float *out, float left, float right, float bottom, float top);
