// Asset loaders of the ES 1.1 lessons: 24-bit BMP, TGA and block-compressed texture files,
// their texture uploaders, the EGL error printer and a millisecond clock.
#pragma once

#include <GLES/gl.h>

// Allocated by the caller (malloc); data is allocated by the loader (malloc) and belongs to
// the caller once a loader succeeds. Rows are stored bottom row first, tightly packed.
struct Image {
  int width;
  int height;
  unsigned char *data;
  int format;  // GL pixel format, set by loadTga only
};

// 1 on success, 0 on failure (with a message); on failure data is null.
int loadBmp(const char *path, Image *image);
int loadTga(const char *path, Image *image);
// The pixel data of one compressed level (caller frees), or null.
unsigned char *loadCompressedTexture(const char *path, int *width, int *height,
                                     int *internalFormat, int *size);

// 1 when eglGetError reports success; else prints the error and returns 0, or exits with 1
// when exitOnError is non-zero.
int printEglError(int exitOnError);

// Upload a file as a new linearly filtered texture. The BMP and TGA forms end the program with
// status 1 when the file cannot be used; the compressed form returns 0.
int textureFromBmp(const char *path, GLuint *texture);
int textureFromTga(const char *path, GLuint *texture);
int textureFromCompressed(const char *path, GLuint *texture);

// Milliseconds of the wall clock, wrapping at 32 bits; 0 when the clock cannot be read.
int timeMilliseconds();
