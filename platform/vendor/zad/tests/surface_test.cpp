// Surfaces, their layout and the bounds of every access.
#include <gtest/gtest.h>

#include <zad/zad_internal.h>
#include <zad/zad_testing.h>
#include <zad/zad_util.h>

#include <cstring>

using namespace zad;

namespace {

// Returns an unlocked surface that the caller must destroy. A failure is recorded without ending
// the test and gives null.
gcoSURF make(uint32_t w, uint32_t h, gceSURF_FORMAT f)
{
    gcoSURF s = nullptr;
    EXPECT_EQ(gcoSURF_Construct(nullptr, w, h, 1, gcvSURF_BITMAP, f, gcvPOOL_DEFAULT, &s), gcvSTATUS_OK);
    return s;
}

} // namespace

TEST(Surface, AlignedSizeAndPlaneLayout)
{
    struct Case { uint32_t w, h; gceSURF_FORMAT f; uint32_t aw, ah; int stride; unsigned planes;
                  uint32_t off1, off2; };
    // Width is rounded up to 16 pixels and height to 4: 100x30 becomes 112x32, and at 2 bytes a
    // pixel the stride is 224. For planar formats the stride is that of the luma plane; I420 has
    // its second plane at 307200 and its third 320 * 240 bytes later, at 384000.
    const Case cases[] = {
        {640, 480, gcvSURF_A8R8G8B8, 640, 480, 2560, 1, 0, 0},
        {100, 30, gcvSURF_R5G6B5, 112, 32, 224, 1, 0, 0},
        {1, 1, gcvSURF_A8, 16, 4, 16, 1, 0, 0},
        {640, 480, gcvSURF_YUY2, 640, 480, 1280, 1, 0, 0},
        {640, 480, gcvSURF_I420, 640, 480, 640, 3, 640 * 480, 640 * 480 + 320 * 240},
        {640, 480, gcvSURF_YV12, 640, 480, 640, 3, 640 * 480, 640 * 480 + 320 * 240},
        {1280, 720, gcvSURF_NV12, 1280, 720, 1280, 2, 1280 * 720, 0},
        {1280, 720, gcvSURF_NV16, 1280, 720, 1280, 2, 1280 * 720, 0},
    };
    for (const Case &c : cases) {
        gcoSURF s = make(c.w, c.h, c.f);
        gctUINT aw, ah, w, h;
        gctINT stride;
        ASSERT_EQ(gcoSURF_GetAlignedSize(s, &aw, &ah, &stride), gcvSTATUS_OK);
        ASSERT_EQ(gcoSURF_GetSize(s, &w, &h, nullptr), gcvSTATUS_OK);
        EXPECT_EQ(aw, c.aw);
        EXPECT_EQ(ah, c.ah);
        EXPECT_EQ(stride, c.stride);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        // Lock writes exactly one address per plane: the sentinels after them stay.
        gctUINT32 addr[4] = {0, 0, 0, 0xDEADBEEF};
        gctPOINTER mem[4] = {nullptr, nullptr, nullptr, &addr};
        if (c.planes < 3)
            addr[c.planes] = 0xDEADBEEF, mem[c.planes] = &addr;
        ASSERT_EQ(gcoSURF_Lock(s, addr, mem), gcvSTATUS_OK);
        if (c.planes < 3) {
            EXPECT_EQ(addr[c.planes], 0xDEADBEEF);
            EXPECT_EQ(mem[c.planes], (void *)&addr);
        }
        for (unsigned i = 1; i < c.planes; ++i)
            EXPECT_EQ(addr[i] - addr[0], i == 1 ? c.off1 : c.off2) << ZadQueryFormatStr(c.f);
        // The planes must lie as far apart in CPU memory as their addresses do, so either can be
        // used to reach them.
        EXPECT_EQ(static_cast<uint8_t *>(mem[0]) + (addr[c.planes - 1] - addr[0]), mem[c.planes - 1]);
        EXPECT_EQ(gcoSURF_Unlock(s, mem[0]), gcvSTATUS_OK);
        // Locks are counted: the one lock has already been released, so a second unlock is an
        // error.
        EXPECT_EQ(gcoSURF_Unlock(s, mem[0]), gcvSTATUS_MEMORY_UNLOCKED);
        EXPECT_EQ(gcoSURF_Destroy(s), gcvSTATUS_OK);
    }
}

