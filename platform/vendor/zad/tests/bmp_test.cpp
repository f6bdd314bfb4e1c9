// Bitmap files: every variant the reader takes, and write/read round trips.
#include <gtest/gtest.h>

#include <zad/zad_internal.h>
#include <zad/zad_testing.h>
#include <zad/zad_util.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace zad;

namespace {

// Checks the bitmap reader against files assembled byte by byte, and the writer by loading back
// what it wrote. A shape describes one file; build() turns it into headers, masks, palette and
// padded rows, and write() puts the bytes at a temporary path for the loaders. Because build()
// shares no code with the library's writer, the reading tests do not rely on that writer being
// right. Each test releases the surfaces and buffers it gets, and the test of refused files ends
// by asking for an empty ledger.
struct BmpShape {
    int32_t width, height;      // negative height: top-down
    uint16_t bpp;
    uint32_t compression;       // 0 BI_RGB, 3 BI_BITFIELDS
    uint32_t infoSize;          // 40, 56, 108
    std::vector<uint32_t> masks; // r, g, b[, a]
    std::vector<uint32_t> palette; // BGRX words
    // pixel (x, y) as stored (palette index or raw word), y counted from the top row
    uint32_t (*pixel)(int x, int y);
};

// Appends v in little-endian order: 0x0102 in two bytes becomes 02 01. Bytes past the fourth are
// zero, which lets one call fill an eight-byte gap and avoids shifting a 32-bit value by 32 or
// more.
void put(std::vector<uint8_t> &b, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b.push_back(i < 4 ? uint8_t(v >> (8 * i)) : 0);
}

std::vector<uint8_t> build(const BmpShape &s)
{
    uint32_t h = uint32_t(std::abs(s.height)), w = uint32_t(s.width);
    // Rows are padded to 4 bytes: 19 pixels at 1 bpp take 4 bytes, and 3 pixels at 24 bpp take 12
    // rather than 9.
    uint32_t row = (w * s.bpp + 31) / 32 * 4;
    // A 40-byte header has no room for masks, so they follow it; the longer headers hold them
    // inside.
    bool masksAfter = s.compression == 3 && s.infoSize == 40;
    // Pixels start after the 14-byte file header and everything else. The 565 case gives 14 + 40 +
    // 12 = 66.
    uint32_t off = 14 + s.infoSize + (masksAfter ? 4 * uint32_t(s.masks.size()) : 0) +
                   4 * uint32_t(s.palette.size());
    std::vector<uint8_t> b = {'B', 'M'};
    put(b, off + row * h, 4);
    put(b, 0, 4);
    put(b, off, 4);
    put(b, s.infoSize, 4);
    put(b, uint32_t(s.width), 4);
    // A negative height is stored as its two's complement, which marks the file as top-down.
    put(b, uint32_t(s.height), 4);
    put(b, 1, 2);
    put(b, s.bpp, 2);
    put(b, s.compression, 4);
    put(b, row * h, 4);
    put(b, 0, 8);
    put(b, uint32_t(s.palette.size()), 4);
    put(b, 0, 4);
    // Exactly 54 bytes are written by now, so the four masks land right behind the first 40 bytes
    // of the info header. A missing alpha mask becomes 0, and the resize zeroes whatever remains
    // of a 108-byte header.
    if (s.infoSize > 40) {
        for (size_t i = 0; i < 4; ++i)
            put(b, i < s.masks.size() ? s.masks[i] : 0, 4);
        b.resize(14 + s.infoSize, 0);
    } else if (masksAfter) {
        for (uint32_t m : s.masks)
            put(b, m, 4);
    }
    for (uint32_t c : s.palette)
        put(b, c, 4);
    for (uint32_t fy = 0; fy < h; ++fy) {
        // pixel() counts rows from the top, so in a bottom-up file of height 3 the first stored
        // row is y = 2.
        int y = s.height > 0 ? int(h - 1 - fy) : int(fy); // file order
        std::vector<uint8_t> r(row, 0);
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t v = s.pixel(int(x), y);
            size_t bit = size_t(x) * s.bpp;
            // Small pixels fill a byte from its high bit down. At 1 bpp, x = 2 shifts by 5 and
            // sets 0x20; at 4 bpp, x = 1 lands in the low nibble.
            if (s.bpp < 8)
                r[bit / 8] |= uint8_t(v << (8 - s.bpp - bit % 8));
            else
                for (int k = 0; k < s.bpp / 8; ++k)
                    r[bit / 8 + k] = uint8_t(v >> (8 * k));
        }
        b.insert(b.end(), r.begin(), r.end());
    }
    return b;
}

