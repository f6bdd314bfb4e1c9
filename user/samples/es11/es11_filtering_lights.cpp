// Lesson 07: a lit, textured cube turning about x and y.
#include <GLES/gl.h>

#include <cstdio>

#include "dez_frame.h"
#include "lesson.h"

namespace {

// Indexed by filter: 0 samples the nearest texel, 1 interpolates linearly, 2 has a mipmap filter.
GLuint texture[3];
int filter = 0;
int light = 1;
GLfloat xrot = 0.0f, yrot = 0.0f;
// Degrees added per frame, not per second, so the turning speed follows the frame rate. At 0.25 a
// full turn takes 1440 frames.
GLfloat xspeed = 0.25f, yspeed = 0.25f;
GLfloat z = -5.0f;

const GLfloat LightAmbient[] = {0.1f, 0.1f, 0.1f, 1.0f};
const GLfloat LightDiffuse[] = {1.0f, 1.0f, 1.0f, 1.0f};
// The last component, 1, makes this a positional light; 0 would make it a direction.
const GLfloat LightPosition[] = {0.0f, 0.0f, 2.0f, 1.0f};
const GLfloat box_material_amb[] = {0.2f, 0.2f, 0.2f, 0.2f};
const GLfloat box_material_dif[] = {0.8f, 0.8f, 0.8f, 0.8f};

// The four corners go round the face counter-clockwise seen from outside, which back-face culling
// relies on. The arrays are packed, matching the stride of 0 in renderFrame.
struct Face {
  GLfloat vertices[4][3];
  GLfloat texcoords[4][2];
  GLfloat normals[4][3];  // the face normal at each corner
};

#define DEZ_NORMAL(x, y, z) {{x, y, z}, {x, y, z}, {x, y, z}, {x, y, z}}
const Face faces[6] = {
    {{{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}, {{1, 0}, {0, 0}, {0, 1}, {1, 1}},
     DEZ_NORMAL(0, 0, 1)},
    {{{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
     DEZ_NORMAL(0, 0, -1)},
    {{{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}, {{1, 1}, {1, 0}, {0, 0}, {0, 1}},
     DEZ_NORMAL(0, 1, 0)},
    {{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}},
     DEZ_NORMAL(0, -1, 0)},
    {{{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
     DEZ_NORMAL(1, 0, 0)},
    {{{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}, {{1, 0}, {0, 0}, {0, 1}, {1, 1}},
     DEZ_NORMAL(-1, 0, 0)},
};
#undef DEZ_NORMAL
// Turns the round-the-edge corner order into strip order: triangles 0-1-3 and 3-1-2 cover the
// square with the same winding. Plain 0, 1, 2, 3 would overlap and leave a gap.
const GLubyte faceIndices[] = {0, 1, 3, 2};

bool loadTextures()
{
  Image *image = lessonLoadImage("FilteringLights.bmp");
  if (!image)
    return false;
  glGenTextures(3, texture);

  glBindTexture(GL_TEXTURE_2D, texture[0]);
  glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  lessonUploadImage(image);

  glBindTexture(GL_TEXTURE_2D, texture[1]);
  glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  lessonUploadImage(image);

  // No image: this one is never drawn while filter stays 0.
  glBindTexture(GL_TEXTURE_2D, texture[2]);
  glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);

  // glTexImage2D copies the pixels, so the image can go once the second upload is done.
  lessonFreeImage(image);
  return true;
}

int init()
{
  int width = 640, height = 480;
  dez_eglSetup(dez_configRgb565, nullptr, true);

  // Needs the context from dez_eglSetup. A 0 returned here makes the DEZ_ASSERT in main fail.
  if (!loadTextures())
    return 0;
  glEnable(GL_TEXTURE_2D);
  lessonDepthSetup(0.0f, 0.0f, 0.0f, 0.0f);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);

  // Given while the model-view matrix is the identity: the light sits 2 units before the eye.
  glLightfv(GL_LIGHT1, GL_AMBIENT, LightAmbient);
  glLightfv(GL_LIGHT1, GL_DIFFUSE, LightDiffuse);
  // GL turns the position into eye coordinates at this call, so the rotations in renderFrame move
  // the cube and not the light.
  glLightfv(GL_LIGHT1, GL_POSITION, LightPosition);
  glEnable(GL_LIGHT1);
  if (light)
    glEnable(GL_LIGHTING);
  else
    glDisable(GL_LIGHTING);
  // With GL's default global ambient of 0.2, a face turned away from the light gets 0.2 * 0.2 +
  // 0.1 * 0.2 = 0.06 of the texture's brightness.
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, box_material_amb);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, box_material_dif);

  dez_querySurfaceSize(&width, &height);
  resize(width, height);
  return 1;
}

void renderFrame()
{
  // Takes an error recorded earlier off the books, so the check after drawing does not blame it on
  // this frame.
  glGetError();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, z);
  // Transforms apply to the vertices in reverse order: the cube turns about y, then about x, then
  // moves away from the eye. None of them scales, so the unit normals stay valid for lighting.
  glRotatef(xrot, 1.0f, 0.0f, 0.0f);
  glRotatef(yrot, 0.0f, 1.0f, 0.0f);

  glBindTexture(GL_TEXTURE_2D, texture[filter]);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  // Every face has its own arrays, so the three pointers are set again before each draw.
  for (const Face &face : faces) {
    glVertexPointer(3, GL_FLOAT, 0, face.vertices);
    glNormalPointer(GL_FLOAT, 0, face.normals);
    glTexCoordPointer(2, GL_FLOAT, 0, face.texcoords);
    glDrawElements(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_BYTE, faceIndices);
  }
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);

  GLenum error = glGetError();
  if (error != GL_NO_ERROR)
    printf("OpenGL ES error: %08X\n", error);
  glFinish();

  xrot += xspeed;
  yrot += yspeed;
}

void deinit()
{
  dez_eglTeardown();
}

}  // namespace

int main()
{
  puts("Lesson 07 ");
  dez_installSignalHandlers();
  DEZ_ASSERT(init());
  while (dez_running()) {
    renderFrame();
    eglSwapBuffers(egldisplay, eglsurface);
  }
  deinit();
  return 1;
}
