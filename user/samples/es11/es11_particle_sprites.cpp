// Lesson 09: 50 coloured star sprites spiralling in towards the centre.
#include <GLES/gl.h>

#include <cstdio>
#include <cstdlib>

#include "dez_frame.h"
#include "lesson.h"

namespace {

constexpr int kStars = 50;

// Colour channels run from 0 to 255, dist is the distance from the centre, below 5, and angle is
// in degrees.
struct Star {
  int r, g, b;
  GLfloat dist;
  GLfloat angle;
};

Star stars[kStars];
// Shared by init and renderFrame as their loop counter, so nothing called inside those loops may
// change it.
int loop;
GLfloat zoom = -15.0f;
GLfloat tilt = 90.0f;
int twinkle = 1;
GLfloat spin = 0.0f;
GLuint texture;

const GLfloat quad[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
const GLfloat quadTexcoords[] = {0, 0, 1, 0, 1, 1, 0, 1};
// Corners 1, 0, 2, 3 form a strip that winds clockwise. It shows because this lesson leaves
// culling off; with back-face culling the sprites would vanish.
const GLubyte quadIndices[] = {1, 0, 2, 3};

// There is no srand here, so the colours follow the sequence rand gives by default.
void newColour(Star *star)
{
  star->r = rand() % 256;
  star->g = rand() % 256;
  star->b = rand() % 256;
}

void drawSprite(const Star &star)
{
  glColor4f(star.r / 255.0f, star.g / 255.0f, star.b / 255.0f, 1.0f);
  glDrawElements(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_BYTE, quadIndices);
}

int init()
{
  int width = 640, height = 480;
  dez_eglSetup(dez_configRgb565, nullptr, true);

  Image *image = lessonLoadImage("ParticlesSpritesAnimation.bmp");
  if (!image)
    return 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  lessonUploadImage(image);
  lessonFreeImage(image);

  glShadeModel(GL_SMOOTH);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClearDepthf(1.0f);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glEnable(GL_BLEND);
  // Adds the sprite to what is already there. Black texels add nothing, so the square's edges stay
  // invisible and the stars need no sorting or depth test.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  for (loop = 0; loop < kStars; loop++) {
    stars[loop].angle = 0.0f;
    // Spreads the stars evenly from the centre outwards: star 25 starts at 2.5.
    stars[loop].dist = float(loop) / kStars * 5.0f;
    newColour(&stars[loop]);
  }
  glEnable(GL_TEXTURE_2D);

  dez_querySurfaceSize(&width, &height);
  resize(width, height);
  return 1;
}

void renderFrame()
{
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, quad);
  glTexCoordPointer(2, GL_FLOAT, 0, quadTexcoords);

  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glBindTexture(GL_TEXTURE_2D, texture);
  for (loop = 0; loop < kStars; loop++) {
    Star &star = stars[loop];
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, zoom);
    glRotatef(tilt, 1.0f, 0.0f, 0.0f);
    glRotatef(star.angle, 0.0f, 1.0f, 0.0f);
    glTranslatef(star.dist, 0.0f, 0.0f);
    // Undoes the turn and the tilt in reverse order after the star has been moved out, so the
    // sprite sits at its place on the spiral but still faces the viewer.
    glRotatef(-star.angle, 0.0f, 1.0f, 0.0f);
    glRotatef(-tilt, 1.0f, 0.0f, 0.0f);
    // Drawn before the spin rotation, so this sprite keeps still under the spinning one. It takes
    // the colour of the star at the other end: star 0 uses that of star 49.
    if (twinkle)
      drawSprite(stars[kStars - 1 - loop]);
    glRotatef(spin, 0.0f, 0.0f, 1.0f);
    drawSprite(star);

    // Advanced per star, so one frame adds 50 * 0.01 = 0.5 degrees.
    spin += 0.01f;
    // Outer indices circle faster: star 0 does not turn, star 49 gains 0.98 degrees a frame.
    star.angle += float(loop) / kStars;
    star.dist -= 0.01f;
    // Past the centre the star starts again at the rim in a new colour, about 500 frames after its
    // last start.
    if (star.dist < 0.0f) {
      star.dist += 5.0f;
      newColour(&star);
    }
  }
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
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
  puts("Lesson 09 ");
  dez_installSignalHandlers();
  DEZ_ASSERT(init());
  while (dez_running()) {
    renderFrame();
    eglSwapBuffers(egldisplay, eglsurface);
  }
  deinit();
  return 1;
}
