// The projection, view and minor helpers against hand-computed matrices and their guards.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "es11_matrix.h"

namespace {

using Matrix = std::array<float, 16>;

constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Prefills an output so that a test can tell written elements from untouched ones: a zero the
// function forgot to store would still hold the fill value.
Matrix filled(float v)
{
  Matrix m;
  m.fill(v);
  return m;
}

// A tolerance of 0 demands exact equality, which the tests use for identities and for outputs that
// must not change.
void expectMatrixNear(const Matrix &actual, const Matrix &expected, float tolerance = 1e-5f)
{
  for (int i = 0; i < 16; i++)
    EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

// Column-major product a x b.
Matrix times(const Matrix &a, const Matrix &b)
{
  // Has to start at zero because the loops add into it.
  Matrix r{};
  for (int c = 0; c < 4; c++)
    for (int row = 0; row < 4; row++)
      for (int k = 0; k < 4; k++)
        r[4 * c + row] += a[4 * k + row] * b[4 * c + k];
  return r;
}

// Takes the point with w = 1 and drops the resulting w without dividing, so it suits only matrices
// whose fourth row is 0, 0, 0, 1, such as the orthographic and view ones, and not a perspective
// projection.
std::array<float, 3> apply(const Matrix &m, float x, float y, float z)
{
  return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
          m[2] * x + m[6] * y + m[10] * z + m[14]};
}

TEST(MatrixPerspective, FortyFiveDegreesSquare)
{
  Matrix m = filled(9);
  matrixPerspective(m.data(), 45.0f, 1.0f, 1.0f, 100.0f);
  // The scale is the cotangent of half the field of view, hence 22.5 degrees for 45.
  float cot = float(1.0 / std::tan(22.5 * M_PI / 180.0));
  Matrix expected{};
  expected[0] = cot, expected[5] = cot;
  // With near 1 and far 100 these are -(far + near) / (far - near), the -1 that moves -z into w,
  // and -2 x far x near / (far - near).
  expected[10] = -101.0f / 99.0f, expected[11] = -1.0f, expected[14] = -200.0f / 99.0f;
  expectMatrixNear(m, expected);
  // Checks the expected value itself against a literal, so a slip in the degree conversion above
  // cannot go unnoticed.
  EXPECT_NEAR(cot, 2.4142f, 1e-4f);
}

TEST(MatrixPerspective, AspectDividesTheHorizontalScale)
{
  Matrix m;
  // Half of 90 degrees has cotangent 1, so the vertical scale is exactly 1 and the horizontal one
  // is 1 / 0.75 = 1.3333: the field of view is the vertical one.
  matrixPerspective(m.data(), 90.0f, 0.75f, 1.0f, 100.0f);
  EXPECT_NEAR(m[0], 1.0f / 0.75f, 1e-5f);
  EXPECT_NEAR(m[5], 1.0f, 1e-5f);
}

TEST(MatrixPerspective, DegenerateInputsGiveTheIdentity)
{
  // Equal planes, a zero angle and a zero aspect would each lead to a division by zero. The
  // identity is written in their place, whereas the frustum function leaves its output alone.
  const struct {
    float fov, aspect, near, far;
  } cases[] = {{45, 1, 5, 5}, {0, 1, 1, 100}, {45, 0, 1, 100}};
  for (const auto &c : cases) {
    Matrix m = filled(9);
    matrixPerspective(m.data(), c.fov, c.aspect, c.near, c.far);
    expectMatrixNear(m, kIdentity, 0);
  }
}

TEST(MatrixFrustum, SymmetricFrustum)
{
  Matrix m;
  matrixFrustum(m.data(), -1, 1, -1, 1, 1, 10);
  Matrix expected{};
  // For this box 2 x near / (right - left) = 2 / 2 = 1, and the depth terms are -(10 + 1) / 9 and
  // -2 x 10 x 1 / 9.
  expected[0] = 1, expected[5] = 1, expected[10] = -11.0f / 9.0f, expected[11] = -1;
  expected[14] = -20.0f / 9.0f;
  expectMatrixNear(m, expected);
}

TEST(MatrixFrustum, OffCentreFrustum)
{
  Matrix m;
  matrixFrustum(m.data(), 0, 2, 1, 3, 2, 4);
  // The scales are 2 x 2 / (2 - 0) and 2 x 2 / (3 - 1), both 2. The offsets in elements 8 and 9
  // are sum over difference: (2 + 0) / 2 = 1 and (3 + 1) / 2 = 2.
  EXPECT_FLOAT_EQ(m[0], 2.0f);
  EXPECT_FLOAT_EQ(m[5], 2.0f);
  EXPECT_FLOAT_EQ(m[8], 1.0f);
  EXPECT_FLOAT_EQ(m[9], 2.0f);
}

TEST(MatrixFrustum, GuardsLeaveTheOutputUntouched)
{
  // In order: a negative near, a negative far, then zero width, zero height and zero depth.
  const float cases[][6] = {
      {-1, 1, -1, 1, -1, 10}, {-1, 1, -1, 1, 1, -10}, {1, 1, -1, 1, 1, 10},
      {-1, 1, 2, 2, 1, 10},   {-1, 1, -1, 1, 3, 3},
  };
  for (const auto &c : cases) {
    Matrix m = filled(7);
    matrixFrustum(m.data(), c[0], c[1], c[2], c[3], c[4], c[5]);
    expectMatrixNear(m, filled(7), 0);
  }
}

TEST(MatrixOrtho, MapsTheBoxOntoTheUnitCube)
{
  Matrix m;
  matrixOrtho(m.data(), 0, 4, 0, 2, -1, 3);
  // Near and far are distances along -z, so near -1 is the plane z = 1 and far 3 is z = -3.
  auto low = apply(m, 0, 0, 1), high = apply(m, 4, 2, -3);  // z: near -1 -> -1, far 3 -> +1
  EXPECT_NEAR(low[0], -1, 1e-6);
  EXPECT_NEAR(low[1], -1, 1e-6);
  EXPECT_NEAR(low[2], -1, 1e-6);
  EXPECT_NEAR(high[0], 1, 1e-6);
  EXPECT_NEAR(high[1], 1, 1e-6);
  EXPECT_NEAR(high[2], 1, 1e-6);

  Matrix flat = filled(7);
  matrixOrtho(flat.data(), 1, 1, 0, 2, -1, 1);
  expectMatrixNear(flat, filled(7), 0);

  Matrix two, full;
  // The 2D form must equal the full one with near -1 and far 1, exactly and not just closely.
  matrixOrtho2D(two.data(), -2, 2, -1, 1);
  matrixOrtho(full.data(), -2, 2, -1, 1, -1, 1);
  expectMatrixNear(two, full, 0);
}

TEST(MatrixRotation, AxisLengthIgnoresTheFourthComponent)
{
  // A long z axis with a non-zero w: still exactly a quarter turn about z.
  const float axis[4] = {0, 0, 2, 5};
  Matrix m;
  matrixRotation(m.data(), axis, float(M_PI / 2));
  expectMatrixNear(m, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

TEST(MatrixRotation, ThirdTurnAboutTheDiagonalCyclesTheAxes)
{
  const float axis[4] = {1, 1, 1, 1};
  Matrix m;
  matrixRotation(m.data(), axis, float(2 * M_PI / 3));
  // x -> y, y -> z, z -> x.
  expectMatrixNear(m, {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1});
}

TEST(MatrixRotation, ZeroAxisGivesTheIdentity)
{
  // The fourth component is 1 so that a length that wrongly included it would not be zero and
  // would miss this case.
  const float axis[4] = {0, 0, 0, 1};
  Matrix m = filled(3);
  matrixRotation(m.data(), axis, 1.0f);
  expectMatrixNear(m, kIdentity, 0);
}

TEST(MatrixLookAt, AlongMinusZIsATranslation)
{
  const float eye[4] = {0, 0, 5, 1}, centre[4] = {0, 0, 0, 1};
  // An up that is neither unit length nor perpendicular to the view must not scale the result.
  const float ups[][4] = {{0, 1, 0, 1}, {0, 2, 2, 1}, {0, 0.1f, -3, 0}};
  for (const auto &up : ups) {
    Matrix m;
    matrixLookAt(m.data(), eye, centre, up);
    Matrix expected = kIdentity;
    // The eye is at z = 5, so the origin ends up 5 units ahead of it, at z = -5.
    expected[14] = -5;
    expectMatrixNear(m, expected);
  }
}

TEST(MatrixLookAt, StencilCameraIsARigidView)
{
  const float eye[4] = {0, 3, 7, 1}, centre[4] = {0, 0, 0, 1}, up[4] = {0, 1, 0, 1};
  Matrix m;
  matrixLookAt(m.data(), eye, centre, up);
  // Rotation part orthonormal.
  for (int a = 0; a < 3; a++)
    for (int b = 0; b < 3; b++) {
      // Multiplies rows a and b of the rotation part, whose elements lie four apart in
      // column-major storage.
      float dot = m[a] * m[b] + m[4 + a] * m[4 + b] + m[8 + a] * m[8 + b];
      EXPECT_NEAR(dot, a == b ? 1.0f : 0.0f, 1e-6f) << a << "," << b;
    }
  auto e = apply(m, 0, 3, 7), c = apply(m, 0, 0, 0), top = apply(m, 0, 10, 0);
  for (float v : e)
    EXPECT_NEAR(v, 0, 1e-5);
  EXPECT_NEAR(c[0], 0, 1e-5);
  EXPECT_NEAR(c[1], 0, 1e-5);
  // The centre lies on the -z axis at its distance from the eye, the square root of 9 + 49.
  EXPECT_NEAR(c[2], -std::sqrt(58.0f), 1e-5);
  EXPECT_GT(top[1], 0);  // up stays up
  // Hand-computed: s = (1, 0, 0), u = (0, 7, -3) / sqrt 58, f = (0, -3, -7) / sqrt 58.
  float k = 1 / std::sqrt(58.0f);
  // s, u and -f form the rows, so each is spread over every fourth element; the last offset is -(3
  // x 3 + 7 x 7) k = -58 k.
  expectMatrixNear(m, {1, 0, 0, 0, 0, 7 * k, 3 * k, 0, 0, -3 * k, 7 * k, 0, 0, 0, -58 * k, 1});
}

TEST(MatrixLookAt, DegenerateViewsLeaveTheOutputUntouched)
{
  const float eye[4] = {1, 2, 3, 1}, up[4] = {0, 1, 0, 0}, zero[4] = {0, 0, 0, 0};
  const float above[4] = {1, 9, 3, 1}, ahead[4] = {1, 2, 0, 1};
  // The centre equals the eye, up is parallel to the view (the centre is 7 straight above), and up
  // is zero: in each case no sideways direction can be formed.
  struct {
    const float *centre, *up;
  } cases[] = {{eye, up}, {above, up}, {ahead, zero}};
  for (const auto &c : cases) {
    Matrix m = filled(7);
    matrixLookAt(m.data(), eye, c.centre, c.up);
    expectMatrixNear(m, filled(7), 0);
  }
}

TEST(MatrixBuilders, TranslationAndScaling)
{
  // The fourth component is 0 and must not reach the matrix, whose last element stays 1 in both
  // results.
  const float p[4] = {1, 2, 3, 0};
  Matrix t, s;
  matrixTranslation(t.data(), p);
  matrixScaling(s.data(), p);
  expectMatrixNear(t, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, 0);
  expectMatrixNear(s, {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1}, 0);
}

const Matrix kSample = {2, 0, 1, 3, 1, 1, 0, 2, 0, 4, 1, 1, 3, 1, 2, 5};  // det = 2

TEST(MatrixMinors, MinorsAndDeterminant)
{
  EXPECT_DOUBLE_EQ(matrixMinor3(kIdentity.data(), 0, 0), 1.0);
  EXPECT_DOUBLE_EQ(matrixMinor3(kIdentity.data(), 0, 1), 0.0);
  const Matrix diagonal = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5};
  // Striking out row and column 1 leaves 2, 4 and 5 on the diagonal, with product 40.
  EXPECT_DOUBLE_EQ(matrixMinor3(diagonal.data(), 1, 1), 40.0);
  EXPECT_FLOAT_EQ(matrixDeterminant(diagonal.data()), 120.0f);
  EXPECT_FLOAT_EQ(matrixDeterminant(kSample.data()), 2.0f);
  // A translation has determinant 1 whatever its offset.
  Matrix t = kIdentity;
  t[12] = 5, t[13] = -2, t[14] = 8;
  EXPECT_FLOAT_EQ(matrixDeterminant(t.data()), 1.0f);
}

TEST(MatrixMinors, InvertAdjugate)
{
  Matrix inverse;
  ASSERT_EQ(matrixInvertAdjugate(inverse.data(), kSample.data()), 1);
  // For square matrices a product equal to the identity on one side is enough to prove the
  // inverse.
  expectMatrixNear(times(kSample, inverse), kIdentity, 1e-5f);

  Matrix singular = kSample;
  for (int r = 0; r < 4; r++)
    singular[4 + r] = 2 * singular[r];  // second group twice the first
  Matrix untouched = filled(7);
  // Two proportional columns make the determinant zero; the function then returns 0 and must not
  // write anything.
  EXPECT_EQ(matrixInvertAdjugate(untouched.data(), singular.data()), 0);
  expectMatrixNear(untouched, filled(7), 0);
}

}  // namespace
