// Pieces shared by the ES 1.1 lesson programs.
#pragma once

#include <GLES/gl.h>

#include "es11_loader.h"

// Viewport over the whole surface; 45 degree perspective with near 1 and far 100.
void resize(int width, int height);
// A 24-bit BMP from the working directory, or null (with the loader's message).
Image *lessonLoadImage(const char *path);
// Level 0 of the bound 2D texture from the image, as RGB bytes.
void lessonUploadImage(const Image *image);
void lessonFreeImage(Image *image);
// The common state of the lessons' set-up: smooth shading, clear colour, clear depth 1, depth
// test with GL_LEQUAL, nicest perspective correction.
void lessonDepthSetup(float r, float g, float b, float a);
