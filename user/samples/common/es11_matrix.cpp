/*
 * Builds and inverts 4 x 4 matrices for fixed-function OpenGL, stored column after column. Most
 * builders start from loadIdentity and overwrite just the elements that differ. Inversion goes
 * through matrixDeterminant and matrixMinor3, which compute in double and round at the end. The
 * functions keep no state, and bad input is met by an early return, whose effect on the output
 * differs between builders.
 */
#include "es11_matrix.h"

#include <cmath>
#include <cstring>

const float gluIdentityMatrix[16] = {
    1, 0, 0, 0,
    0, 1, 0, 0,
    0, 0, 1, 0,
    0, 0, 0, 1,
};

static void loadIdentity(float *out)
{
  memcpy(out, gluIdentityMatrix, sizeof(gluIdentityMatrix));
}

// Copies the nine remaining elements in order, then applies the six-product rule. An index outside
// 0 to 3 yields 0.
double matrixMinor3(const float *m, int r, int c)
{
  if (r < 0 || r > 3 || c < 0 || c > 3)
    return 0.0;
  double a[3][3];
  int row = 0;
  for (int g = 0; g < 4; g++) {
    if (g == r)
      continue;
    int col = 0;
    for (int e = 0; e < 4; e++)
      if (e != c)
        a[row][col++] = m[4 * g + e];
    row++;
  }
  return a[0][0] * a[1][1] * a[2][2] + a[0][1] * a[1][2] * a[2][0] + a[0][2] * a[1][0] * a[2][1] -
         a[0][2] * a[1][1] * a[2][0] - a[0][0] * a[1][2] * a[2][1] - a[0][1] * a[1][0] * a[2][2];
}

float matrixDeterminant(const float *m)
{
  // Expansion along the last element of every group; zero elements contribute nothing.
  double det = 0.0;
  // The signs are those of (-1)^(g + 3), since the expansion runs along element 3 of each group.
  const double sign[4] = {-1.0, 1.0, -1.0, 1.0};
  for (int g = 0; g < 4; g++) {
    if (m[4 * g + 3] != 0.0f)
      det += sign[g] * m[4 * g + 3] * matrixMinor3(m, g, 3);
  }
  return static_cast<float>(det);
}

// Divides each signed minor by the determinant. The input is read until the last element is
// written, so out and in must be different arrays.
int matrixInvertAdjugate(float *out, const float *in)
{
  double d = matrixDeterminant(in);
  if (d == 0.0)
    return 0;
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 4; c++) {
      double sign = ((r + c) & 1) ? -1.0 : 1.0;
      // The write index swaps r and c, which supplies the transpose: the minor for group 0,
      // element 1 lands in out[4].
      out[r + 4 * c] = static_cast<float>(sign * matrixMinor3(in, r, c) / d);
    }
  return 1;
}

void matrixTranslation(float *out, const float *p)
{
  loadIdentity(out);
  // Elements 12 to 14 form the last column, which is added to a point whose w is 1.
  out[12] = p[0];
  out[13] = p[1];
  out[14] = p[2];
  out[15] = 1.0f;
}

void matrixScaling(float *out, const float *s)
{
  loadIdentity(out);
  out[0] = s[0];
  out[5] = s[1];
  out[10] = s[2];
}

void matrixRotation(float *out, const float *axis, float angle)
{
  // The axis is a direction: only x, y, z take part in its length. A zero axis names no
  // rotation, so the result is the identity.
  double len = std::sqrt(double(axis[0]) * axis[0] + double(axis[1]) * axis[1] +
                         double(axis[2]) * axis[2]);
  if (len == 0.0) {
    loadIdentity(out);
    return;
  }
  double x = axis[0] / len, y = axis[1] / len, z = axis[2] / len;
  double s = std::sin(angle), c = std::cos(angle), t = 1.0 - c;
  // Each source line here is one column. For 90 degrees about z, c is 0 and s is 1, so the first
  // column is (0, 1, 0, 0): the x axis turns onto y.
  const double r[16] = {
      c + t * x * x,     t * x * y + s * z, t * x * z - s * y, 0,
      t * x * y - s * z, c + t * y * y,     t * y * z + s * x, 0,
      t * x * z + s * y, t * y * z - s * x, c + t * z * z,     0,
      0,                 0,                 0,                 1,
  };
  for (int i = 0; i < 16; i++)
    out[i] = static_cast<float>(r[i]);
}

// Leaves a zero vector unchanged and reports it, so callers can stop before dividing by 0.
static bool normalise(double v[3])
{
  double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (len == 0.0)
    return false;
  v[0] /= len;
  v[1] /= len;
  v[2] /= len;
  return true;
}

