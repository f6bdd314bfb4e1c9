/*
 * Sets up the projection and depth state for the lessons and carries a bitmap from disk to a
 * texture. An image from lessonLoadImage belongs to the caller, who uploads it and then releases
 * it with lessonFreeImage.
 */
#include "lesson.h"

#include <cstdio>
#include <cstdlib>

#include "es11_matrix.h"

void resize(int width, int height)
{
  float projection[16];
  glViewport(0, 0, width, height);
  matrixPerspective(projection, 45.0f, float(width) / float(height), 1.0f, 100.0f);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMultMatrixf(projection);
  // Leaves the model-view matrix selected, because the lessons' renderFrame calls load and change
  // the current matrix without choosing one.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

Image *lessonLoadImage(const char *path)
{
  Image *image = static_cast<Image *>(malloc(sizeof(Image)));
  if (!image) {
    puts("Error allocating space for image");
    return nullptr;
  }
  // On failure only the struct is freed here.
  if (!loadBmp(path, image)) {
    free(image);
    return nullptr;
  }
  return image;
}

void lessonUploadImage(const Image *image)
{
  // The loader packs rows without padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, image->width, image->height, 0, GL_RGB,
               GL_UNSIGNED_BYTE, image->data);
}

void lessonFreeImage(Image *image)
{
  free(image->data);
  free(image);
}

void lessonDepthSetup(float r, float g, float b, float a)
{
  glShadeModel(GL_SMOOTH);
  glClearColor(r, g, b, a);
  glClearDepthf(1.0f);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}
