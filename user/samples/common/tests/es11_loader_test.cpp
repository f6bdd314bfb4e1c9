// The BMP, TGA and compressed-texture loaders on crafted files, good and bad, and the error
// and exit paths of the texture uploaders and the EGL error printer.
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "es11_loader.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low bytes of v least significant first, the byte order of the BMP and TGA fields;
// put(b, 0x0102, 2) appends 02 and then 01.
void put(Bytes &b, uint32_t v, int bytes)
{
  for (int i = 0; i < bytes; i++)
    b.push_back(uint8_t(v >> (8 * i)));
}

// Gives each test a directory of its own, made before the test body and removed after it, so files
// of the same name in different tests don't meet.
class LoaderTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // mkdtemp replaces the six X characters in place, so the template has to be a writable array
    // and dir_ is copied from it only afterwards.
    char tmpl[] = "/tmp/es11_loader_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  std::string write(const std::string &name, const Bytes &bytes)
  {
    std::string path = dir_ + "/" + name;
    // The stream is a temporary that dies at the end of this statement, which flushes and closes
    // the file before a loader opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }

  std::string dir_;
};

// The defaults describe a valid 3 x 2 bitmap, so a test case names only the field it wants to
// change and any refusal can be traced to that field.
struct BmpFields {
  int32_t width = 3, height = 2;
  uint16_t planes = 1, bpp = 24;
  // The offset 54 is the 14-byte file header plus the 40-byte info header, which puts the pixels
  // directly after both.
  uint32_t offset = 54, compression = 0, infoSize = 40;
  const char *magic = "BM";
};

// Pixel (x, y) of the test picture, in file order B, G, R; y counts rows from the bottom.
uint8_t channel(int x, int y, int c)
{
  // For the small pictures used here every x, y and c gives a different value, so a swapped
  // channel, row or column shows up in a comparison. Pixel (2, 1) has blue 16 + 8 + 0 + 1 = 25.
  return uint8_t(16 * y + 4 * x + c + 1);
}

// A 24-bit bitmap whose rows are padded to 4 bytes; rows go bottom-up unless the height is
// negative. gap bytes sit between header and pixels.
Bytes bmp(const BmpFields &f, size_t gap = 0)
{
  Bytes b;
  b.push_back(uint8_t(f.magic[0]));
  b.push_back(uint8_t(f.magic[1]));
  int rows = f.height < 0 ? -f.height : f.height;
  // Rounds a row up to a multiple of 4: width 3 gives 9 + 3 = 12, and width 4 gives 15 with the
  // low two bits cleared, again 12. A negative width counts as 0.
  size_t stride = (size_t(f.width > 0 ? f.width : 0) * 3 + 3) & ~size_t(3);
  put(b, uint32_t(54 + gap + stride * rows), 4);
  put(b, 0, 4);
  // The offset is written as given and not derived from gap, so a case that moves the pixels has
  // to set both, and a refusal case can make the header disagree with the contents.
  put(b, f.offset, 4);
  put(b, f.infoSize, 4);
  // The cast keeps the bit pattern of a negative number: -3 is stored as 0xfffffffd and reads back
  // as -3 in a signed field.
  put(b, uint32_t(f.width), 4);
  put(b, uint32_t(f.height), 4);
  put(b, f.planes, 2);
  put(b, f.bpp, 2);
  put(b, f.compression, 4);
  put(b, uint32_t(stride * rows), 4);
  put(b, 0, 16);
  // The filler value does not occur in the test pictures, so a loader that ignored the data offset
  // would produce visibly wrong pixels.
  b.insert(b.end(), gap, 0xee);
  // Pictures of 100 or more pixels either way get a header without pixels. The 40000 x 20000 case
  // would otherwise build 2.4 GB of data only to have the header refused.
  if (f.width > 0 && f.width < 100 && rows < 100)
    for (int i = 0; i < rows; i++) {
      // With a negative height the first row in the file is the top one: for height -2, i = 0
      // writes y = 1 and i = 1 writes y = 0. The picture itself stays the same.
      int y = f.height < 0 ? rows - 1 - i : i;
      size_t start = b.size();
      for (int x = 0; x < f.width; x++)
        for (int c = 0; c < 3; c++)
          b.push_back(channel(x, y, c));
      while (b.size() - start < stride)
        b.push_back(0xaa);  // padding, never part of the image
    }
  return b;
}

