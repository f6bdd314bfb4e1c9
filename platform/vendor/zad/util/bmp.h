// Bitmap files: parsing into a pixel array of one of our formats, and writing.
#pragma once

#include <zad/zad_internal.h>
#include <zad/zad_util.h>

#include <string>
#include <vector>

namespace zad::bmp {

struct Image {
    uint32_t width = 0, height = 0;
    const FormatInfo *fmt = nullptr;  // INDEX8, an RGB format, or A8R8G8B8 after conversion
    std::vector<uint8_t> pixels;      // top-down rows of width * bpp / 8 bytes
    uint32_t palette[256] = {};
    ZadBitmapInfo info{};             // the file's header, for ZadLoadDIBitmap
    std::vector<uint8_t> raw;         // the file's pixel array as stored
};

// False for anything that is not a bitmap we read (the reason goes to *why).
bool read(const char *path, Image &out, std::string *why = nullptr);
bool read_memory(const uint8_t *data, size_t size, Image &out, std::string *why = nullptr);
// 24 bpp BI_RGB from ARGB8 rows (top-down, width words each).
bool write_rgb24(const char *path, uint32_t width, uint32_t height, const uint32_t *argb);

} // namespace zad::bmp
