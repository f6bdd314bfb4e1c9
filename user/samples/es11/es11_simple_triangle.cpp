// Lesson 02: a white triangle and a white quad.
#include <GLES/gl.h>

#include <cstdio>

#include "dez_frame.h"
#include "lesson.h"

namespace {

const GLfloat triangle[] = {0, 1, 0, -1, -1, 0, 1, -1, 0};
// In strip order: top right, top left, bottom right, bottom left.
const GLfloat square[] = {1, 1, 0, -1, 1, 0, 1, -1, 0, -1, -1, 0};

int init()
{
  int width = 640, height = 480;
  dez_eglSetup(dez_configRgb565, nullptr, true);

  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClearDepthf(1.0f);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

  dez_querySurfaceSize(&width, &height);
  resize(width, height);
  // Part of the output the lessons test compares. It has no newline, so the signal message follows
  // on the same line.
  fputs("exiting init, ", stdout);
  return 1;
}

void renderFrame()
{
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  glEnableClientState(GL_VERTEX_ARRAY);

  glTranslatef(-1.5f, 0.0f, -6.0f);
  glVertexPointer(3, GL_FLOAT, 0, triangle);
  glDrawArrays(GL_TRIANGLES, 0, 3);

  // Without the reset the second shift would add to the first and put the square at x = 0, z =
  // -12.
  glLoadIdentity();
  glTranslatef(1.5f, 0.0f, -6.0f);
  // No colour is set in this program, so both shapes get GL's initial current colour, white.
  glVertexPointer(3, GL_FLOAT, 0, square);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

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
  puts("Lesson 02 ");
  dez_installSignalHandlers();
  DEZ_ASSERT(init());
  while (dez_running()) {
    renderFrame();
    eglSwapBuffers(egldisplay, eglsurface);
  }
  deinit();
  return 1;
}
