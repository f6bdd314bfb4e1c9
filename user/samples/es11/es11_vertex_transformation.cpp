// Lesson 04: the colour triangle turning about y and the flat quad turning about x.
#include <GLES/gl.h>

#include <cstdio>

#include "dez_frame.h"
#include "lesson.h"

namespace {

const GLfloat triangle[] = {0, 1, 0, -1, -1, 0, 1, -1, 0};
// One RGBA colour per triangle corner: red, green, blue, blended across the face by smooth
// shading.
const GLfloat colors[] = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1};
const GLfloat square[] = {1, 1, 0, -1, 1, 0, 1, -1, 0, -1, -1, 0};

GLfloat triangleAngle = 0.0f;
GLfloat quadAngle = 0.0f;

int init()
{
  int width = 640, height = 480;
  dez_eglSetup(dez_configRgb565, nullptr, true);
  // This sets no culling, so the flat shapes stay visible when they turn their backs to the
  // viewer.
  lessonDepthSetup(0.0f, 0.0f, 0.0f, 0.0f);
  dez_querySurfaceSize(&width, &height);
  resize(width, height);
  return 1;
}

void renderFrame()
{
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();

  glTranslatef(-1.5f, 0.0f, -6.0f);
  glRotatef(triangleAngle, 0.0f, 1.0f, 0.0f);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  glColorPointer(4, GL_FLOAT, 0, colors);
  glVertexPointer(3, GL_FLOAT, 0, triangle);
  glDrawArrays(GL_TRIANGLES, 0, 3);

  glLoadIdentity();
  glTranslatef(1.5f, 0.0f, -6.0f);
  glRotatef(quadAngle, 1.0f, 0.0f, 0.0f);
  // Must come after the triangle: drawing with a colour array leaves the current colour undefined.
  // With the array off, this one colour covers the whole quad.
  glColor4f(0.5f, 0.5f, 1.0f, 1.0f);
  glDisableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, square);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

  glDisableClientState(GL_VERTEX_ARRAY);
  glFinish();

  // Advanced after drawing, in degrees per frame, so the first frame shows both shapes unturned.
  triangleAngle += 0.2f;
  quadAngle -= 0.15f;
}

void deinit()
{
  dez_eglTeardown();
}

}  // namespace

int main()
{
  puts("Lesson 04 ");
  dez_installSignalHandlers();
  DEZ_ASSERT(init());
  while (dez_running()) {
    renderFrame();
    eglSwapBuffers(egldisplay, eglsurface);
  }
  deinit();
  return 1;
}
