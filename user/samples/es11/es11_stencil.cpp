// A bouncing, turning box above a floor that mirrors it: the reflection is drawn only where
// the floor marked the stencil buffer.
#include <GLES/gl.h>

#include <cstdio>

#include "dez_frame.h"
#include "es11_matrix.h"
#include "lesson.h"

namespace {

// The stencil bit is what this configuration is for: without a stencil buffer the stencil test
// passes everywhere and the reflection would spill past the floor.
const EGLint configAttribs[] = {
    EGL_RED_SIZE, 5, EGL_GREEN_SIZE, 6, EGL_BLUE_SIZE, 5, EGL_ALPHA_SIZE, 0,
    EGL_STENCIL_SIZE, 1, EGL_SAMPLES, 0, EGL_NONE,
};

// Six faces of four vertices in strip order: front, back, left, right, top, bottom.
const GLfloat box[] = {
    -0.5f, -0.5f, 0.5f,  0.5f,  -0.5f, 0.5f,  -0.5f, 0.5f,  0.5f,  0.5f,  0.5f,  0.5f,
    -0.5f, -0.5f, -0.5f, -0.5f, 0.5f,  -0.5f, 0.5f,  -0.5f, -0.5f, 0.5f,  0.5f,  -0.5f,
    -0.5f, -0.5f, 0.5f,  -0.5f, 0.5f,  0.5f,  -0.5f, -0.5f, -0.5f, -0.5f, 0.5f,  -0.5f,
    0.5f,  -0.5f, -0.5f, 0.5f,  0.5f,  -0.5f, 0.5f,  -0.5f, 0.5f,  0.5f,  0.5f,  0.5f,
    -0.5f, 0.5f,  0.5f,  0.5f,  0.5f,  0.5f,  -0.5f, 0.5f,  -0.5f, 0.5f,  0.5f,  -0.5f,
    -0.5f, -0.5f, 0.5f,  -0.5f, -0.5f, -0.5f, 0.5f,  -0.5f, 0.5f,  0.5f,  -0.5f, -0.5f,
};

#define DEZ_B 0, 0, 1, 0
#define DEZ_R 1, 0, 0, 0
const GLfloat boxColors[] = {
    DEZ_B, DEZ_R, DEZ_R, DEZ_B, DEZ_R, DEZ_B, DEZ_B, DEZ_R, DEZ_B, DEZ_R, DEZ_R, DEZ_B,
    DEZ_B, DEZ_R, DEZ_R, DEZ_B, DEZ_R, DEZ_B, DEZ_B, DEZ_R, DEZ_B, DEZ_R, DEZ_R, DEZ_B,
};
#undef DEZ_B
#undef DEZ_R

// The floor lies in y = 0, which is why scaling y by -1 mirrors the box in it.
const GLfloat floorVertices[] = {-3, 0, 3, 3, 0, 3, -3, 0, -3, 3, 0, -3};

GLfloat xrot = 0.0f, yrot = 0.0f;
// Height of the box's centre. Half the box's diagonal is about 0.87, so from about 1 upwards no
// corner dips into the floor.
GLfloat yval = 1.0f;
int yup = 1;

int init()
{
  int width = 640, height = 480;
  dez_eglSetup(configAttribs, nullptr, true);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClearDepthf(1.0f);
  glClearStencil(0);
  glEnableClientState(GL_VERTEX_ARRAY);
  // Set once for the whole run. Only drawBox switches the colour array on, and it switches it off
  // again so that drawFloor gets its plain colour.
  glColorPointer(4, GL_FLOAT, 0, boxColors);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glShadeModel(GL_SMOOTH);

  dez_querySurfaceSize(&width, &height);
  resize(width, height);
  return 1;
}

void stepAnimation()
{
  xrot += 2.0f;
  yrot += 3.0f;
  // The direction flips after a limit has been passed, so yval overshoots 1 and 2 by up to a step
  // of 0.02.
  yval += yup ? 0.02f : -0.02f;
  if (yval > 2.0f)
    yup = 0;
  if (yval < 1.0f)
    yup = 1;
}

void drawFloor(GLfloat alpha)
{
  glColor4f(1.0f, 1.0f, 1.0f, alpha);
  glVertexPointer(3, GL_FLOAT, 0, floorVertices);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void drawBox()
{
  // Keeps the caller's matrix, so the same function draws the box and, under the flipped y scale,
  // its reflection.
  glPushMatrix();
  glEnableClientState(GL_COLOR_ARRAY);
  glColor4f(1.0f, 0.5f, 0.7f, 1.0f);
  glTranslatef(0.0f, yval, 0.0f);
  glRotatef(xrot, 1.0f, 0.0f, 0.0f);
  glRotatef(yrot, 0.0f, 1.0f, 0.0f);
  glVertexPointer(3, GL_FLOAT, 0, box);
  for (int first = 0; first < 24; first += 4)
    glDrawArrays(GL_TRIANGLE_STRIP, first, 4);
  glDisableClientState(GL_COLOR_ARRAY);
  glPopMatrix();
}

void renderFrame()
{
  static const float eye[4] = {0, 3, 7, 1}, centre[4] = {0, 0, 0, 1}, up[4] = {0, 1, 0, 1};
  float view[16];

  stepAnimation();
  // glClear obeys the colour and depth masks, so both must be back on by the end of each frame.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glLoadIdentity();
  matrixLookAt(view, eye, centre, up);
  glMultMatrixf(view);

  // Mark the floor in the stencil buffer only.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  // If the floor wrote its depth here, the mirrored box beneath it would fail the depth test and
  // disappear.
  glDepthMask(GL_FALSE);
  glEnable(GL_STENCIL_TEST);
  // With GL_ALWAYS, writes the reference value 1 wherever the floor covers a pixel; the rest keeps
  // the cleared 0.
  glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
  glStencilFunc(GL_ALWAYS, 1, 1);
  drawFloor(1.0f);

  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  // From here drawing passes only where the floor left a 1, and GL_KEEP leaves those marks alone.
  glStencilFunc(GL_EQUAL, 1, 1);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);

  // The mirrored box turns its faces inside out: cull the other side.
  glPushMatrix();
  // A box centred at height 1.5 is drawn with its centre at -1.5.
  glScalef(1.0f, -1.0f, 1.0f);
  glCullFace(GL_FRONT);
  drawBox();
  glCullFace(GL_BACK);
  glPopMatrix();

  glDisable(GL_STENCIL_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Blended over the reflection, which shows through at 60 %. Over black the floor comes out at
  // 0.4 * 255 = 102. Drawn before the reflection, it would be painted over.
  drawFloor(0.4f);
  glDisable(GL_BLEND);

  drawBox();
  glFlush();
}

void deinit()
{
  dez_eglTeardownShort();
}

}  // namespace

int main()
{
  dez_installSignalHandlers();
  DEZ_ASSERT(init());
  while (dez_running()) {
    renderFrame();
    eglSwapBuffers(egldisplay, eglsurface);
  }
  deinit();
  return 1;
}