TEST(Surface, RefusesWhatItCannotHold)
{
    gcoSURF s = nullptr;
    EXPECT_EQ(gcoSURF_Construct(nullptr, 0, 10, 1, gcvSURF_BITMAP, gcvSURF_A8R8G8B8, gcvPOOL_DEFAULT, &s),
              gcvSTATUS_INVALID_ARGUMENT);
    EXPECT_EQ(gcoSURF_Construct(nullptr, 10, 10, 1, gcvSURF_BITMAP, gceSURF_FORMAT(999), gcvPOOL_DEFAULT, &s),
              gcvSTATUS_NOT_SUPPORTED);
    EXPECT_EQ(gcoSURF_Construct(nullptr, 16384, 16384, 1, gcvSURF_BITMAP, gcvSURF_A8R8G8B8, gcvPOOL_DEFAULT, &s),
              gcvSTATUS_INVALID_ARGUMENT); // 1 GiB does not fit the arena
    // None of the refused calls may write the handle.
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(gcoSURF_Destroy(nullptr), gcvSTATUS_INVALID_OBJECT);
    EXPECT_TRUE(zad::testing::ledger().empty());
}

// An address inside an allocation finds it; a view made from an address without a height
// ends where the allocation ends; reads beyond give 0 and writes beyond touch nothing.
TEST(Arena, ViewsAreBoundedByTheirAllocation)
{
    // Both surfaces are 2048 bytes with a 256-byte stride. The writes below go through views of a;
    // b is filled with a marker to show that none of them reaches it.
    gcoSURF a = make(64, 8, gcvSURF_A8R8G8B8), b = make(64, 8, gcvSURF_A8R8G8B8);
    gctUINT32 pa, pb;
    gctPOINTER ma, mb;
    gcoSURF_Lock(a, &pa, &ma);
    gcoSURF_Lock(b, &pb, &mb);
    uint32_t off = 0;
    ASSERT_EQ(arena_find(pa + 100, &off), arena_find(pa));
    EXPECT_EQ(off, 100u);
    EXPECT_EQ(arena_find(arena_base() - 4), nullptr);
    std::memset(mb, 0x5A, 64 * 8 * 4);

    // The view starts 512 bytes in, which leaves 1536 bytes or 6 rows of 256. The height of 0 asks
    // for as many as fit.
    View v = view_at(pa + 4 * 64 * 2, 256, 64, 0, gcvSURF_A8R8G8B8); // from row 2
    ASSERT_TRUE(v.valid());
    EXPECT_EQ(v.height, 6u);
    std::vector<uint32_t> row(200, 0xFFFFFFFF);
    // Each row runs from x = -50 to 149 and y from -3 to 19, so the writes overrun the 64x6 view
    // on all four sides.
    for (int y = -3; y < 20; ++y)
        v.write_row(-50, y, 200, row.data());
    // A view claiming more rows than the allocation holds is cut by the memory bound.
    View tall = view_at(pa, 256, 64, 1000, gcvSURF_A8R8G8B8);
    tall.write_row(0, 500, 64, row.data());
    EXPECT_EQ(tall.get(0, 500), 0u);
    // Row 7 of the allocation is row 5 of the shorter view, the last one the loop above could
    // write.
    EXPECT_EQ(tall.get(3, 7), 0xFFFFFFFFu);
    for (size_t i = 0; i < 64 * 8 * 4; ++i)
        ASSERT_EQ(static_cast<uint8_t *>(mb)[i], 0x5A) << i;
    EXPECT_EQ(v.get(64, 0), 0u);
    EXPECT_EQ(v.get(0, 6), 0u);
    EXPECT_EQ(v.get(-1, 0), 0u);

    gcoSURF_Unlock(a, ma);
    gcoSURF_Destroy(a);
    // Once the surface is destroyed its old address belongs to nothing, and no valid view can be
    // made from it.
    EXPECT_EQ(arena_find(pa), nullptr);
    EXPECT_FALSE(view_at(pa, 256, 64, 0, gcvSURF_A8R8G8B8).valid());
    gcoSURF_Unlock(b, mb);
    gcoSURF_Destroy(b);
}