// The process id keeps test processes running side by side from overwriting each other's files.
// Within one process the same name gives the same path, so the loops reuse one file.
std::string temp_file(const char *name)
{
    return std::string(::testing::TempDir()) + "/zad" + std::to_string(getpid()) + "_" + name;
}

// ASSERT_NE needs a void function and leaves only this helper when it fails; the calling test goes
// on.
void write(const std::string &path, const std::vector<uint8_t> &b)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

} // namespace

TEST(Bitmap, ReadsEveryVariant)
{
    struct Case {
        const char *what;
        BmpShape shape;
        gceSURF_FORMAT format;
        uint32_t (*expect)(int x, int y); // ARGB8 through the surface
    };
    // The palettes here have a zero fourth byte, yet the colours must come back opaque. Odd widths
    // bring row padding into play. In the 4444 case 0x8F00 has alpha 8 and red F, which widen to
    // 0x88FF0000; in the 10-bit case 0x3FF003FF has full red and blue, no green and no alpha mask,
    // hence 0xFFFF00FF.
    const Case cases[] = {
        {"1 bpp bottom-up", {19, 3, 1, 0, 40, {}, {0x000000, 0xFFFFFF}, [](int x, int y) { return uint32_t((x + y) & 1); }},
         gcvSURF_INDEX8, [](int x, int y) { return (x + y) & 1 ? 0xFFFFFFFFu : 0xFF000000u; }},
        {"4 bpp top-down", {9, -2, 4, 0, 40, {}, {0x000000, 0x0000FF, 0x00FF00, 0xFF0000}, [](int x, int) { return uint32_t(x % 4); }},
         gcvSURF_INDEX8, [](int x, int) { const uint32_t c[] = {0xFF000000, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000}; return c[x % 4]; }},
        {"8 bpp", {5, 4, 8, 0, 40, {}, {0x102030, 0x405060, 0x708090}, [](int x, int y) { return uint32_t((x + y) % 3); }},
         gcvSURF_INDEX8, [](int x, int y) { const uint32_t c[] = {0xFF102030, 0xFF405060, 0xFF708090}; return c[(x + y) % 3]; }},
        {"16 bpp BI_RGB is 555", {3, 2, 16, 0, 40, {}, {}, [](int x, int) { return x == 0 ? 0x7C00u : 0x001Fu; }},
         gcvSURF_X1R5G5B5, [](int x, int) { return x == 0 ? 0xFFFF0000u : 0xFF0000FFu; }},
        {"16 bpp 565 masks after a 40-byte header", {3, 2, 16, 3, 40, {0xF800, 0x07E0, 0x001F}, {}, [](int, int y) { return y ? 0x07E0u : 0xF800u; }},
         gcvSURF_R5G6B5, [](int, int y) { return y ? 0xFF00FF00u : 0xFFFF0000u; }},
        {"16 bpp 4444 with alpha mask", {2, 2, 16, 3, 108, {0x0F00, 0x00F0, 0x000F, 0xF000}, {}, [](int x, int) { return x ? 0x8F00u : 0xF00Fu; }},
         gcvSURF_A4R4G4B4, [](int x, int) { return x ? 0x88FF0000u : 0xFF0000FFu; }},
        {"24 bpp top-down", {3, -2, 24, 0, 40, {}, {}, [](int x, int y) { return uint32_t(0x102030 * (x + 1) + y); }},
         gcvSURF_X8R8G8B8, [](int x, int y) { return 0xFF000000u | uint32_t(0x102030 * (x + 1) + y); }},
        {"32 bpp BI_RGB ignores the fourth byte", {2, 2, 32, 0, 40, {}, {}, [](int, int) { return 0x00123456u; }},
         gcvSURF_X8R8G8B8, [](int, int) { return 0xFF123456u; }},
        {"32 bpp ARGB masks in a 56-byte header", {2, 2, 32, 3, 56, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {}, [](int, int) { return 0x80123456u; }},
         gcvSURF_A8R8G8B8, [](int, int) { return 0x80123456u; }},
        {"32 bpp RGBA masks", {2, 2, 32, 3, 108, {0xFF000000, 0xFF0000, 0xFF00, 0xFF}, {}, [](int, int) { return 0x12345680u; }},
         gcvSURF_R8G8B8A8, [](int, int) { return 0x80123456u; }},
        {"32 bpp 10-bit masks convert", {2, 1, 32, 3, 108, {0x3FF00000, 0xFFC00, 0x3FF, 0}, {}, [](int, int) { return 0x3FF003FFu; }},
         gcvSURF_A8R8G8B8, [](int, int) { return 0xFFFF00FFu; }},
    };
    for (const Case &c : cases) {
        std::string path = temp_file("variant.bmp");
        write(path, build(c.shape));
        gcoSURF s = ZadLoadDIB2Surface(nullptr, path.c_str());
        ASSERT_NE(s, nullptr) << c.what;
        gceSURF_FORMAT f;
        gctUINT w, h;
        gcoSURF_GetFormat(s, nullptr, &f);
        gcoSURF_GetSize(s, &w, &h, nullptr);
        EXPECT_EQ(f, c.format) << c.what;
        EXPECT_EQ(w, uint32_t(c.shape.width)) << c.what;
        EXPECT_EQ(h, uint32_t(std::abs(c.shape.height))) << c.what;
        // The view spans the aligned size, so the loops below stop at the file's own width and
        // height.
        View v = surface_view(s);
        for (int y = 0; y < int(h); ++y)
            for (int x = 0; x < int(w); ++x)
                EXPECT_EQ(v.get(x, y), c.expect(x, y)) << c.what << " at " << x << "," << y;
        gcoSURF_Destroy(s);
    }
}

