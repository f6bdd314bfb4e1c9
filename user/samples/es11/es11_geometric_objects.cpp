// Lesson 05: a colour pyramid turning about y and a colour cube turning about x.
#include <GLES/gl.h>

#include <cstdio>

#include "dez_frame.h"
#include "lesson.h"

namespace {

// Each side lists the apex, then two base corners, counter-clockwise from outside. The base has no
// triangles: the eye is level with the pyramid's middle and never sees it from below.
const GLfloat pyramid[] = {
    0, 1, 0, -1, -1, 1,  1,  -1, 1,   // front
    0, 1, 0, 1,  -1, 1,  1,  -1, -1,  // right
    0, 1, 0, 1,  -1, -1, -1, -1, -1,  // back
    0, 1, 0, -1, -1, -1, -1, -1, 1,   // left
};
// A base corner has the same colour in both sides that share it, so the colours meet along the
// edges. The corner (1, -1, 1) is blue in front and right.
const GLfloat pyramidColors[] = {
    1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1,
    1, 0, 0, 1, 0, 0, 1, 1, 0, 1, 0, 1,
    1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1,
    1, 0, 0, 1, 0, 0, 1, 1, 0, 1, 0, 1,
};
// Corners are repeated per face, 24 in place of 8, because each face has its own colour. Each row
// of four is in strip order.
const GLfloat cube[] = {
    1,  1,  -1, -1, 1,  -1, 1,  1,  1,  -1, 1,  1,   // top
    1,  -1, 1,  -1, -1, 1,  1,  -1, -1, -1, -1, -1,  // bottom
    1,  1,  1,  -1, 1,  1,  1,  -1, 1,  -1, -1, 1,   // front
    1,  -1, -1, -1, -1, -1, 1,  1,  -1, -1, 1,  -1,  // back
    -1, 1,  1,  -1, 1,  -1, -1, -1, 1,  -1, -1, -1,  // left
    1,  1,  -1, 1,  1,  1,  1,  -1, -1, 1,  -1, 1,   // right
};
// In the face order of cube: green top, orange bottom, red front, yellow back, blue left, magenta
// right.
const GLfloat faceColors[6][4] = {
    {0, 1, 0, 1}, {1, 0.5f, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 1, 1},
};
GLfloat cubeColors[24 * 4];

GLfloat pyramidAngle = 0.0f;
GLfloat cubeAngle = 0.0f;

// Prints the label before checking, so a failing call is the last one named. The lessons test
// compares the whole output, so the labels must keep their exact spelling.
void step(const char *line)
{
  fputs(line, stdout);
  DEZ_ASSERT(glGetError() == 0);
}

int init()
{
  int width = 640, height = 480;
  dez_eglSetup(dez_configRgb565, nullptr, true);

  glShadeModel(GL_SMOOTH);
  step("sade model, ");
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  step("clear color, ");
  glClearDepthf(1.0f);
  step("clear depth, ");
  glEnable(GL_DEPTH_TEST);
  step("depth test, ");
  glDepthFunc(GL_LEQUAL);
  step("depth func, ");
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  step("back culling, ");
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  step("hint perspective, ");

  // Spreads one colour over the four vertices of a face: vertex 5 belongs to face 5 / 4 = 1 and
  // becomes orange.
  for (int v = 0; v < 24; v++)
    for (int c = 0; c < 4; c++)
      cubeColors[4 * v + c] = faceColors[v / 4][c];

  dez_querySurfaceSize(&width, &height);
  resize(width, height);
  return 1;
}

void renderFrame()
{
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();

  glTranslatef(-1.5f, 0.0f, -6.0f);
  glRotatef(pyramidAngle, 0.0f, 1.0f, 0.0f);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  glColorPointer(4, GL_FLOAT, 0, pyramidColors);
  glVertexPointer(3, GL_FLOAT, 0, pyramid);
  glDrawArrays(GL_TRIANGLES, 0, 12);

  // Without this reset the cube would inherit the pyramid's shift and rotation.
  glLoadIdentity();
  glTranslatef(1.5f, 0.0f, -6.0f);
  glRotatef(cubeAngle, 1.0f, 0.0f, 0.0f);
  glColorPointer(4, GL_FLOAT, 0, cubeColors);
  glVertexPointer(3, GL_FLOAT, 0, cube);
  // One strip per face; a single 24-vertex strip would add triangles joining the faces.
  for (int first = 0; first < 24; first += 4)
    glDrawArrays(GL_TRIANGLE_STRIP, first, 4);

  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glFinish();

  pyramidAngle += 0.2f;
  cubeAngle -= 0.15f;
}

void deinit()
{
  dez_eglTeardown();
}

}  // namespace

int main()
{
  puts("Lesson 05 ");
  dez_installSignalHandlers();
  DEZ_ASSERT(init());
  while (dez_running()) {
    renderFrame();
    eglSwapBuffers(egldisplay, eglsurface);
  }
  deinit();
  return 1;
}