TEST(Arena, FreedSpaceIsReused)
{
    // Far more than the arena holds at once, so freed blocks must come back.
    for (int i = 0; i < 100; ++i) {
        // Each surface takes 1920 * 1080 * 4 = 8294400 bytes, so all rounds together ask for over
        // 800 million.
        gcoSURF s = make(1920, 1080, gcvSURF_A8R8G8B8);
        ASSERT_NE(s, nullptr) << i;
        gcoSURF_Destroy(s);
    }
    EXPECT_EQ(arena_live_count(), 0u);
}

TEST(Surface, YuvWritesDecodeBackPerFormat)
{
    for (gceSURF_FORMAT f : {gcvSURF_YUY2, gcvSURF_UYVY, gcvSURF_YV12, gcvSURF_I420, gcvSURF_NV12,
                             gcvSURF_NV21, gcvSURF_NV16, gcvSURF_NV61}) {
        gcoSURF s = make(32, 16, f);
        View v = surface_view(s);
        // 2x2 blocks of one colour, so shared chroma is exact.
        const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080};
        std::vector<uint32_t> row(32);
        // Both rows of a block are written with the same colours, so in formats that share chroma
        // between two rows the second write agrees with the first.
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 32; ++x)
                row[x] = colours[(x / 2 + y / 2) % 4];
            v.write_row(0, y, 32, row.data());
        }
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) {
                uint32_t want = colours[(x / 2 + y / 2) % 4], got = v.get(x, y);
                // Conversion to 8-bit YUV and back rounds, so each colour channel may be off by 4.
                // The loop stops before alpha, which is not compared.
                for (int sh = 0; sh < 24; sh += 8)
                    ASSERT_NEAR(int(got >> sh & 0xFF), int(want >> sh & 0xFF), 4)
                        << ZadQueryFormatStr(f) << " at " << x << "," << y;
            }
        gcoSURF_Destroy(s);
    }
}

TEST(Surface, YuvByteOrder)
{
    gcoSURF yuy2 = make(16, 4, gcvSURF_YUY2), uyvy = make(16, 4, gcvSURF_UYVY);
    gcoSURF yv12 = make(16, 4, gcvSURF_YV12), nv21 = make(16, 4, gcvSURF_NV21);
    for (gcoSURF s : {yuy2, uyvy, yv12, nv21})
        ASSERT_EQ(Zad2DCleanSurface(nullptr, s, 0xFF0000FF), gcvSTATUS_OK); // blue: U 240, V 110
    // Reads the stored bytes directly from the surface's memory at the plane's offset, without a
    // lock and without the conversion a view makes.
    auto bytes = [](gcoSURF s, uint32_t plane) { return s->mem->host + s->plane[plane].offset; };
    // YUY2 stores two pixels as Y U Y V, so blue begins 41 240 41 110. UYVY swaps the bytes of
    // each pair, giving 240 41 110 41.
    const uint8_t *p = bytes(yuy2, 0);
    EXPECT_EQ(p[1], 240);
    EXPECT_EQ(p[3], 110);
    EXPECT_EQ(p[0], 41);
    p = bytes(uyvy, 0);
    EXPECT_EQ(p[0], 240);
    EXPECT_EQ(p[1], 41);
    EXPECT_EQ(p[2], 110);
    EXPECT_EQ(bytes(yv12, 1)[0], 110); // YV12: V plane first
    EXPECT_EQ(bytes(yv12, 2)[0], 240);
    EXPECT_EQ(bytes(nv21, 1)[0], 110); // NV21: V then U
    EXPECT_EQ(bytes(nv21, 1)[1], 240);
    for (gcoSURF s : {yuy2, uyvy, yv12, nv21})
        gcoSURF_Destroy(s);
}

