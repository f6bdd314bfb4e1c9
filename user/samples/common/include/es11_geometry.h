// Second set of matrix operations and the vector helpers of the ES 1.1 loader unit.
// Matrices are 16 floats in OpenGL order, vectors 3 floats.
#pragma once

// out[4i + j] = sum over k of a[4i + k] * b[4k + j] (in column-major terms out = b x a).
// out may be one of the operands.
float *matrixMultiply(float *out, const float *a, const float *b);
// Gauss-Jordan inversion in double; 0 when a pivot is 0.
int matrixInvert(const float *in, float *out);
// Writes the whole matrix; returns the cotangent of half the field of view.
float matrixPerspectiveTan(float *out, float fov, float aspect, float near, float far);
// out[i] = sum over j of in[j] * m[4j + i]; in and out are 4 floats.
void matrixTransformVector(const float *m, const float *in, float *out);
// 1 and the object coordinates of a window point, or 0 when it cannot be computed.
int unprojectPoint(float winx, float winy, float winz, const float *modelview,
                   const float *projection, const int *viewport, float *objx, float *objy,
                   float *objz);
void matrixLoadIdentity(float *m);
// axis 0, 1, 2 = x, y, z; angle in degrees.
void matrixRotateAxis(float *m, int axis, float angle);
void matrixTranslate(float *m, float x, float y, float z);
void matrixScale(float *m, float x, float y, float z);
void matrixPrint(const float *m);

float vecDot(const float *a, const float *b);
float *vecSubtract(float *out, const float *a, const float *b);
float *vecCross(float *out, const float *a, const float *b);
void vecNormalize(float *v);
// 1 when the ray from origin along direction hits the triangle in front of the origin.
int rayHitsTriangle(const float *origin, const float *direction, const float *t0,
                    const float *t1, const float *t2);
// One unit normal per whole triangle of vertices (3 floats a vertex) into normals.
void dezCalculateNormals(const float *vertices, int vertexCount, float *normals);