// The output must not be one of the operands, as they are still read after out[0] is written.
static void cross(double out[3], const double a[3], const double b[3])
{
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// Builds an orthonormal basis of side, up and backward vectors. An eye at (0, 0, 5) looking at the
// origin with y up gives an identity rotation and out[14] = -5.
void matrixLookAt(float *out, const float *eye, const float *centre, const float *up)
{
  double f[3] = {double(centre[0]) - eye[0], double(centre[1]) - eye[1],
                 double(centre[2]) - eye[2]};
  double u0[3] = {up[0], up[1], up[2]};
  double s[3], u[3];
  // An eye on the centre, a zero up or an up along the line of sight gives no view: the
  // output is left as it was, like the other builders whose guard fails.
  if (!normalise(f) || !normalise(u0))
    return;
  cross(s, f, u0);
  // The cross product is zero when up is parallel to the view direction. The later cross(u, s, f)
  // needs no such step, because s and f are perpendicular unit vectors.
  if (!normalise(s))
    return;
  cross(u, s, f);

  double r[16] = {};
  r[0] = s[0], r[1] = u[0], r[2] = -f[0];
  r[4] = s[1], r[5] = u[1], r[6] = -f[1];
  r[8] = s[2], r[9] = u[2], r[10] = -f[2];
  r[15] = 1.0;
  // R x T, with T the translation by -eye.
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 4; j++)
      out[4 * i + j] = static_cast<float>(r[4 * i + j]);
  for (int j = 0; j < 4; j++)
    out[12 + j] = static_cast<float>(-eye[0] * r[j] - eye[1] * r[4 + j] - eye[2] * r[8 + j] +
                                     r[12 + j]);
}

void matrixFrustum(float *out, float left, float right, float bottom, float top, float near,
                   float far)
{
  // The guard runs before the first write, so rejected arguments leave out untouched.
  if (right == left || top == bottom || near == far || near < 0.0f || far < 0.0f)
    return;
  loadIdentity(out);
  out[0] = 2.0f * near / (right - left);
  out[5] = 2.0f * near / (top - bottom);
  out[8] = (right + left) / (right - left);
  out[9] = (top + bottom) / (top - bottom);
  out[10] = -(far + near) / (far - near);
  // Puts -z into w, which makes the later division by w shrink distant points. With near 1 and far
  // 3, elements 10 and 14 are -2 and -3, so z = -1 maps to -1 and z = -3 maps to 1.
  out[11] = -1.0f;
  out[14] = -(2.0f * far * near) / (far - near);
  out[15] = 0.0f;
}

void matrixPerspective(float *out, float fov, float aspect, float near, float far)
{
  double radians = fov / 2.0 * M_PI / 180.0;
  double sine = std::sin(radians), cosine = std::cos(radians);
  // Written before the guard, so a zero depth, aspect or angle leaves the identity in out, unlike
  // matrixFrustum.
  loadIdentity(out);
  double depth = double(far) - near;
  if (sine == 0.0 || depth == 0.0 || aspect * sine == 0.0)
    return;
  // A field of 90 degrees halves to 45, where cosine over sine is 1; with an aspect of 2 the x
  // scale becomes 0.5 and the y scale 1.
  out[0] = static_cast<float>(cosine / (aspect * sine));
  out[5] = static_cast<float>(cosine / sine);
  out[10] = static_cast<float>(-(double(far) + near) / depth);
  out[11] = -1.0f;
  out[14] = static_cast<float>(-2.0 * near * far / depth);
  out[15] = 0.0f;
}

void matrixOrtho(float *out, float left, float right, float bottom, float top, float near,
                 float far)
{
  if (right == left || top == bottom || near == far)
    return;
  loadIdentity(out);
  // With left 0 and right 400 the scale is 0.005 and out[12] is -1, so x = 0 maps to -1 and x =
  // 400 to 1. Element 15 stays 1, so there is no perspective division.
  out[0] = 2.0f / (right - left);
  out[5] = 2.0f / (top - bottom);
  out[10] = -2.0f / (far - near);
  out[12] = -(right + left) / (right - left);
  out[13] = -(top + bottom) / (top - bottom);
  out[14] = -(far + near) / (far - near);
}

void matrixOrtho2D(float *out, float left, float right, float bottom, float top)
{
  // A depth range of -1 to 1 makes element 10 equal to -1 and element 14 equal to 0, so points at
  // z = 0 lie in the middle of the range.
  matrixOrtho(out, left, right, bottom, top, -1.0f, 1.0f);
}