TEST(Engine, ClearClipsToClipAndSurfaceAndAppliesTheRop)
{
    gcoOS os;
    gcoHAL hal;
    gco2D e;
    ASSERT_EQ(gcoOS_Construct(nullptr, &os), gcvSTATUS_OK);
    ASSERT_EQ(gcoHAL_Construct(nullptr, os, &hal), gcvSTATUS_OK);
    ASSERT_EQ(gcoHAL_Get2DEngine(hal, &e), gcvSTATUS_OK);
    gcoSURF s = make(32, 16, gcvSURF_A8R8G8B8);
    gctUINT32 addr;
    gctPOINTER mem;
    gcoSURF_Lock(s, &addr, &mem);
    ASSERT_EQ(gco2D_SetTarget(e, addr, 128, gcvSURF_0_DEGREE, 32), gcvSTATUS_OK);
    // Right and bottom are exclusive, so (19, 7) is the last pixel cleared, while (20, 7) and (4,
    // 8) keep their zero.
    gcsRECT clip = {4, 0, 20, 8};
    ASSERT_EQ(gco2D_SetClipping(e, &clip), gcvSTATUS_OK);
    gcsRECT huge = {-1000, -1000, 1000, 1000};
    ASSERT_EQ(gco2D_Clear(e, 1, &huge, 0xFF112233, 0xCC, 0xCC, gcvSURF_A8R8G8B8), gcvSTATUS_OK);
    // The view reads the surface's memory directly, so it also shows the results of the later
    // clears. It must not be used once the surface is destroyed.
    View v = surface_view(s);
    EXPECT_EQ(v.get(3, 0), 0u);
    EXPECT_EQ(v.get(4, 0), 0xFF112233u);
    EXPECT_EQ(v.get(19, 7), 0xFF112233u);
    EXPECT_EQ(v.get(20, 7), 0u);
    EXPECT_EQ(v.get(4, 8), 0u);
    // 0x55 inverts the destination; with no clip the whole surface is the limit.
    ASSERT_EQ(gco2D_SetClipping(e, nullptr), gcvSTATUS_OK);
    ASSERT_EQ(gco2D_Clear(e, 1, &huge, 0, 0x55, 0x55, gcvSURF_A8R8G8B8), gcvSTATUS_OK);
    // The pixel cleared before, 0xFF112233, inverts to 0x00EEDDCC, and an untouched zero to all
    // ones. The clear colour plays no part in 0x55.
    EXPECT_EQ(v.get(4, 0), 0x00EEDDCCu);
    EXPECT_EQ(v.get(31, 15), 0xFFFFFFFFu);
    // A 90-degree target is addressed with its sides swapped.
    ASSERT_EQ(gco2D_SetTarget(e, addr, 128, gcvSURF_90_DEGREE, 32), gcvSTATUS_OK);
    // In the turned space the surface is 16 wide and 32 high; its corner (0, 0) is stored at
    // column 0 of the last row, 15.
    gcsRECT corner = {0, 0, 1, 1};
    ASSERT_EQ(gco2D_Clear(e, 1, &corner, 0xFF00FF00, 0xCC, 0xCC, gcvSURF_A8R8G8B8), gcvSTATUS_OK);
    EXPECT_EQ(v.get(0, 15), 0xFF00FF00u);
    EXPECT_EQ(gco2D_SetTarget(e, 0x1234, 128, gcvSURF_0_DEGREE, 32), gcvSTATUS_INVALID_ARGUMENT);
    gcoSURF_Unlock(s, mem);
    gcoSURF_Destroy(s);
    gcoHAL_Destroy(hal);
    gcoOS_Destroy(os);
    EXPECT_TRUE(zad::testing::ledger().empty());
}
