/*
 * Provides 4x4 matrix and 3-vector arithmetic for OpenGL ES 1.1 style code, plus unprojection, a
 * ray and triangle test and flat normals. Matrices are 16 floats with the translation in elements
 * 12 to 14, and points are multiplied as row vectors, so in a product a * b the transform a acts
 * first. Rotate, translate and scale build a small matrix and put it in front of m, so the newest
 * transform reaches a point first, as with glTranslate. Unprojection chains the multiply, invert
 * and transform functions; the ray test and the normals rest on the vector helpers.
 */
#include "es11_geometry.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "es11_matrix.h"

float *matrixMultiply(float *out, const float *a, const float *b)
{
  // Formed in a temporary so that out may be one of the operands.
  float product[16];
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) {
      float sum = 0.0f;
      for (int k = 0; k < 4; k++)
        sum += a[4 * i + k] * b[4 * k + j];
      product[4 * i + j] = sum;
    }
  memcpy(out, product, sizeof(product));
  return out;
}

// Gauss-Jordan elimination: the row steps that turn work into the identity turn inv from the
// identity into the inverse. Returns 0 for a zero pivot, leaving out untouched. Working on copies
// in double limits rounding and lets in and out be the same array.
int matrixInvert(const float *in, float *out)
{
  double work[4][4], inv[4][4];
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) {
      work[i][j] = in[4 * i + j];
      inv[i][j] = i == j ? 1.0 : 0.0;
    }
  for (int i = 0; i < 4; i++) {
    int pivot = i;
    for (int j = i + 1; j < 4; j++)
      if (std::fabs(work[j][i]) > std::fabs(work[i][i]))
        pivot = j;
    if (pivot != i)
      for (int k = 0; k < 4; k++) {
        std::swap(work[i][k], work[pivot][k]);
        std::swap(inv[i][k], inv[pivot][k]);
      }
    // Copied because the loop below changes work[i][i] itself to 1 partway through the row.
    double p = work[i][i];
    if (p == 0.0)
      return 0;
    for (int k = 0; k < 4; k++) {
      work[i][k] /= p;
      inv[i][k] /= p;
    }
    for (int j = 0; j < 4; j++) {
      if (j == i)
        continue;
      // Copied for the same reason: at k == i the loop sets work[j][i] to zero while later columns
      // still need the factor.
      double factor = work[j][i];
      for (int k = 0; k < 4; k++) {
        work[j][k] -= factor * work[i][k];
        inv[j][k] -= factor * inv[i][k];
      }
    }
  }
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++)
      out[4 * i + j] = static_cast<float>(inv[i][j]);
  return 1;
}

// Builds a projection looking down negative z and returns the focal factor f. fov is the full
// vertical angle in degrees; the constant is pi / 360, which halves it and converts to radians.
// With fov 90 and aspect 2, f is 1 and out[0] is 0.5. With near 1 and far 3, z = -1 maps to depth
// -1 and z = -3 to 1. fov and aspect must not be zero, nor near equal far.
float matrixPerspectiveTan(float *out, float fov, float aspect, float near, float far)
{
  float f = 1.0f / std::tan(fov * 0.00872664f);
  memset(out, 0, 16 * sizeof(float));
  out[0] = f / aspect;
  out[5] = f;
  out[10] = (far + near) / (near - far);
  out[11] = -1.0f;
  out[14] = 2.0f * far * near / (near - far);
  return f;
}

// Computes in * m into a temporary, so out may be the same array as in.
void matrixTransformVector(const float *m, const float *in, float *out)
{
  float result[4];
  for (int i = 0; i < 4; i++) {
    result[i] = 0.0f;
    for (int j = 0; j < 4; j++)
      result[i] += in[j] * m[4 * j + i];
  }
  memcpy(out, result, sizeof(result));
}

// Maps a window position and depth back to object space. Returns 0 and leaves the three results
// unset when there is no answer.
int unprojectPoint(float winx, float winy, float winz, const float *modelview,
                   const float *projection, const int *viewport, float *objx, float *objy,
                   float *objz)
{
  // A viewport without area maps no window point back.
  if (viewport[2] == 0 || viewport[3] == 0)
    return 0;
  float a[16], inverse[16];
  matrixMultiply(a, modelview, projection);
  if (!matrixInvert(a, inverse)) {
    fputs("error inverting matrix ", stdout);
    return 0;
  }
  // Scales window coordinates to the range -1 to 1: in a viewport starting at 0 and 400 wide, winx
  // 200 becomes 0. Depth 0 to 1 is stretched the same way.
  float in[4] = {
      (winx - float(viewport[0])) / float(viewport[2]) * 2.0f - 1.0f,
      (winy - float(viewport[1])) / float(viewport[3]) * 2.0f - 1.0f,
      2.0f * winz - 1.0f,
      1.0f,
  };
  float out[4];
  matrixTransformVector(inverse, in, out);
  // A zero w would make the division below meaningless.
  if (out[3] == 0.0f)
    return 0;
  *objx = out[0] / out[3];
  *objy = out[1] / out[3];
  *objz = out[2] / out[3];
  return 1;
}

