/*
 * Decodes BMP, TGA and block-compressed texture files into malloc'd pixel buffers and uploads them
 * to OpenGL ES; an EGL error printer and a clock sit beside that. Each textureFrom function calls
 * its loader, then uploadLinear to create and bind a texture, then hands the pixels to GL and
 * frees them, so a GL context must be current. The loaders check the header and bound the size
 * with pixelBytes before they allocate. The two uncompressed loaders deliver the same layout:
 * RGB(A) byte order, bottom row first, no row padding. Unusable BMP and TGA files end the program,
 * while an unusable compressed file gives 0.
 */
#include "es11_loader.h"

#include <EGL/egl.h>
#include <GLES/glext.h>
#include <sys/time.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Assembles the value byte by byte, so the result depends neither on the host's byte order nor on
// the alignment of p. Bytes 0x18 0x00 give 24.
uint16_t le16(const unsigned char *p)
{
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t le32(const unsigned char *p)
{
  // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more shifted by
  // 24 would run into the sign bit.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Closes the file on every return path.
struct File {
  FILE *f;
  // A failed open leaves f null; callers test it before any read, and the destructor skips the
  // close.
  explicit File(const char *path) : f(fopen(path, "rb")) {}
  ~File()
  {
    if (f)
      fclose(f);
  }
  // A copy would hold the same FILE pointer, and the second destructor would close it again.
  File(const File &) = delete;
  File &operator=(const File &) = delete;
};

// Converts between BGR and RGB in place. With 4 bytes per pixel the alpha byte at index 3 is not
// touched, so one routine serves both depths.
void swapRedBlue(unsigned char *data, size_t pixels, size_t bytesPerPixel)
{
  for (size_t i = 0; i < pixels; i++) {
    unsigned char *p = data + i * bytesPerPixel;
    unsigned char t = p[0];
    p[0] = p[2];
    p[2] = t;
  }
}

// Swaps rows from the outside in, using one row of scratch memory; the middle row of an odd count
// stays put. The count must be at least 1, since rows - 1 would wrap for 0. The caller gets there
// only after pixelBytes has refused empty images.
void flipRows(unsigned char *data, size_t rows, size_t rowBytes)
{
  unsigned char *tmp = static_cast<unsigned char *>(malloc(rowBytes));
  if (!tmp)
    return;
  for (size_t top = 0, bottom = rows - 1; top < bottom; top++, bottom--) {
    memcpy(tmp, data + top * rowBytes, rowBytes);
    memcpy(data + top * rowBytes, data + bottom * rowBytes, rowBytes);
    memcpy(data + bottom * rowBytes, tmp, rowBytes);
  }
  free(tmp);
}

// Pixel buffers are handed to GL, whose sizes are ints: anything larger is refused.
bool pixelBytes(uint64_t width, uint64_t height, uint64_t bytesPerPixel, size_t *bytes)
{
  if (width == 0 || height == 0)
    return false;
  uint64_t total = width * height * bytesPerPixel;  // both below 2^31: no overflow in 64 bits
  // 30000 x 30000 pixels at 3 bytes make 2,700,000,000, above the 2,147,483,647 limit, so that
  // image is refused before anything is allocated.
  if (total > INT_MAX)
    return false;
  *bytes = static_cast<size_t>(total);
  return true;
}

constexpr size_t kBmpFileHeader = 14;
constexpr size_t kBmpInfoHeader = 40;

}  // namespace

// Reads the fixed header in one go, checks it field by field, then reads rows straight into their
// final place. The image fields are filled in only once everything has succeeded. The format field
// is never written here, so callers must not read it after this loader.
int loadBmp(const char *path, Image *image)
{
  image->data = nullptr;
  File file(path);
  if (!file.f) {
    printf("File Not Found : %s\n", path);
    return 0;
  }
  unsigned char h[kBmpFileHeader + kBmpInfoHeader];
  size_t got = fread(h, 1, sizeof(h), file.f);
  // A short read is reported by the first field it cuts off. Each limit is the end of a field:
  // width occupies bytes 18 to 21, so fewer than 22 bytes means it is incomplete.
  if (got < 22) {
    printf("Error reading width from %s.\n", path);
    return 0;
  }
  if (got < 26) {
    printf("Error reading height from %s.\n", path);
    return 0;
  }
  if (got < 28) {
    printf("Error reading planes from %s.\n", path);
    return 0;
  }
  if (got < 30) {
    printf("Error reading bpp from %s.\n", path);
    return 0;
  }
  unsigned planes = le16(h + 26), bpp = le16(h + 28);
  if (planes != 1) {
    printf("Planes from %s is not 1: %u\n", path, planes);
    return 0;
  }
  if (bpp != 24) {
    printf("Bpp from %s is not 24: %u\n", path, bpp);
    return 0;
  }
  // From here on the whole header is present, so the fields up to byte 33 can be read.
  if (got < sizeof(h)) {
    printf("Error reading header from %s.\n", path);
    return 0;
  }
  uint32_t offset = le32(h + 10), infoSize = le32(h + 14), compression = le32(h + 30);
  int32_t width = static_cast<int32_t>(le32(h + 18));
  int32_t height = static_cast<int32_t>(le32(h + 22));
  if (h[0] != 'B' || h[1] != 'M' || infoSize < kBmpInfoHeader) {
    printf("Not a Windows bitmap: %s\n", path);
    return 0;
  }
  if (compression != 0) {
    printf("Compression of %s is not supported: %u\n", path, compression);
    return 0;
  }
  // A negative height marks rows stored top row first; a negative width means nothing.
  bool topDown = height < 0;
  // Widened to 64 bits before the negation, because the lowest 32-bit value has no positive
  // counterpart in 32 bits.
  uint64_t rows = topDown ? uint64_t(-int64_t(height)) : uint64_t(height);
  size_t bytes;
  // The sign test must come first: a negative width converted to uint64_t would become huge and
  // the product in pixelBytes could wrap.
  if (width <= 0 || !pixelBytes(uint64_t(width), rows, 3, &bytes)) {
    printf("Bad image size in %s: %d x %d\n", path, width, height);
    return 0;
  }
  // Pixel data may not start inside the headers. With a 40-byte info header the smallest accepted
  // offset is 54.
  if (offset < kBmpFileHeader + infoSize) {
    printf("Bad pixel data offset in %s: %u\n", path, offset);
    return 0;
  }

  unsigned char *data = static_cast<unsigned char *>(malloc(bytes));
  if (!data) {
    puts("Error allocating memory for color-corrected image data");
    return 0;
  }
  // Rows are padded to a multiple of 4 bytes in the file; the image keeps them packed.
  size_t rowBytes = size_t(width) * 3;
  // The outer remainder turns 4 into 0 for rows that are already aligned. A width of 5 gives 15
  // bytes and 1 byte of padding; a width of 4 gives 12 bytes and none.
  long padding = static_cast<long>((4 - rowBytes % 4) % 4);
  bool ok = fseek(file.f, offset, SEEK_SET) == 0;
  for (uint64_t i = 0; ok && i < rows; i++) {
    // A file stored top row first fills the buffer from its last row backwards, so either kind
    // ends up bottom row first without a separate flip.
    uint64_t row = topDown ? rows - 1 - i : i;
    ok = fread(data + row * rowBytes, 1, rowBytes, file.f) == rowBytes;
    // Nothing is read after the last row, so its padding is not skipped.
    if (ok && padding && i + 1 < rows)
      ok = fseek(file.f, padding, SEEK_CUR) == 0;
  }
  if (!ok) {
    printf("Error reading image data from %s.\n", path);
    free(data);
    return 0;
  }
  // The file holds blue first, while the buffer is uploaded as GL_RGB.
  swapRedBlue(data, bytes / 3, 3);
  image->width = width;
  image->height = static_cast<int>(rows);
  image->data = data;
  return 1;
}

// Run-length packets: a header byte whose top bit marks a run of one repeated pixel, else a
// raw packet; the low 7 bits are the count minus one. Packets may cross rows but never the
// end of the image.
static bool decodeTgaRle(FILE *f, unsigned char *out, size_t pixels, size_t bpp)
{
  // Counts pixels already written and stays at or below pixels, which keeps the subtraction in the
  // count check from wrapping.
  size_t done = 0;
  unsigned char pixel[4];
  while (done < pixels) {
    int header = fgetc(f);
    if (header == EOF)
      return false;
    // 0x82 stands for a run of 3 pixels and needs one stored pixel; 0x02 stands for 3 pixels
    // stored one after another.
    size_t count = size_t(header & 0x7f) + 1;
    if (count > pixels - done)
      return false;
    if (header & 0x80) {
      // The caller passes a bpp of 3 or 4, which the 4-byte pixel buffer can hold.
      if (fread(pixel, 1, bpp, f) != bpp)
        return false;
      for (size_t i = 0; i < count; i++)
        memcpy(out + (done + i) * bpp, pixel, bpp);
    } else if (fread(out + done * bpp, 1, count * bpp, f) != count * bpp) {
      return false;
    }
    done += count;
  }
  return true;
}

// Reads the 18-byte header, steps over the optional blocks behind it, then decodes and normalises
// the pixels. The format field is set before the later checks, so it may have changed even when 0
// is returned; only data is a sign of success.
int loadTga(const char *path, Image *image)
{
  image->data = nullptr;
  File file(path);
  if (!file.f)
    return 0;
  unsigned char h[18];
  if (fread(h, 1, sizeof(h), file.f) != sizeof(h))
    return 0;
  unsigned idLength = h[0], colourMapType = h[1], type = h[2];
  unsigned colourMapLength = le16(h + 5), colourMapBits = h[7];
  int width = le16(h + 12), height = le16(h + 14), bits = h[16];
  bool topOrigin = h[17] & 0x20;
  printf("width=%d height=%d\n", width, height);
  switch (bits) {
  case 24: image->format = GL_RGB; break;
  case 32: image->format = GL_RGBA; break;
  case 16: image->format = GL_UNSIGNED_SHORT_5_6_5; break;
  default: return 0;
  }
  // The ID text and the colour map lie between header and pixels. Map entries are rounded up to
  // whole bytes: 256 entries of 24 bits add 768 bytes, and entries of 15 bits take 2 bytes each.
  long skip = idLength;
  if (colourMapType)
    skip += long(colourMapLength) * ((colourMapBits + 7) / 8);
  if (fseek(file.f, skip, SEEK_CUR) != 0)
    return 0;
  printf("bits=%d\n", bits);
  // Only true-colour images, plain (2) or run-length encoded (10), carry RGB(A) pixels.
  if ((type != 2 && type != 10) || (bits != 24 && bits != 32))
    return 0;
  size_t bpp = size_t(bits) / 8, bytes;
  if (!pixelBytes(width, height, bpp, &bytes))
    return 0;
  unsigned char *data = static_cast<unsigned char *>(malloc(bytes));
  if (!data)
    return 0;
  // Both branches must fill the buffer completely; a truncated file fails and the buffer is
  // released.
  bool ok = type == 10 ? decodeTgaRle(file.f, data, bytes / bpp, bpp)
                       : fread(data, 1, bytes, file.f) == bytes;
  if (!ok) {
    free(data);
    return 0;
  }
  swapRedBlue(data, bytes / bpp, bpp);
  // Images are handed on bottom row first, as GL expects them.
  if (topOrigin)
    flipRows(data, size_t(height), size_t(width) * bpp);
  image->width = width;
  image->height = height;
  image->data = data;
  return 1;
}

// Picks the GL format from the tag and flags, computes the size from the dimensions and reads that
// many bytes at the stored offset. The four outputs are written before the data is read, so they
// count only when the result is not null.
unsigned char *loadCompressedTexture(const char *path, int *width, int *height,
                                     int *internalFormat, int *size)
{
  File file(path);
  if (!file.f) {
    printf("Error loading file: %s \n", path);
    return nullptr;
  }
  unsigned char h[20];
  if (fread(h, 1, sizeof(h), file.f) != sizeof(h)) {
    printf("Error loading file : %s \n", path);
    return nullptr;
  }
  uint32_t tag = le32(h), w = le32(h + 4), ht = le32(h + 8), flags = le32(h + 12);
  uint32_t offset = le32(h + 16);
  bool alpha = flags & 2, interpolated = flags & 0x10;
  int format;
  switch (tag) {
  case 0x31495441: format = GL_3DC_X_AMD; break;
  case 0x32495441: format = GL_3DC_XY_AMD; break;
  case 0xCCC40002:
    format = !alpha ? GL_ATC_RGB_AMD
                    : interpolated ? GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD
                                   : GL_ATC_RGBA_EXPLICIT_ALPHA_AMD;
    break;
  case 0xEC000001:
    if (alpha) {
      puts("Unsupported texture format");
      return nullptr;
    }
    format = GL_ETC1_RGB8_OES;
    break;
  default: puts("Unsupported texture format"); return nullptr;
  }
  size_t bytes;
  // Dimensions are rounded up to whole 4 x 4 blocks. A 5 x 5 texture takes 2 x 2 blocks, which is
  // 32 bytes at 8 per block or 64 at 16. The INT_MAX tests also keep the later casts to int in
  // range.
  if (w > INT_MAX || ht > INT_MAX ||
      !pixelBytes((uint64_t(w) + 3) / 4, (uint64_t(ht) + 3) / 4, alpha ? 16 : 8, &bytes)) {
    printf("Bad texture size in %s: %u x %u\n", path, w, ht);
    return nullptr;
  }
  *width = static_cast<int>(w);
  *height = static_cast<int>(ht);
  *internalFormat = format;
  *size = static_cast<int>(bytes);
  unsigned char *data = static_cast<unsigned char *>(malloc(bytes));
  if (!data) {
    printf("Error loading file : %s \n", path);
    return nullptr;
  }
  if (fseek(file.f, offset, SEEK_SET) != 0 || fread(data, 1, bytes, file.f) != bytes) {
    printf("Error loading file : %s \n", path);
    free(data);
    return nullptr;
  }
  return data;
}

int printEglError(int exitOnError)
{
  // eglGetError resets the stored error, so the code is fetched once and kept.
  EGLint code = eglGetError();
  if (code == EGL_SUCCESS)
    return 1;
  static const char *const names[] = {
      "EGL Fail = EGL_NOT_INITIALIZED (0x%x) \n",
      "EGL Fail = EGL_BAD_ACCESS (0x%x) \n",
      "EGL Fail = EGL_BAD_ALLOC (0x%x) \n",
      "EGL Fail = EGL_BAD_ATTRIBUTE(0x%x) \n",
      "EGL Fail = EGL_BAD_CONFIG (0x%x) \n",
      "EGL Fail = EGL_BAD_CONTEXT (0x%x) \n",
      "EGL Fail = EGL_BAD_CURRENT_SURFACE (0x%x) \n",
      "EGL Fail = EGL_BAD_DISPLAY (0x%x) \n",
      "EGL Fail = EGL_BAD_MATCH (0x%x) \n",
      "EGL Fail = EGL_BAD_NATIVE_PIXMAP (0x%x) \n",
      "EGL Fail = EGL_BAD_NATIVE_WINDOW (0x%x) \n",
      "EGL Fail = EGL_BAD_PARAMETER (0x%x) \n",
      "EGL Fail = EGL_BAD_SURFACE (0x%x) \n",
      "EGL Fail = EGL_CONTEXT_LOST (0x%x) \n",
  };
  const char *line = "EGL Fail = 0x%x \n";
  // The table relies on the EGL codes being consecutive and must keep their order: EGL_BAD_ALLOC
  // is 0x3003, EGL_NOT_INITIALIZED 0x3001, so index 2 is used. Codes outside the range get the
  // generic line.
  if (code >= EGL_NOT_INITIALIZED && code <= EGL_CONTEXT_LOST)
    line = names[code - EGL_NOT_INITIALIZED];
  printf(line, static_cast<unsigned>(code));
  if (exitOnError)
    exit(1);
  return 0;
}

// Leaves the new texture bound, and the upload that follows in each caller depends on that. The
// minifying filter must be set because GL's default expects mipmaps, and only level 0 is uploaded.
static void uploadLinear(GLuint *texture)
{
  glGenTextures(1, texture);
  glBindTexture(GL_TEXTURE_2D, *texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

int textureFromBmp(const char *path, GLuint *texture)
{
  Image *image = static_cast<Image *>(malloc(sizeof(Image)));
  if (!image) {
    puts("Error allocating space for image");
    exit(1);
  }
  if (!loadBmp(path, image)) {
    free(image);
    exit(1);
  }
  uploadLinear(texture);
  // The loader packs rows without padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // GL_RGB is spelled out because loadBmp does not set the image's format. GL copies the pixels
  // during the call, so they can be freed right after it.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, image->width, image->height, 0, GL_RGB,
               GL_UNSIGNED_BYTE, image->data);
  free(image->data);
  free(image);
  return 1;
}

int textureFromTga(const char *path, GLuint *texture)
{
  Image *image = static_cast<Image *>(malloc(sizeof(Image)));
  if (!image) {
    puts("Error allocating space for image");
    exit(1);
  }
  if (!loadTga(path, image)) {
    puts("Error loading TGA");
    free(image);
    exit(1);
  }
  uploadLinear(texture);
  // With GL's default alignment of 4, a packed 15-byte row of a 5-pixel RGB image would be read as
  // 16 bytes and the picture would shear. The setting stays in force for later uploads.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, image->format, image->width, image->height, 0, image->format,
               GL_UNSIGNED_BYTE, image->data);
  free(image->data);
  free(image);
  return 1;
}

// The only uploader that reports failure to its caller; no texture name is generated in that case
// and *texture keeps its value.
int textureFromCompressed(const char *path, GLuint *texture)
{
  int width, height, format, size;
  unsigned char *data = loadCompressedTexture(path, &width, &height, &format, &size);
  if (!data) {
    fputs("Error loading texture! ", stdout);
    return 0;
  }
  printf("Texture [%s] succesully read (%d x %d , %d) \n", path, width, height, size);
  uploadLinear(texture);
  glCompressedTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, size, data);
  free(data);
  return 1;
}

int timeMilliseconds()
{
  timeval tv;
  if (gettimeofday(&tv, nullptr) != 0)
    return 0;
  // The sum is formed in 64 bits and then cut to 32, so the value wraps about every 49.7 days and
  // can be negative as an int. Intervals are best taken by unsigned subtraction.
  uint32_t ms = uint32_t(uint64_t(tv.tv_sec) * 1000u + uint64_t(tv.tv_usec) / 1000u);
  return static_cast<int>(ms);
}
