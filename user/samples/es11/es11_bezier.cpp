// Lesson 28: a textured Bezier patch with its control grid.
#include <GLES/gl.h>

#include <cstdio>

#include "dez_frame.h"
#include "lesson.h"

namespace {

// Bounds the row buffer in genBezier and the mesh arrays in BezierPatch, so raising it grows stack
// use there and static memory here.
constexpr int kMaxDivs = 64;
// Room for the finest mesh: 64 strips of 2 * 65 vertices make 8320.
constexpr int kMeshVertices = kMaxDivs * 2 * (kMaxDivs + 1);

// glVertexPointer reads arrays of this with stride 0 as packed float triples, so an extra member
// would shift the vertices.
struct Point3 {
  GLfloat x, y, z;
};

// vertices and texcoords run in parallel: index k in both describes one mesh vertex. genBezier
// fills the first 2n(n + 1) entries and leaves the rest alone.
struct BezierPatch {
  Point3 anchors[4][4];
  Point3 vertices[kMeshVertices];
  GLfloat texcoords[kMeshVertices][2];
};

const Point3 controlPoints[4][4] = {
    {{-0.75f, -0.75f, -0.5f}, {-0.25f, -0.75f, 0.0f}, {0.25f, -0.75f, 0.0f}, {0.75f, -0.75f, -0.5f}},
    {{-0.75f, -0.25f, -0.75f}, {-0.25f, -0.25f, 0.5f}, {0.25f, -0.25f, 0.5f}, {0.75f, -0.25f, -0.75f}},
    {{-0.75f, 0.25f, 0.0f}, {-0.25f, 0.25f, -0.5f}, {0.25f, 0.25f, -0.5f}, {0.75f, 0.25f, 0.0f}},
    {{-0.75f, 0.75f, -0.5f}, {-0.25f, 0.75f, -1.0f}, {0.25f, 0.75f, -1.0f}, {0.75f, 0.75f, -0.5f}},
};

BezierPatch mybezier;
// Sizes the mesh in init and the strip offsets in renderFrame. After a change genBezier must run
// again, or the draw calls would cut the old mesh at wrong places.
int divs = 7;
int showCPoints = 1;
GLfloat rotz = 0.0f;
GLuint texture;

// B(u) = P0 u^3 + P1 3u^2(1-u) + P2 3u(1-u)^2 + P3 (1-u)^3, so u = 1 gives P0.
Point3 bernstein(float u, const Point3 p[4])
{
  // The four weights add up to 1; at u = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
  float v = 1.0f - u;
  float a = u * u * u, b = 3 * u * u * v, c = 3 * u * v * v, d = v * v * v;
  return {p[0].x * a + p[1].x * b + p[2].x * c + p[3].x * d,
          p[0].y * a + p[1].y * b + p[2].y * c + p[3].y * d,
          p[0].z * a + p[1].z * b + p[2].z * c + p[3].z * d};
}

// Fills the mesh as divs strips of 2 (divs + 1) vertices; false when divs does not fit.
bool genBezier(BezierPatch *patch, int n)
{
  // Keeps last and the mesh arrays in bounds and rules out a division by zero below.
  if (n < 1 || n > kMaxDivs)
    return false;
  Point3 last[kMaxDivs + 1], column[4], temp[4];
  // The mesh starts at the right edge, anchors[i][3], and works towards anchors[i][0] on the left.
  for (int i = 0; i < 4; i++)
    column[i] = patch->anchors[i][3];
  for (int v = 0; v <= n; v++)
    last[v] = bernstein(float(v) / n, column);

  int k = 0;
  for (int u = 1; u <= n; u++) {
    for (int i = 0; i < 4; i++)
      temp[i] = bernstein(float(u) / n, patch->anchors[i]);
    // Pairs an old point with its new neighbour to the left, running from top to bottom. This
    // order winds the strip counter-clockwise seen from +z; swapping the two would let back-face
    // culling remove the front.
    for (int v = 0; v <= n; v++) {
      patch->vertices[k] = last[v];
      patch->texcoords[k][0] = float(u - 1) / n;
      patch->texcoords[k][1] = 1.0f - float(v) / n;
      k++;
      // Overwritten after the old point has been stored, so the next strip starts from exactly
      // these points and no crack opens between strips.
      last[v] = bernstein(float(v) / n, temp);
      patch->vertices[k] = last[v];
      patch->texcoords[k][0] = float(u) / n;
      patch->texcoords[k][1] = 1.0f - float(v) / n;
      k++;
    }
  }
  return true;
}

bool loadTexture()
{
  Image *image = lessonLoadImage("Beizer.bmp");
  if (!image)
    return false;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Only level 0 is uploaded, and the default minifying filter expects mipmaps, without which the
  // texture would count as incomplete.
  glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  lessonUploadImage(image);
  lessonFreeImage(image);
  return true;
}

int init()
{
  int width = 640, height = 480;
  dez_eglSetup(dez_configRgb565, nullptr, true);

  glEnable(GL_TEXTURE_2D);
  lessonDepthSetup(0.25f, 0.25f, 0.25f, 0.5f);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);

  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++)
      mybezier.anchors[i][j] = controlPoints[i][j];
  if (!loadTexture())
    return 0;
  if (!genBezier(&mybezier, divs))
    return 0;

  dez_querySurfaceSize(&width, &height);
  resize(width, height);
  return 1;
}

void renderFrame()
{
  Point3 scratch[4];

  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -4.0f);
  glRotatef(-75.0f, 1.0f, 0.0f, 0.0f);
  glRotatef(rotz, 0.0f, 0.0f, 1.0f);

  glBindTexture(GL_TEXTURE_2D, texture);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, mybezier.vertices);
  glTexCoordPointer(2, GL_FLOAT, 0, mybezier.texcoords);
  // Strip i starts at vertex 2i(divs + 1): with 7 divisions strip 1 starts at 16.
  for (int i = 0; i < divs; i++)
    glDrawArrays(GL_TRIANGLE_STRIP, 2 * i * (divs + 1), 2 * (divs + 1));
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);

  // The pointer is set once; glDrawArrays reads client memory during the call, so scratch can be
  // refilled between draws.
  glVertexPointer(3, GL_FLOAT, 0, scratch);
  glEnableClientState(GL_VERTEX_ARRAY);
  if (showCPoints) {
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    for (int i = 0; i < 4; i++) {
      for (int j = 0; j < 4; j++)
        scratch[j] = mybezier.anchors[i][j];
      glDrawArrays(GL_LINE_STRIP, 0, 4);
    }
    for (int j = 0; j < 4; j++) {
      for (int i = 0; i < 4; i++)
        scratch[i] = mybezier.anchors[i][j];
      glDrawArrays(GL_LINE_STRIP, 0, 4);
    }
    // The texture is modulated by the current colour, so red left here would tint the patch in the
    // next frame.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glFinish();
}

void deinit()
{
  dez_eglTeardown();
}

}  // namespace

int main()
{
  puts("Lesson 28 ");
  dez_installSignalHandlers();
  DEZ_ASSERT(init());
  while (dez_running()) {
    renderFrame();
    eglSwapBuffers(egldisplay, eglsurface);
  }
  deinit();
  return 1;
}