TEST(Bitmap, RefusesBrokenFiles)
{
    // Each bad file is a changed copy of this one: 54 bytes of headers, then four rows of 12
    // bytes, 102 in all.
    BmpShape ok{4, 4, 24, 0, 40, {}, {}, [](int, int) { return 0u; }};
    std::vector<uint8_t> good = build(ok);
    std::vector<std::pair<const char *, std::vector<uint8_t>>> bad;
    bad.push_back({"truncated pixels", {good.begin(), good.end() - 1}});
    // Thirty bytes end inside the info header, just before its compression field.
    bad.push_back({"truncated header", {good.begin(), good.begin() + 30}});
    auto notBm = good;
    notBm[0] = 'X';
    bad.push_back({"not BM", notBm});
    auto rle = good;
    // Byte 30 is the low byte of the compression field; 1 means run-length encoding.
    rle[30] = 1;
    bad.push_back({"RLE", rle});
    auto huge = good;
    huge[21] = 0x7F; // width about 2^31
    bad.push_back({"huge width", huge});
    auto offset = good;
    // Byte 13 is the top byte of the pixel offset, which turns from 54 into 0x7F000036.
    offset[13] = 0x7F;
    bad.push_back({"pixel offset past the end", offset});
    for (auto &[what, bytes] : bad) {
        std::string path = temp_file("bad.bmp");
        write(path, bytes);
        EXPECT_EQ(ZadLoadDIB2Surface(nullptr, path.c_str()), nullptr) << what;
        ZadBitmapInfo *info = nullptr;
        EXPECT_EQ(ZadLoadDIBitmap(path.c_str(), &info), nullptr) << what;
    }
    EXPECT_EQ(ZadLoadDIB2Surface(nullptr, "/nonexistent/x.bmp"), nullptr);
    // A refused load must also give back whatever it had allocated on the way.
    EXPECT_TRUE(zad::testing::ledger().empty());
}