// Expected image bytes: RGB, rows bottom-up, no padding.
Bytes expectedPixels(int width, int height)
{
  // Channel indices 2, 1, 0 turn the file's blue, green, red into red, green, blue: pixel (0, 0)
  // is stored as 1, 2, 3 and expected as 3, 2, 1.
  Bytes e;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
      for (int c : {2, 1, 0})
        e.push_back(channel(x, y, c));
  return e;
}

// Copies the pixels out and leaves image.data to the caller, who still has to free it. The buffer
// must hold width x height x bytesPerPixel bytes, so call this only after a successful load.
Bytes pixelsOf(const Image &image, int bytesPerPixel)
{
  return Bytes(image.data, image.data + size_t(image.width) * image.height * bytesPerPixel);
}

TEST_F(LoaderTest, BmpReadsPaddedRowsAndBothRowOrders)
{
  // All cases draw the same kind of picture, so the expected pixels depend on the size alone and
  // not on row order or gap. In the third case offset 60 is the usual 54 plus the gap of 6.
  const struct {
    const char *what;
    BmpFields fields;
    size_t gap;
  } cases[] = {
      {"bottom-up, 9-byte rows padded to 12", {}, 0},
      {"top-down (negative height)", {.height = -2}, 0},
      {"pixels after a gap named by the data offset", {.offset = 60}, 6},
      {"rows already multiple of 4", {.width = 4, .height = 3}, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = write("a.bmp", bmp(c.fields, c.gap));
    Image image{};
    testing::internal::CaptureStdout();
    // This has to be fatal, because the checks below read through image.data.
    ASSERT_EQ(loadBmp(path.c_str(), &image), 1);
    // A successful load prints nothing, unlike the TGA loader, which reports size and depth.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    int rows = c.fields.height < 0 ? -c.fields.height : c.fields.height;
    EXPECT_EQ(image.width, c.fields.width);
    EXPECT_EQ(image.height, rows);
    EXPECT_EQ(pixelsOf(image, 3), expectedPixels(c.fields.width, rows));
    free(image.data);
  }
}

TEST_F(LoaderTest, BmpRefusesBadFiles)
{
  // The good file has 54 + 2 x 12 = 78 bytes, and the cuts below are positions in it: width starts
  // at byte 18, height at 22, planes at 26 and bpp at 28. Cutting 13 bytes from the end removes
  // the second row and one padding byte of the first.
  Bytes good = bmp({});
  // The size cases sit on both sides of a 32-bit boundary: 40000 x 20000 x 3 is 2400000000, which
  // fits in an unsigned 32-bit number but not in a signed one, while the larger case fits in
  // neither.
  const struct {
    const char *what;
    Bytes file;
    std::string message;  // %s is the path
  } cases[] = {
      {"empty", {}, "Error reading width from %s.\n"},
      {"cut in the width", Bytes(good.begin(), good.begin() + 20), "Error reading width from %s.\n"},
      {"cut in the height", Bytes(good.begin(), good.begin() + 24), "Error reading height from %s.\n"},
      {"cut in the planes", Bytes(good.begin(), good.begin() + 27), "Error reading planes from %s.\n"},
      {"cut in the bpp", Bytes(good.begin(), good.begin() + 29), "Error reading bpp from %s.\n"},
      {"cut in the header", Bytes(good.begin(), good.begin() + 40), "Error reading header from %s.\n"},
      {"two planes", bmp({.planes = 2}), "Planes from %s is not 1: 2\n"},
      {"32 bits", bmp({.bpp = 32}), "Bpp from %s is not 24: 32\n"},
      {"8 bits", bmp({.bpp = 8}), "Bpp from %s is not 24: 8\n"},
      {"not a bitmap", bmp({.magic = "PK"}), "Not a Windows bitmap: %s\n"},
      {"old 12-byte header", bmp({.infoSize = 12}), "Not a Windows bitmap: %s\n"},
      {"compressed", bmp({.compression = 1}), "Compression of %s is not supported: 1\n"},
      {"negative width", bmp({.width = -3}), "Bad image size in %s: -3 x 2\n"},
      {"zero width", bmp({.width = 0}), "Bad image size in %s: 0 x 2\n"},
      {"zero height", bmp({.height = 0}), "Bad image size in %s: 3 x 0\n"},
      {"most negative height", bmp({.height = INT32_MIN}), "Bad image size in %s: 3 x -2147483648\n"},
      {"w x h x 3 overflows", bmp({.width = 0x7fffffff, .height = 0x7fffffff}),
       "Bad image size in %s: 2147483647 x 2147483647\n"},
      {"w x h x 3 above 2 GiB", bmp({.width = 40000, .height = 20000}),
       "Bad image size in %s: 40000 x 20000\n"},
      {"offset inside the header", bmp({.offset = 20}), "Bad pixel data offset in %s: 20\n"},
      {"offset past the end", bmp({.offset = 4096}), "Error reading image data from %s.\n"},
      {"pixels cut short", Bytes(good.begin(), good.end() - 13), "Error reading image data from %s.\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = write("bad.bmp", c.file);
    Image image{};
    // A non-null marker that is never dereferenced: the null check below passes only if the loader
    // itself clears the pointer when it refuses a file.
    image.data = reinterpret_cast<unsigned char *>(1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(loadBmp(path.c_str(), &image), 0);
    std::string message = c.message;
    // Every message in this table contains %s. One without it would make find return npos and
    // replace throw, so a new message needs the placeholder or a check first.
    message.replace(message.find("%s"), 2, path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), message);
    EXPECT_EQ(image.data, nullptr);
  }
}

TEST_F(LoaderTest, BmpMissingFile)
{
  Image image{};
  testing::internal::CaptureStdout();
  EXPECT_EQ(loadBmp("/nonexistent/x.bmp", &image), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "File Not Found : /nonexistent/x.bmp\n");
}

// The defaults describe an uncompressed 24-bit true-colour image stored bottom row first. Type 10
// selects run-length packets, and descriptor bit 0x20 says that the top row comes first.
struct TgaFields {
  uint8_t type = 2, bits = 24, descriptor = 0;
  uint16_t width = 3, height = 2;
  std::string id;
  uint16_t colourMapLength = 0;
};

// Builds the 18-byte header followed by the identifier and the colour map, so the caller can
// append pixels or packets directly.
Bytes tgaHeader(const TgaFields &f)
{
  Bytes b;
  // The identifier length is a single byte, so an id may have at most 255 characters.
  b.push_back(uint8_t(f.id.size()));
  b.push_back(f.colourMapLength ? 1 : 0);
  b.push_back(f.type);
  put(b, 0, 2);
  put(b, f.colourMapLength, 2);
  // 24 bits per entry must match the three bytes per entry appended at the end; a loader uses both
  // numbers to find the pixels.
  b.push_back(f.colourMapLength ? 24 : 0);
  put(b, 0, 4);
  put(b, f.width, 2);
  put(b, f.height, 2);
  b.push_back(f.bits);
  b.push_back(f.descriptor);
  // The identifier comes before the colour map. With "hello" and four entries the pixels start at
  // 18 + 5 + 12 = 35.
  b.insert(b.end(), f.id.begin(), f.id.end());
  b.insert(b.end(), size_t(f.colourMapLength) * 3, 0x55);
  return b;
}

// Pixels in file order (BGR or BGRA), rows bottom-up, or top-down when topFirst.
Bytes tgaPixels(int width, int height, int bpp, bool topFirst)
{
  Bytes b;
  for (int i = 0; i < height; i++) {
    // Mirrors the row number when the top row is stored first, so both orders describe the same
    // upright picture.
    int y = topFirst ? height - 1 - i : i;
    for (int x = 0; x < width; x++)
      for (int c = 0; c < bpp; c++)
        b.push_back(channel(x, y, c));
  }
  return b;
}

Bytes expectedTga(int width, int height, int bpp)
{
  Bytes e;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      // Only blue and red change places, and alpha stays last: the 32-bit pixel (0, 0) is stored
      // as 1, 2, 3, 4 and expected as 3, 2, 1, 4.
      e.push_back(channel(x, y, 2));
      e.push_back(channel(x, y, 1));
      e.push_back(channel(x, y, 0));
      if (bpp == 4)
        e.push_back(channel(x, y, 3));
    }
  return e;
}

TEST_F(LoaderTest, TgaTrueColourImages)
{
  const struct {
    const char *what;
    TgaFields fields;
    int format;
  } cases[] = {
      {"24 bits", {}, GL_RGB},
      {"32 bits", {.bits = 32}, GL_RGBA},
      {"top-left origin", {.descriptor = 0x20}, GL_RGB},
      {"identifier and colour map skipped", {.id = "hello", .colourMapLength = 4}, GL_RGB},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    int bpp = c.fields.bits / 8;
    Bytes file = tgaHeader(c.fields);
    // The descriptor bit in the header also controls the row order of the pixels, so the two agree
    // and the expected image is bottom-up in every case.
    Bytes px = tgaPixels(3, 2, bpp, c.fields.descriptor & 0x20);
    file.insert(file.end(), px.begin(), px.end());
    std::string path = write("a.tga", file);
    Image image{};
    testing::internal::CaptureStdout();
    ASSERT_EQ(loadTga(path.c_str(), &image), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "width=3 height=2\nbits=" + std::to_string(c.fields.bits) + "\n");
    EXPECT_EQ(image.format, c.format);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(pixelsOf(image, bpp), expectedTga(3, 2, bpp));
    free(image.data);
  }
}

TEST_F(LoaderTest, TgaRunLengthImagesAreDecoded)
{
  // 3 x 2, 24 bits: a run of 4 equal pixels (crossing the row end), then 2 raw pixels.
  Bytes file = tgaHeader({.type = 10});
  // The top bit marks a run and the low seven bits hold the count minus one, so 0x83 repeats the
  // next pixel 4 times: all of the first row and one pixel of the second.
  file.push_back(0x80 | 3);
  file.insert(file.end(), {1, 2, 3});
  // Without the top bit the packet is raw: 1 means two pixels, which follow as six bytes.
  file.push_back(1);
  file.insert(file.end(), {4, 5, 6, 7, 8, 9});
  std::string path = write("rle.tga", file);
  Image image{};
  testing::internal::CaptureStdout();
  ASSERT_EQ(loadTga(path.c_str(), &image), 1);
  // Fetching the text ends the capture, which must happen before the next one starts; the text
  // itself is not checked here.
  testing::internal::GetCapturedStdout();
  ASSERT_NE(image.data, nullptr);
  EXPECT_EQ(pixelsOf(image, 3), (Bytes{3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1, 6, 5, 4, 9, 8, 7}));
  free(image.data);

  // A packet that runs past the last pixel, and a file that ends inside a packet.
  Bytes overrun = tgaHeader({.type = 10});
  // 0x86 asks for 7 pixels where the image has room for 6.
  overrun.push_back(0x80 | 6);
  overrun.insert(overrun.end(), {1, 2, 3});
  // Leaves four of the six raw bytes, so the file ends after the first byte of the last pixel.
  Bytes truncated(file.begin(), file.end() - 2);
  for (const Bytes &bad : {overrun, truncated}) {
    std::string p = write("bad.tga", bad);
    testing::internal::CaptureStdout();
    EXPECT_EQ(loadTga(p.c_str(), &image), 0);
    testing::internal::GetCapturedStdout();
    // image still holds the pointer freed above when the first bad file is loaded, so this also
    // shows that a failed load does not leave an old pointer behind.
    EXPECT_EQ(image.data, nullptr);
  }
}

TEST_F(LoaderTest, TgaRefusesWhatItCannotRead)
{
  Bytes px = tgaPixels(3, 2, 3, false);
  // Appends the same 18 pixel bytes whatever the header claims. The 16-bit case needs only 3 x 2 x
  // 2 = 12 of them, so its refusal must come from the header and not from missing data.
  auto with = [&](const TgaFields &f, bool pixels = true) {
    Bytes b = tgaHeader(f);
    if (pixels)
      b.insert(b.end(), px.begin(), px.end());
    return b;
  };
  const Bytes good = with({});
  // The last case is ten bytes in all, fewer than the 18 of a header, while the one before it
  // lacks a single pixel byte.
  const struct {
    const char *what;
    Bytes file;
  } cases[] = {
      {"16 bits", with({.bits = 16})},
      {"8 bits", with({.bits = 8})},
      {"grey image type", with({.type = 3})},
      {"colour-mapped type", with({.type = 1})},
      {"zero width", with({.width = 0})},
      {"pixels cut short", Bytes(good.begin(), good.end() - 1)},
      {"header cut short", Bytes(px.begin(), px.begin() + 10)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = write("bad.tga", c.file);
    Image image{};
    testing::internal::CaptureStdout();
    EXPECT_EQ(loadTga(path.c_str(), &image), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(image.data, nullptr);
  }
  Image image{};
  EXPECT_EQ(loadTga("/nonexistent.tga", &image), 0);
}

// Five little-endian 32-bit fields, zeros up to offset, then dataBytes of data. The offset must be
// at least 20, since the resize would otherwise cut into the fields just written.
Bytes compressed(uint32_t tag, uint32_t width, uint32_t height, uint32_t flags, uint32_t offset,
                 size_t dataBytes)
{
  Bytes b;
  put(b, tag, 4);
  put(b, width, 4);
  put(b, height, 4);
  put(b, flags, 4);
  put(b, offset, 4);
  b.resize(offset, 0);
  // Byte i holds 7 x i modulo 256, so the second data byte is 7 and differs from the zero filler
  // before it.
  for (size_t i = 0; i < dataBytes; i++)
    b.push_back(uint8_t(i * 7));
  return b;
}

TEST_F(LoaderTest, CompressedTextureFormatsAndSizes)
{
  // The tag alone does not decide the format: 0xCCC40002 appears three times and gives a different
  // format for flags 0, 2 and 0x12. The block size follows the format, 8 or 16 bytes.
  const struct {
    uint32_t tag, flags;
    int format, blockBytes;
  } cases[] = {
      {0x31495441, 0, 0x87F9, 8},    {0x32495441, 2, 0x87FA, 16},  {0xCCC40002, 0, 0x8C92, 8},
      {0xCCC40002, 0x12, 0x87EE, 16}, {0xCCC40002, 2, 0x8C93, 16}, {0xEC000001, 0x10, 0x8D64, 8},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.format);
    // 10 x 5 pixels: 3 x 2 blocks.
    size_t size = size_t(c.blockBytes) * 6;
    std::string path = write("t.bin", compressed(c.tag, 10, 5, c.flags, 32, size));
    int width = 0, height = 0, format = 0, bytes = 0;
    unsigned char *data = loadCompressedTexture(path.c_str(), &width, &height, &format, &bytes);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(width, 10);
    EXPECT_EQ(height, 5);
    EXPECT_EQ(format, c.format);
    EXPECT_EQ(bytes, int(size));
    EXPECT_EQ(data[1], 7);  // read from the data offset, not from byte 20
    free(data);
  }
}

TEST_F(LoaderTest, CompressedTextureRefusals)
{
  // In the short-data case 8 x 8 pixels are four blocks of 8 bytes, one more than the 31 supplied.
  // In the overflow case, adding 3 to 0xfffffffe to round up to blocks would wrap to 1 in 32 bits
  // and make a huge texture look tiny.
  const struct {
    const char *what;
    Bytes file;
    std::string message;
  } cases[] = {
      {"unknown tag", compressed(0x12345678, 4, 4, 0, 20, 8), "Unsupported texture format\n"},
      {"ETC1 with alpha", compressed(0xEC000001, 4, 4, 2, 20, 16), "Unsupported texture format\n"},
      {"short header", Bytes(10, 0), "Error loading file : %s \n"},
      {"short data", compressed(0xEC000001, 8, 8, 0, 20, 31), "Error loading file : %s \n"},
      {"size overflows", compressed(0xEC000001, 0xfffffffe, 0xfffffffe, 0, 20, 0),
       "Bad texture size in %s: 4294967294 x 4294967294\n"},
      {"zero size", compressed(0xEC000001, 0, 4, 0, 20, 0), "Bad texture size in %s: 0 x 4\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = write("bad.bin", c.file);
    // Left unset on purpose of the check: after a refusal only the null result and the message are
    // examined, not these values.
    int width, height, format, size;
    testing::internal::CaptureStdout();
    EXPECT_EQ(loadCompressedTexture(path.c_str(), &width, &height, &format, &size), nullptr);
    std::string message = c.message;
    // The unsupported-format message names no file, so the path is filled in only where a
    // placeholder exists.
    if (size_t at = message.find("%s"); at != std::string::npos)
      message.replace(at, 2, path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), message);
  }
  int w, h, f, s;
  testing::internal::CaptureStdout();
  EXPECT_EQ(loadCompressedTexture("/nonexistent.bin", &w, &h, &f, &s), nullptr);
  // The wording differs from the short-file message, which has a space before the colon, so the
  // exact text tells a failed open from a failed read.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error loading file: /nonexistent.bin \n");
}

TEST(TextureUploaders, UnusableFilesEndTheProgramWithStatusOne)
{
  GLuint texture;
  // The statement runs in a child process, so the exit ends that child and not the test program.
  // The empty pattern accepts any error output.
  EXPECT_EXIT(textureFromBmp("/nonexistent.bmp", &texture), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(textureFromTga("/nonexistent.tga", &texture), ::testing::ExitedWithCode(1), "");
  testing::internal::CaptureStdout();
  // This uploader returns 0 instead of exiting, so it can be called directly; the captured text is
  // the loader's line followed by the uploader's own.
  EXPECT_EQ(textureFromCompressed("/nonexistent.bin", &texture), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error loading file: /nonexistent.bin \nError loading texture! ");
}

TEST(PrintEglError, ReportsTheLastError)
{
  // eglGetError returns the last error and resets it, so the next call reports success whatever
  // earlier EGL calls left behind.
  eglGetError();  // clear
  EXPECT_EQ(printEglError(0), 1);

  // Initialising no display is a dependable way to raise a known error, EGL_BAD_DISPLAY, without
  // needing a display.
  EXPECT_EQ(eglInitialize(EGL_NO_DISPLAY, nullptr, nullptr), EGL_FALSE);
  testing::internal::CaptureStdout();
  // With argument 0 an error is printed and reported as 0; the non-zero argument below ends the
  // process instead.
  EXPECT_EQ(printEglError(0), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "EGL Fail = EGL_BAD_DISPLAY (0x3008) \n");

  // The error is raised again inside the statement, so that it is pending in the child process
  // that is expected to exit.
  EXPECT_EXIT(
      {
        eglInitialize(EGL_NO_DISPLAY, nullptr, nullptr);
        printEglError(1);
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
