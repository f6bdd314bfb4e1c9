// The loader unit's second matrix set and vector helpers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "es11_geometry.h"

namespace {

using Matrix = std::array<float, 16>;
constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// An asymmetric matrix with determinant 2, so it is invertible and a transposed result would not
// pass for the right one.
const Matrix kSample = {2, 0, 1, 3, 1, 1, 0, 2, 0, 4, 1, 1, 3, 1, 2, 5};

// A tolerance of 0 demands equal values; it is used where the operation should introduce no
// rounding.
void expectMatrixNear(const Matrix &actual, const Matrix &expected, float tolerance = 1e-5f)
{
  for (int i = 0; i < 16; i++)
    EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

TEST(MatrixMultiply, RowTimesColumnOfStorage)
{
  Matrix a, b, out;
  // The inputs run 1 to 16 and 16 to 1, so swapped operands show: they would give 444 for element
  // 1 instead of 70.
  for (int i = 0; i < 16; i++)
    a[i] = float(i + 1), b[i] = float(16 - i);
  matrixMultiply(out.data(), a.data(), b.data());
  // out[4i + j] = sum_k a[4i + k] b[4k + j], e.g. element 1 = 1*15 + 2*11 + 3*7 + 4*3.
  EXPECT_FLOAT_EQ(out[1], 70.0f);
  EXPECT_FLOAT_EQ(out[4], 5 * 16 + 6 * 12 + 7 * 8 + 8 * 4.0f);

  // The operand may be the output.
  Matrix aliased = a;
  // Passing the output as an operand only works if no element is overwritten while it is still
  // needed; the earlier result serves as the reference.
  matrixMultiply(aliased.data(), aliased.data(), b.data());
  expectMatrixNear(aliased, out, 0);
}

TEST(MatrixInvert, IdentitySingularAndGeneral)
{
  Matrix out;
  ASSERT_EQ(matrixInvert(kIdentity.data(), out.data()), 1);
  expectMatrixNear(out, kIdentity, 0);

  ASSERT_EQ(matrixInvert(kSample.data(), out.data()), 1);
  Matrix product;
  // Checks the inverse by its defining property rather than by stored numbers: the product must be
  // the identity within the tolerance.
  matrixMultiply(product.data(), kSample.data(), out.data());
  expectMatrixNear(product, kIdentity);

  // Needs a row swap: the first pivot is 0.
  const Matrix swapped = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSERT_EQ(matrixInvert(swapped.data(), out.data()), 1);
  expectMatrixNear(out, swapped);

  Matrix singular = kSample;
  // Group 2 becomes a copy of group 0, which makes the determinant 0, so the inversion must report
  // 0.
  for (int k = 0; k < 4; k++)
    singular[8 + k] = singular[k];  // two equal rows: the elimination reaches an exact 0
  EXPECT_EQ(matrixInvert(singular.data(), out.data()), 0);
}

TEST(MatrixPerspectiveTan, WritesTheWholeMatrix)
{
  Matrix m;
  // Fills the matrix with a value that is not expected anywhere, so an element the function skips
  // is noticed.
  m.fill(9);
  float f = matrixPerspectiveTan(m.data(), 90.0f, 2.0f, 1.0f, 3.0f);
  EXPECT_NEAR(f, 1.0f, 1e-4f);
  Matrix expected{};
  // With near 1 and far 3, element 10 is -(3 + 1) / 2 = -2 and element 14 is -2 * 3 * 1 / 2 = -3.
  // The scales are compared with the returned cotangent, so both outputs must agree.
  expected[0] = f / 2, expected[5] = f, expected[10] = -2, expected[11] = -1, expected[14] = -3;
  expectMatrixNear(m, expected);
}

TEST(MatrixAxisSteps, RotateTranslateScale)
{
  Matrix m = kIdentity;
  // A quarter turn about z takes x to y, hence 1 in element 1 and -1 in element 4. About y, the
  // next case, x goes to -z and z to x.
  matrixRotateAxis(m.data(), 2, 90.0f);
  expectMatrixNear(m, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  m = kIdentity;
  matrixRotateAxis(m.data(), 1, 90.0f);
  expectMatrixNear(m, {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1});

  testing::internal::CaptureStdout();
  Matrix unchanged = kSample;
  // Valid axes are 0 to 2. Axis 3 must print the message and leave the matrix exactly as it was.
  matrixRotateAxis(unchanged.data(), 3, 45.0f);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "invalid axis ");
  expectMatrixNear(unchanged, kSample, 0);

  // matrixMultiply(T, m): in column-major terms m x T, so a scale followed by a translation
  // scales the offset too.
  m = kIdentity;
  matrixScale(m.data(), 2, 3, 4);
  // The offset (1, 1, 1) comes out as (2, 3, 4) because the translation acts inside the scaled
  // space; the opposite order would leave it at (1, 1, 1).
  matrixTranslate(m.data(), 1, 1, 1);
  expectMatrixNear(m, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 2, 3, 4, 1});
}

TEST(TransformAndUnproject, WindowPointsBackToObjectSpace)
{
  const float in[4] = {1, 2, 3, 1};
  float out[4];
  Matrix t = kIdentity;
  // Element 12 is the x offset, so x becomes 1 + 10 = 11 while w stays 1.
  t[12] = 10;
  matrixTransformVector(t.data(), in, out);
  EXPECT_FLOAT_EQ(out[0], 11);
  EXPECT_FLOAT_EQ(out[3], 1);

  const int viewport[4] = {0, 0, 100, 50};
  float x, y, z;
  // The middle of a 100 x 50 viewport at depth 0.5 maps to 0 on all three axes, because each
  // coordinate is rescaled to the range -1 to 1.
  ASSERT_EQ(unprojectPoint(50, 25, 0.5f, kIdentity.data(), kIdentity.data(), viewport, &x, &y, &z), 1);
  EXPECT_FLOAT_EQ(x, 0); EXPECT_FLOAT_EQ(y, 0); EXPECT_FLOAT_EQ(z, 0);
  // The corner (100, 0) at depth 1 becomes (1, -1, 1); undoing the x offset of 10 then gives -9.
  ASSERT_EQ(unprojectPoint(100, 0, 1, t.data(), kIdentity.data(), viewport, &x, &y, &z), 1);
  EXPECT_FLOAT_EQ(x, 1 - 10); EXPECT_FLOAT_EQ(y, -1); EXPECT_FLOAT_EQ(z, 1);

  // An all-zero modelview makes the combined matrix singular, which must give both the message and
  // a 0 result.
  Matrix zero{};
  testing::internal::CaptureStdout();
  EXPECT_EQ(unprojectPoint(1, 1, 1, zero.data(), kIdentity.data(), viewport, &x, &y, &z), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "error inverting matrix ");
  // A viewport of width 0 would mean dividing by 0 when x is rescaled, so the call must refuse it.
  const int empty[4] = {0, 0, 0, 50};
  EXPECT_EQ(unprojectPoint(1, 1, 1, kIdentity.data(), kIdentity.data(), empty, &x, &y, &z), 0);
}

TEST(Vectors, DotSubtractCrossNormalize)
{
  const float a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
  float out[3];
  EXPECT_FLOAT_EQ(vecDot(a, b), 32);
  EXPECT_EQ(vecSubtract(out, b, a), out);
  EXPECT_FLOAT_EQ(out[0], 3); EXPECT_FLOAT_EQ(out[1], 3); EXPECT_FLOAT_EQ(out[2], 3);
  // The first component is 2 * 6 - 3 * 5 = -3. Reversed operands would flip every sign.
  vecCross(out, a, b);
  EXPECT_FLOAT_EQ(out[0], -3); EXPECT_FLOAT_EQ(out[1], 6); EXPECT_FLOAT_EQ(out[2], -3);
  float c[3] = {1, 2, 3};
  vecCross(c, c, b);  // in place
  EXPECT_FLOAT_EQ(c[0], -3); EXPECT_FLOAT_EQ(c[1], 6); EXPECT_FLOAT_EQ(c[2], -3);

  float v[3] = {3, 0, 4};
  vecNormalize(v);
  EXPECT_FLOAT_EQ(v[0], 0.6f); EXPECT_FLOAT_EQ(v[2], 0.8f);
  // A zero vector has no direction; it must stay zero instead of turning into NaN through a
  // division by its length.
  float zero[3] = {0, 0, 0};
  vecNormalize(zero);
  EXPECT_EQ(zero[0], 0); EXPECT_EQ(zero[1], 0); EXPECT_EQ(zero[2], 0);
}

// The triangle lies in the plane z = 0, with its right angle at the origin. The table covers both
// faces, a triangle behind the origin, misses beyond two different edges and a parallel ray. For
// the hypotenuse case, 0.8 + 0.8 exceeds 1.
TEST(RayHitsTriangle, Cases)
{
  const float t0[3] = {0, 0, 0}, t1[3] = {1, 0, 0}, t2[3] = {0, 1, 0};
  const struct {
    float origin[3], direction[3];
    int hit;
    const char *what;
  } cases[] = {
      {{0.2f, 0.2f, 5}, {0, 0, -1}, 1, "straight through"},
      {{0.2f, 0.2f, -5}, {0, 0, 1}, 1, "from behind the face"},
      {{0.2f, 0.2f, 5}, {0, 0, 1}, 0, "triangle behind the origin"},
      {{0.8f, 0.8f, 5}, {0, 0, -1}, 0, "outside the hypotenuse"},
      {{-0.1f, 0.2f, 5}, {0, 0, -1}, 0, "left of the triangle"},
      {{0.2f, 0.2f, 5}, {1, 0, 0}, 0, "parallel to the plane"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(rayHitsTriangle(c.origin, c.direction, t0, t1, t2), c.hit) << c.what;
}

TEST(CalculateNormals, OneUnitNormalPerWholeTriangle)
{
  // Two triangles and one stray vertex; the second triangle is the first scaled and flipped.
  const float vertices[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 3, 0, 3, 0, 0, 7, 7, 7};
  // The third normal is a sentinel: seven vertices make two whole triangles, so the last three
  // floats must keep their 5s.
  float normals[9] = {5, 5, 5, 5, 5, 5, 5, 5, 5};
  testing::internal::CaptureStdout();
  dezCalculateNormals(vertices, 7, normals);
  std::string out = testing::internal::GetCapturedStdout();
  const float expected[9] = {0, 0, 1, 0, 0, -1, 5, 5, 5};
  for (int i = 0; i < 9; i++)
    EXPECT_FLOAT_EQ(normals[i], expected[i]) << i;
  // The exact text also pins the sign of zero: the printed -0.000000 differs from 0.000000,
  // although the float comparison above treats the two as equal.
  EXPECT_EQ(out, "enter dezCalculateNormals adding normal  0\n"
                 "adding normal:  0.000000 0.000000 1.000000 \n"
                 "adding normal  1\n"
                 "adding normal:  -0.000000 -0.000000 -1.000000 \n");

  testing::internal::CaptureStdout();
  // Two vertices make no triangle, so only the entry text may appear, without a line end.
  dezCalculateNormals(vertices, 2, normals);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "enter dezCalculateNormals ");
}

// The identity fixes the layout of the output, meaning line breaks, spacing and digits. Being
// symmetric, it cannot tell rows from columns.
TEST(MatrixPrint, FourElementsALineInStorageOrder)
{
  testing::internal::CaptureStdout();
  matrixPrint(kIdentity.data());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " 1.000000 0.000000 0.000000 0.000000 \n 0.000000 1.000000 0.000000 0.000000 \n"
            " 0.000000 0.000000 1.000000 0.000000 \n 0.000000 0.000000 0.000000 1.000000 \n");
}

}  // namespace