// Writing a surface in its own format and loading it gives back the format and every byte.
TEST(Bitmap, NativeWriteReadRoundTripPerFormat)
{
    for (const FormatInfo &f : all_formats()) {
        if (f.kind != Kind::Rgb && f.kind != Kind::Index8)
            continue;
        // An odd width makes rows of 1- and 2-byte pixels need padding in the file: 21 bytes
        // become 24, and 42 become 44.
        const uint32_t w = 21, h = 5, bytes = f.bpp / 8;
        std::vector<uint8_t> px(w * h * bytes);
        // Since 37 is odd, any 256 bytes in a row take every value once. Unused bits of a format
        // get arbitrary values too, and must survive.
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = uint8_t(i * 37 + 11);
        uint32_t pal[256];
        // For i = 255 the product is 0x010100FD, which spills into the alpha byte; the OR with
        // 0xFF000000 absorbs that.
        for (int i = 0; i < 256; ++i)
            pal[i] = 0xFF000000u | uint32_t(i * 0x010203);
        std::string path = temp_file("native.bmp");
        ASSERT_TRUE(ZadWriteDIB(path.c_str(), f.format, w, h, px.data(), w * bytes, pal)) << f.name;
        gcoSURF s = ZadLoadDIB2Surface(nullptr, path.c_str());
        ASSERT_NE(s, nullptr) << f.name;
        gceSURF_FORMAT got;
        gcoSURF_GetFormat(s, nullptr, &got);
        EXPECT_EQ(got, f.format) << f.name;
        View v = surface_view(s);
        // Rows are compared one at a time because the surface pads its width to 32 pixels, while
        // px is packed at 21.
        for (uint32_t y = 0; y < h; ++y)
            ASSERT_EQ(0, std::memcmp(v.base + y * v.stride, px.data() + y * w * bytes, w * bytes))
                << f.name << " row " << y;
        if (f.kind == Kind::Index8) {
            // px[1] is 37 + 11 = 48, so the expected colour is 0xFF306090.
            EXPECT_EQ(v.get(1, 0), pal[px[1]]);
        }
        gcoSURF_Destroy(s);
    }
}

TEST(Bitmap, SavedSurfaceReadsBackAsItsColours)
{
    for (gceSURF_FORMAT f : {gcvSURF_A8R8G8B8, gcvSURF_R5G6B5, gcvSURF_YUY2, gcvSURF_NV12}) {
        gcoSURF s = nullptr;
        ASSERT_EQ(gcoSURF_Construct(nullptr, 30, 10, 1, gcvSURF_BITMAP, f, gcvPOOL_DEFAULT, &s), gcvSTATUS_OK);
        View v = surface_view(s);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 30; ++x)
                v.put(x, y, y < 5 ? 0xFFFF0000 : 0xFF0000FF);
        std::string path = temp_file("saved.bmp");
        ASSERT_TRUE(ZadSaveSurface2DIB(s, path.c_str()));
        ZadBitmapInfo *info = nullptr;
        void *data = ZadLoadDIBitmap(path.c_str(), &info);
        ASSERT_NE(data, nullptr);
        // Saving converts to 24 bits per pixel whatever the surface's format is.
        EXPECT_EQ(info->bmiHeader.biBitCount, 24);
        EXPECT_EQ(info->bmiHeader.biWidth, 30); // the surface's size, not its aligned size
        EXPECT_EQ(info->bmiHeader.biHeight, 10);
        // The info block and the pixel data are separate allocations, and the caller frees both.
        std::free(info);
        std::free(data);
        gcoSURF back = ZadLoadDIB2Surface(nullptr, path.c_str());
        ASSERT_NE(back, nullptr);
        View b = surface_view(back);
        // The reference is what the source view decodes, not the colours put in: YUV conversion
        // loses precision, and in NV12 rows 4 and 5, red and blue, share chroma. Alpha is left out
        // because the file has none, and a tolerance of 0 asks for exact equality.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 30; ++x)
                for (int sh = 0; sh < 24; sh += 8)
                    ASSERT_NEAR(int(b.get(x, y) >> sh & 0xFF), int(v.get(x, y) >> sh & 0xFF), 0)
                        << ZadQueryFormatStr(f);
        gcoSURF_Destroy(back);
        gcoSURF_Destroy(s);
    }
}

TEST(Bitmap, LoadDIBitmapGivesTheStoredRows)
{
    // Ten pixels at 1 bpp fill a 4-byte row, so the top row of this diagonal begins at byte 8 of
    // the data.
    BmpShape s{10, 3, 1, 0, 40, {}, {0, 0xFFFFFF}, [](int x, int y) { return uint32_t(x == y); }};
    std::string path = temp_file("mono.bmp");
    write(path, build(s));
    ZadBitmapInfo *info = nullptr;
    auto *data = static_cast<uint8_t *>(ZadLoadDIBitmap(path.c_str(), &info));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(info->bmiHeader.biHeight, 3); // bottom-up: the last stored row is the top
    EXPECT_EQ(info->bmiHeader.biBitCount, 1);
    // The file holds 0x00FFFFFF for this entry; the loader returns it with the fourth byte set to
    // FF.
    EXPECT_EQ(info->bmiColors[1], 0xFFFFFFFFu);
    EXPECT_EQ(data[2 * 4], 0x80); // top row: pixel 0 set
    EXPECT_EQ(data[0], 0x20);     // bottom row: pixel 2 set
    std::free(info);
    std::free(data);
}