void matrixLoadIdentity(float *m)
{
  memcpy(m, gluIdentityMatrix, sizeof(gluIdentityMatrix));
}

// Rotates by angle degrees about x, y or z for axis 0, 1 or 2; with another axis m stays as it
// was. A turn of 90 about z takes (1, 0, 0) to (0, 1, 0).
void matrixRotateAxis(float *m, int axis, float angle)
{
  if (axis < 0 || axis > 2) {
    fputs("invalid axis ", stdout);
    return;
  }
  float radians = angle * 0.01745328f;
  float c = std::cos(radians), s = std::sin(radians);
  float r[16];
  matrixLoadIdentity(r);
  switch (axis) {
  case 0: r[5] = c, r[6] = s, r[9] = -s, r[10] = c; break;
  case 1: r[0] = c, r[8] = s, r[2] = -s, r[10] = c; break;
  default: r[0] = c, r[1] = s, r[4] = -s, r[5] = c; break;
  }
  matrixMultiply(m, r, m);
}

void matrixTranslate(float *m, float x, float y, float z)
{
  float t[16];
  matrixLoadIdentity(t);
  t[12] = x, t[13] = y, t[14] = z;
  matrixMultiply(m, t, m);
}

void matrixScale(float *m, float x, float y, float z)
{
  float s[16];
  matrixLoadIdentity(s);
  s[0] = x, s[5] = y, s[10] = z;
  matrixMultiply(m, s, m);
}

void matrixPrint(const float *m)
{
  for (int i = 0; i < 16; i += 4)
    printf(" %f %f %f %f \n", m[i], m[i + 1], m[i + 2], m[i + 3]);
}

float vecDot(const float *a, const float *b)
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

float *vecSubtract(float *out, const float *a, const float *b)
{
  out[0] = a[0] - b[0];
  out[1] = a[1] - b[1];
  out[2] = a[2] - b[2];
  return out;
}

// The components are formed before out is written, so out may be a or b.
float *vecCross(float *out, const float *a, const float *b)
{
  float x = a[1] * b[2] - b[1] * a[2];
  float y = a[2] * b[0] - b[2] * a[0];
  float z = a[0] * b[1] - b[0] * a[1];
  out[0] = x, out[1] = y, out[2] = z;
  return out;
}

void vecNormalize(float *v)
{
  // A zero vector has no direction; it is left as it is instead of turning into NaNs.
  float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (len == 0.0f)
    return;
  v[0] /= len;
  v[1] /= len;
  v[2] /= len;
}

// Moller-Trumbore test that accepts both faces of the triangle. u and v are the hit's weights
// along the two edges from t0. For a ray from (0.25, 0.25, 1) along (0, 0, -1) and the triangle
// (0,0,0), (1,0,0), (0,1,0), det is 1, u and v are 0.25 and the distance is 1, a hit.
int rayHitsTriangle(const float *origin, const float *direction, const float *t0,
                    const float *t1, const float *t2)
{
  const float epsilon = 1e-5f;
  float e1[3], e2[3], p[3], q[3], r[3];
  vecSubtract(e1, t1, t0);
  vecSubtract(e2, t2, t0);
  vecCross(p, direction, e2);
  float det = vecDot(e1, p);
  // A determinant near zero means that the ray runs parallel to the plane or the triangle has
  // almost no area.
  if (det > -epsilon && det < epsilon)
    return 0;
  vecSubtract(q, origin, t0);
  float u = vecDot(q, p) / det;
  if (u < 0.0f || u > 1.0f)
    return 0;
  vecCross(r, q, e1);
  float v = vecDot(direction, r) / det;
  if (v < 0.0f || u + v > 1.0f)
    return 0;
  // The distance counts in lengths of direction; hits behind the origin or practically at it are
  // refused.
  return vecDot(e2, r) / det > epsilon ? 1 : 0;
}

// Writes one unit normal per triangle, not per vertex: 9 floats in, 3 out. Leftover vertices are
// ignored, so 7 vertices give 2 normals. Corners in counter-clockwise order give a normal towards
// the viewer: (0,0,0), (1,0,0), (0,1,0) yields (0, 0, 1). A triangle without area gets a zero
// normal.
void dezCalculateNormals(const float *vertices, int vertexCount, float *normals)
{
  fputs("enter dezCalculateNormals ", stdout);
  for (int t = 0; t < vertexCount / 3; t++) {
    const float *p0 = vertices + 9 * t, *p1 = p0 + 3, *p2 = p0 + 6;
    printf("adding normal  %i\n", t);
    float a[3], b[3];
    float *n = normals + 3 * t;
    vecSubtract(a, p0, p1);
    vecSubtract(b, p1, p2);
    vecCross(n, a, b);
    vecNormalize(n);
    printf("adding normal:  %f %f %f \n", n[0], n[1], n[2]);
  }
}
