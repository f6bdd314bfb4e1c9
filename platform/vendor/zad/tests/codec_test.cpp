// Pixel codecs and colour-space conversion.
#include <gtest/gtest.h>

#include <zad/zad_internal.h>

using namespace zad;

// Every raw value of a 16-bit format, and a spread of 32-bit ones, survive decode + encode
// (padding bits come back as ones).
TEST(Codec, EveryRgbFormatRoundTripsItsRawValues)
{
    for (const FormatInfo &f : all_formats()) {
        if (f.kind != Kind::Rgb)
            continue;
        // Bits no channel claims are padding. For X1R5G5B5, used is 0x7FFF and pad 0x8000, so raw
        // 0 must come back as 0x8000.
        uint32_t used = mask_of(f.a) | mask_of(f.r) | mask_of(f.g) | mask_of(f.b);
        uint32_t all = f.bpp == 32 ? 0xFFFFFFFFu : 0xFFFFu;
        uint32_t pad = all & ~used;
        // The 32-bit step is 0x07172737, which gives 37 samples that change all four bytes instead
        // of four billion values.
        uint32_t step = f.bpp == 16 ? 1 : 0x01010101u * 7 + 0x00102030u;
        // The 32-bit limit does not fit in 32 bits, so the counter is 64-bit; a narrower one would
        // wrap and never end the loop.
        uint64_t limit = f.bpp == 16 ? 0x10000u : 0x100000000ull;
        for (uint64_t raw = 0; raw < limit; raw += step) {
            uint32_t r = uint32_t(raw);
            ASSERT_EQ(encode_rgb(f, decode_rgb(f, r)), (r & used) | pad) << f.name << " raw " << std::hex << r;
        }
        // Fails if a channel's mask reaches beyond the pixel's own width.
        EXPECT_EQ(f.bpp == 16 ? 16u : 32u, unsigned(__builtin_popcount(used | pad))) << f.name;
    }
}

TEST(Codec, ChannelPositionsFollowTheName)
{
    struct Case { gceSURF_FORMAT f; uint32_t argb, raw; };
    // With 0x10203040 the channels A, R, G, B shorten to 1, 2, 3, 4, so the raw digits spell the
    // order: R4G4B4A4 gives 0x2341. Padding is written as ones, hence the F in 0xF432.
    const Case cases[] = {
        {gcvSURF_A8R8G8B8, 0x80112233, 0x80112233},
        {gcvSURF_X8R8G8B8, 0x00112233, 0xFF112233},
        {gcvSURF_R8G8B8A8, 0x80112233, 0x11223380},
        {gcvSURF_B8G8R8A8, 0x80112233, 0x33221180},
        {gcvSURF_A8B8G8R8, 0x80112233, 0x80332211},
        {gcvSURF_R5G6B5, 0xFFFF0000, 0xF800},
        {gcvSURF_B5G6R5, 0xFFFF0000, 0x001F},
        {gcvSURF_A1R5G5B5, 0x8000FF00, 0x83E0},
        {gcvSURF_R5G5B5A1, 0xFF0000FF, 0x003F},
        {gcvSURF_A4R4G4B4, 0x10203040, 0x1234},
        {gcvSURF_R4G4B4A4, 0x10203040, 0x2341},
        {gcvSURF_B4G4R4A4, 0x10203040, 0x4321},
        {gcvSURF_X4B4G4R4, 0x10203040, 0xF432},
        {gcvSURF_A8, 0x7F123456, 0x7F},
    };
    for (const Case &c : cases) {
        const FormatInfo *f = format_info(c.f);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(encode_rgb(*f, c.argb), c.raw) << f->name;
    }
    // Short channels widen by repeating their bits, so full scale stays full scale.
    EXPECT_EQ(decode_rgb(*format_info(gcvSURF_R5G6B5), 0xFFFF), 0xFFFFFFFFu);
    EXPECT_EQ(decode_rgb(*format_info(gcvSURF_A4R4G4B4), 0x8421), 0x88442211u);
    // An alpha-only format decodes with black as its colour.
    EXPECT_EQ(decode_rgb(*format_info(gcvSURF_A8), 0x40), 0x40000000u);
}

TEST(Csc, TablesConvertVideoRangeCorners)
{
    const Csc b601 = csc_for(gcv2D_YUV_601), b709 = csc_for(gcv2D_YUV_709);
    for (const Csc *c : {&b601, &b709}) {
        EXPECT_EQ(yuv_to_argb(*c, 16, 128, 128), 0xFF000000u);
        EXPECT_EQ(yuv_to_argb(*c, 235, 128, 128), 0xFFFFFFFFu);
    }
    // The standards differ in their colour rows: a strong V gives more red under 709.
    EXPECT_EQ(yuv_to_argb(b601, 81, 90, 240), 0xFFFF0000u);
    EXPECT_EQ(yuv_to_argb(b709, 63, 102, 240), 0xFFFF0000u);
    // A user matrix equal to BT.709 gives BT.709; the clamping variant clamps its inputs.
    const int32_t user709[12] = {298, 0, 461, 298, -55, -137, 298, 543, 0, -63776, 19808, -74272};
    // The last three words hold the offsets, so the matrix takes raw Y, U and V: for red, -(298 *
    // 16 + 461 * 128) = -63776.
    Csc user = csc_for(gcv2D_YUV_USER_DEFINED, user709);
    Csc clamp = csc_for(gcv2D_YUV_USER_DEFINED_CLAMP, user709);
    for (int y = 0; y < 256; y += 15)
        for (int u = 16; u <= 240; u += 32)
            EXPECT_EQ(yuv_to_argb(user, y, u, 200), yuv_to_argb(b709, y, u, 200));
    EXPECT_EQ(yuv_to_argb(clamp, 0, 128, 128), 0xFF000000u);
    EXPECT_EQ(yuv_to_argb(clamp, 255, 128, 128), 0xFFFFFFFFu);
    // Unclamped zeros leave green at 19808 / 256, about 77; clamped to 16 each they give 21504 /
    // 256 = 84.
    EXPECT_NE(yuv_to_argb(user, 0, 0, 0), yuv_to_argb(clamp, 0, 0, 0));
}

TEST(Csc, RgbToYuvAndBackStaysClose)
{
    const uint32_t colours[] = {0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                0xFF808080, 0xFF123456, 0xFFC0A080};
    for (gce2D_YUV_COLOR_MODE m : {gcv2D_YUV_601, gcv2D_YUV_709})
        for (uint32_t c : colours) {
            int y, u, v;
            argb_to_yuv(m, c, y, u, v);
            uint32_t back = yuv_to_argb(csc_for(m), y, u, v);
            // Rounding to 8-bit video range and back loses a little, so each colour channel may be
            // off by up to 3. Alpha is not compared.
            for (int s = 0; s < 24; s += 8)
                EXPECT_NEAR(int(back >> s & 0xFF), int(c >> s & 0xFF), 3)
                    << std::hex << c << " mode " << m;
        }
}
