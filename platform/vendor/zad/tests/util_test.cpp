// Names, strides, raw images, T2D_SURF surfaces, stream packing, output channels.
#include <gtest/gtest.h>

#include <zad/zad_internal.h>
#include <zad/zad_testing.h>
#include <zad/zad_util.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

using namespace zad;

namespace {

// Exercises the utility calls and looks inside the surfaces they return by way of the internal
// headers. File tests take a path from temp_file, whose name carries the process id so that
// parallel runs do not share files, write to it, and compare what comes back. Surfaces are
// destroyed before a test expects the ledger to be empty, because the ledger tracks live
// allocations and a leftover would fail the check.
std::string temp_file(const char *name) { return std::string(::testing::TempDir()) + "/zad" + std::to_string(getpid()) + "_" + name; }

// A file that cannot be opened reads as an empty string, so a missing output file shows up as a
// mismatch against the expected text.
std::string slurp(const std::string &path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

} // namespace

TEST(Names, FormatsAndStatuses)
{
    EXPECT_EQ(ZadQueryFormat("gcvSURF_A8R8G8B8"), gcvSURF_A8R8G8B8);
    EXPECT_EQ(ZadQueryFormat("R5G6B5"), gcvSURF_R5G6B5);
    EXPECT_EQ(ZadQueryFormat("NV16"), gcvSURF_NV16);
    EXPECT_EQ(ZadQueryFormat("a8r8g8b8"), gcvSURF_UNKNOWN);
    EXPECT_EQ(ZadQueryFormat(""), gcvSURF_UNKNOWN);
    EXPECT_EQ(ZadQueryFormat(nullptr), gcvSURF_UNKNOWN);
    // Name and value must map back to each other for the whole table, so two formats sharing a
    // name would fail here.
    for (const FormatInfo &f : all_formats())
        EXPECT_EQ(ZadQueryFormat(ZadQueryFormatStr(f.format)), f.format);
    EXPECT_STREQ(ZadQueryFormatStr(gceSURF_FORMAT(12345)), "gcvSURF_UNKNOWN");
    EXPECT_STREQ(gcoOS_DebugStatus2Name(gcvSTATUS_NOT_FOUND), "gcvSTATUS_NOT_FOUND");
    EXPECT_STREQ(ZadStatusString(gcvSTATUS_NOT_SUPPORTED), "gcvSTATUS_NOT_SUPPORTED");
    EXPECT_STREQ(ZadStatusString(gcvSTATUS_OK), "gcvSTATUS_OK");
    EXPECT_TRUE(ZadIsYUVFormat(gcvSURF_NV61));
    EXPECT_TRUE(ZadIsYUVFormat(gcvSURF_YUY2));
    EXPECT_FALSE(ZadIsYUVFormat(gcvSURF_A8R8G8B8));
    gctCONST_STRING at = nullptr;
    ZadStrSearch("resource/a.bmp", ".bmp", &at);
    EXPECT_STREQ(at, ".bmp");
    // The pointer still holds the earlier match, so the null below proves that a miss overwrites
    // the output.
    ZadStrSearch("resource/a.vimg", ".bmp", &at);
    EXPECT_EQ(at, nullptr);
}

TEST(Names, UVStrides)
{
    struct Case { gceSURF_FORMAT f; gctUINT32 u, v; };
    const Case cases[] = {{gcvSURF_YV12, 320, 320}, {gcvSURF_I420, 320, 320}, {gcvSURF_NV12, 640, 0},
                          {gcvSURF_NV61, 640, 0}, {gcvSURF_YUY2, 0, 0}};
    for (const Case &c : cases) {
        // Start from 99 so that an expected 0 has to be written by the call and cannot be left
        // over.
        gctUINT32 u = 99, v = 99;
        EXPECT_EQ(ZadQueryUVStride(c.f, 640, &u, &v), gcvSTATUS_OK);
        EXPECT_EQ(u, c.u);
        EXPECT_EQ(v, c.v);
    }
    gctUINT32 u, v;
    EXPECT_EQ(ZadQueryUVStride(gcvSURF_A8R8G8B8, 640, &u, &v), gcvSTATUS_NOT_SUPPORTED);
}

TEST(Vimg, SurfaceRoundTripKeepsEveryPlane)
{
    for (gceSURF_FORMAT f : {gcvSURF_A8R8G8B8, gcvSURF_YUY2, gcvSURF_YV12, gcvSURF_NV16}) {
        gcoSURF s = nullptr;
        ASSERT_EQ(gcoSURF_Construct(nullptr, 50, 22, 1, gcvSURF_BITMAP, f, gcvPOOL_DEFAULT, &s), gcvSTATUS_OK);
        // Fill the whole allocation, padding included, with a pattern that repeats after 256
        // bytes: byte 37 gets 259, stored as 3.
        for (uint32_t i = 0; i < s->mem->size; ++i)
            s->mem->host[i] = uint8_t(i * 7);
        std::string path = temp_file("img.vimg");
        ASSERT_EQ(ZadSaveSurfaceToVimg(s, path.c_str()), gcvSTATUS_OK);
        gcoSURF back = nullptr;
        ASSERT_EQ(ZadLoadVimgToSurface(path.c_str(), &back), gcvSTATUS_OK);
        EXPECT_EQ(back->fmt->format, f);
        EXPECT_EQ(back->width, 50u);
        EXPECT_EQ(back->height, 22u);
        // Sizes must match first, or the memcmp below could run past the end of back.
        ASSERT_EQ(back->mem->size, s->mem->size);
        EXPECT_EQ(0, std::memcmp(back->mem->host, s->mem->host, s->mem->size)) << ZadQueryFormatStr(f);
        // The same file as a T2D_SURF.
        T2D_SURF_PTR t = nullptr;
        ASSERT_EQ(ZadLoadVimgToTSurf(path.c_str(), &t), gcvSTATUS_OK);
        EXPECT_EQ(t->validAddressNum, s->fmt->planes);
        // T2D_SURF holds one pointer per plane, so planes are compared one at a time, with offset
        // and size taken from the source surface.
        for (unsigned i = 0; i < t->validAddressNum; ++i)
            EXPECT_EQ(0, std::memcmp(t->logical[i], s->mem->host + s->plane[i].offset,
                                     s->plane[i].stride * s->plane[i].rows));
        EXPECT_EQ(ZadDeleteTSurf(nullptr, t), gcvSTATUS_OK);
        gcoSURF_Destroy(back);
        gcoSURF_Destroy(s);
    }
    EXPECT_TRUE(zad::testing::ledger().empty());
}

TEST(Vimg, RefusesBadFiles)
{
    gcoSURF s = nullptr;
    EXPECT_EQ(ZadLoadVimgToSurface("/nonexistent.vimg", &s), gcvSTATUS_NOT_FOUND);
    ZadVimgHeader h{};
    std::memcpy(h.magic, "VIMG", 4);
    h.version = 1;
    h.format = gcvSURF_A8R8G8B8;
    h.width = 16;
    h.height = 4;
    h.planes = 1;
    // 16 pixels of 4 bytes give a stride of 64, and 4 rows give a plane of 256 bytes.
    h.stride[0] = 64;
    h.planeSize[0] = 256;
    std::string path = temp_file("short.vimg");
    FILE *f = std::fopen(path.c_str(), "wb");
    std::fwrite(&h, sizeof h, 1, f);
    std::fwrite("x", 1, 1, f); // far less than the 256 bytes the header promises
    std::fclose(f);
    EXPECT_EQ(ZadLoadVimgToSurface(path.c_str(), &s), gcvSTATUS_INVALID_DATA);
    h.planes = 2; // A8R8G8B8 has one plane
    f = std::fopen(path.c_str(), "wb");
    std::fwrite(&h, sizeof h, 1, f);
    std::fclose(f);
    EXPECT_EQ(ZadLoadVimgToSurface(path.c_str(), &s), gcvSTATUS_INVALID_DATA);
    EXPECT_EQ(s, nullptr);
}

TEST(TSurf, CreateFillsPlanesAndTileStatus)
{
    T2D_SURF_PTR t = nullptr;
    ASSERT_EQ(ZadCreateTSurf(nullptr, gcvSURF_NV12, gcvSUPERTILED, gcv2D_TSC_ENABLE, 100, 50, &t), gcvSTATUS_OK);
    // 100 by 50 is aligned up to 128 by 64. NV12 luma takes one byte a pixel, so the stride is 128
    // and the second plane starts 128 * 64 = 8192 bytes after the first.
    EXPECT_EQ(t->aWidth, 128u);
    EXPECT_EQ(t->aHeight, 64u);
    EXPECT_EQ(t->validAddressNum, 2u);
    EXPECT_EQ(t->stride[0], 128u);
    EXPECT_EQ(t->address[1] - t->address[0], 128u * 64);
    EXPECT_NE(t->tileStatusAddress, 0u);
    EXPECT_NE(t->tileStatuslogical, nullptr);
    EXPECT_EQ(arena_find(t->address[1]), arena_find(t->address[0]));
    EXPECT_EQ(zad::testing::ledger().size(), 3u); // planes, tile status, the record
    EXPECT_EQ(ZadDeleteTSurf(nullptr, t), gcvSTATUS_OK);
    EXPECT_TRUE(zad::testing::ledger().empty());
}

TEST(Draw, PackStreamPadsRows)
{
    // 12 pixels a row, 2 rows, continuous: row 0 = 1111 0000 1010, row 1 = 0101 1111 0011
    uint8_t in[3] = {0xF0, 0xA5, 0xF3};
    // Row 1 starts at input bit 12, in the middle of 0xA5. With 8-bit padding row 0 grows to 16
    // bits, so row 1 moves to byte 2 and reads 0101 1111 0011 0000, or 5F 30.
    struct Case { gceSURF_MONOPACK pack; std::vector<uint8_t> out; };
    const Case cases[] = {
        {gcvSURF_PACKED8, {0xF0, 0xA0, 0x5F, 0x30}},
        {gcvSURF_PACKED16, {0xF0, 0xA0, 0x5F, 0x30}},
        {gcvSURF_PACKED32, {0xF0, 0xA0, 0, 0, 0x5F, 0x30, 0, 0}},
        {gcvSURF_UNPACKED, {0xF0, 0xA5, 0xF3, 0}},
    };
    for (const Case &c : cases) {
        void *out = nullptr;
        ASSERT_EQ(ZadPackStream(in, 12, 2, c.pack, &out), gcvSTATUS_OK);
        EXPECT_EQ(0, std::memcmp(out, c.out.data(), c.out.size())) << c.pack;
        std::free(out);
    }
    void *out = nullptr;
    EXPECT_EQ(ZadPackStream(in, 0, 2, gcvSURF_PACKED8, &out), gcvSTATUS_INVALID_ARGUMENT);
}

TEST(Draw, ColorConvertAndClean)
{
    const gctUINT32 in[2] = {0xFFFF0000, 0x80808080};
    gctUINT32 out[2];
    EXPECT_EQ(ZadColorConvertFromARGB8(gcvSURF_R5G6B5, 2, in, out), gcvSTATUS_OK);
    EXPECT_EQ(out[0], 0xF800u);
    // 0x80 keeps its top 5 or 6 bits: 16 << 11 | 32 << 5 | 16 is 0x8410, and alpha is dropped.
    EXPECT_EQ(out[1], 0x8410u);
    EXPECT_EQ(ZadColorConvertFromARGB8(gcvSURF_NV12, 2, in, out), gcvSTATUS_NOT_SUPPORTED);
    gcoSURF s = nullptr;
    gcoSURF_Construct(nullptr, 20, 3, 1, gcvSURF_BITMAP, gcvSURF_A4R4G4B4, gcvPOOL_DEFAULT, &s);
    ASSERT_EQ(Zad2DCleanSurface(nullptr, s, 0x12345678), gcvSTATUS_OK);
    // The whole aligned surface is filled.
    const uint16_t *p = reinterpret_cast<const uint16_t *>(s->mem->host);
    // 0x12345678 keeps the high nibble of each byte, giving 0x1357. The index runs straight across
    // rows, which relies on a stride of exactly alignedWidth 16-bit pixels.
    for (uint32_t i = 0; i < s->alignedWidth * s->alignedHeight; ++i)
        ASSERT_EQ(p[i], 0x1357);
    gcoSURF_Destroy(s);
}

TEST(Output, ChannelsGoToTheirFiles)
{
    ZadFinalizeOutput(); // harmless before anything was opened
    std::string e = temp_file("o.err"), r = temp_file("o.rlt"), l = temp_file("o.log");
    ASSERT_EQ(ZadInitializeOutput(ZadOutputType_Error, e.c_str()), gcvSTATUS_OK);
    ASSERT_EQ(ZadInitializeOutput(ZadOutputType_Result, r.c_str()), gcvSTATUS_OK);
    ASSERT_EQ(ZadInitializeOutput(ZadOutputType_Log, l.c_str()), gcvSTATUS_OK);
    ::testing::internal::CaptureStdout();
    ZadOutput(ZadOutputType_Error | ZadOutputType_Console, "e%d\n", 1);
    // The type argument is a bit mask, so one call can reach two files; without the console bit
    // nothing is added to the captured text.
    ZadOutput(ZadOutputType_Result | ZadOutputType_Log, "rl\n");
    ZadOutput(ZadOutputType_Log, "%s", "l\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "e1\n");
    // Close the files before reading them back, so that buffered text has reached them.
    ZadFinalizeOutput();
    ZadOutput(ZadOutputType_Log, "after\n"); // closed: goes nowhere
    EXPECT_EQ(slurp(e), "e1\n");
    EXPECT_EQ(slurp(r), "rl\n");
    EXPECT_EQ(slurp(l), "rl\nl\n");
    // A path that cannot be opened is an I/O error, while the console takes no file and is refused
    // as an argument.
    EXPECT_EQ(ZadInitializeOutput(ZadOutputType_Log, "/nonexistent/dir/x.log"), gcvSTATUS_GENERIC_IO);
    EXPECT_EQ(ZadInitializeOutput(ZadOutputType_Console, l.c_str()), gcvSTATUS_INVALID_ARGUMENT);
}
