// The blit engine through its public calls: ROP truth tables, rotations and mirrors, keys and
// key ranges, brushes, blending, overlapping blits, clears and surface blits.
#include <gtest/gtest.h>

#include <zad/zad_internal.h>
#include <zad/zad_testing.h>

#include <cstring>
#include <vector>

using namespace zad;

namespace {

// A surface with its address, for binding and for reading back.
struct Surf {
    // The handle is owned here and released by the destructor, so helpers take Surf by reference:
    // a copy would release the same surface twice.
    gcoSURF s = nullptr;
    gctUINT32 addr = 0;
    gctPOINTER mem = nullptr;
    // The aligned size, which can be larger than the size asked for: a 3x2 request is rounded up
    // to 16 pixels across and 4 down.
    gctUINT aw = 0, ah = 0;
    gctINT stride = 0;
    gceSURF_FORMAT f;
    // Uses EXPECT rather than ASSERT, because ASSERT returns from the function and gtest does not
    // allow that in a constructor.
    Surf(uint32_t w, uint32_t h, gceSURF_FORMAT format = gcvSURF_A8R8G8B8) : f(format)
    {
        EXPECT_EQ(gcoSURF_Construct(nullptr, w, h, 1, gcvSURF_BITMAP, f, gcvPOOL_DEFAULT, &s), gcvSTATUS_OK);
        gcoSURF_GetAlignedSize(s, &aw, &ah, &stride);
        gcoSURF_Lock(s, &addr, &mem);
    }
    ~Surf()
    {
        gcoSURF_Unlock(s, mem);
        gcoSURF_Destroy(s);
    }
    // Built anew from the handle on each call. Pixels go in and out as A8R8G8B8 words whatever
    // format the surface stores, so a test that cares about stored bits reads mem instead.
    View view() const { return surface_view(s); }
    uint32_t get(int x, int y) const { return view().get(x, y); }
    void put(int x, int y, uint32_t c) const { view().put(x, y, c); }
    // Covers the aligned area, not just the size asked for, so a blit that strays past the
    // requested width still meets known pixels.
    void fill(uint32_t c) const
    {
        for (uint32_t y = 0; y < ah; ++y)
            for (uint32_t x = 0; x < aw; ++x)
                put(int(x), int(y), c);
    }
    // Rows of the top-left w x h pixels.
    std::vector<std::vector<uint32_t>> rows(int w, int h) const
    {
        // Indexed row first, out[y][x], so that the result compares directly with a picture
        // written out as a nested list.
        std::vector<std::vector<uint32_t>> out(h, std::vector<uint32_t>(w));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out[y][x] = get(x, y);
        return out;
    }
};

// Each test gets its own OS, HAL and engine, so keys, blending, mirror and clip set in one test do
// not reach the next. Within a test that state persists from blit to blit. Surfaces local to a
// test body are destroyed before TearDown runs.
class Engine2D : public ::testing::Test {
protected:
    // Each object is built from the one before it, so the order is fixed. A fatal failure here
    // makes gtest skip the test body, which would otherwise use null handles.
    void SetUp() override
    {
        ASSERT_EQ(gcoOS_Construct(nullptr, &os), gcvSTATUS_OK);
        ASSERT_EQ(gcoHAL_Construct(nullptr, os, &hal), gcvSTATUS_OK);
        ASSERT_EQ(gcoHAL_Get2DEngine(hal, &e), gcvSTATUS_OK);
    }
    // The engine has no release call of its own here: it goes with the HAL, which must go before
    // the OS it was built on.
    void TearDown() override
    {
        gcoHAL_Destroy(hal);
        gcoOS_Destroy(os);
    }
    // Binds the surface as target; a width or height of 0 means the aligned one. The size is the
    // physical one, before turning. The clip is reset as well, so a test that wants a clip must
    // set it after this call. No format is passed: the blit call supplies it.
    void target(const Surf &t, gceSURF_ROTATION r = gcvSURF_0_DEGREE, uint32_t w = 0, uint32_t h = 0)
    {
        ASSERT_EQ(gco2D_SetTargetEx(e, t.addr, t.stride, r, w ? w : t.aw, h ? h : t.ah), gcvSTATUS_OK);
        ASSERT_EQ(gco2D_SetClipping(e, nullptr), gcvSTATUS_OK);
    }
    // Binds the surface as source in its own format, with the same size rule as target(). It sets
    // no source rectangle; blit() does that for each call.
    void source(const Surf &s, gceSURF_ROTATION r = gcvSURF_0_DEGREE, uint32_t w = 0, uint32_t h = 0)
    {
        ASSERT_EQ(gco2D_SetColorSourceAdvanced(e, s.addr, s.stride, s.f, r, w ? w : s.aw,
                                               h ? h : s.ah, gcvFALSE), gcvSTATUS_OK);
    }
    // Sets the source rectangle, then blits one target rectangle. The first status other than OK
    // is returned rather than asserted, so tests can also expect a refusal. Rectangles are left,
    // top, right, bottom, with right and bottom exclusive. The format f is that of the target and
    // has to be given for anything but A8R8G8B8.
    gceSTATUS blit(gcsRECT dst, gcsRECT src, uint8_t fg, uint8_t bg, gceSURF_FORMAT f = gcvSURF_A8R8G8B8)
    {
        gceSTATUS s = gco2D_SetSource(e, &src);
        return s ? s : gco2D_Blit(e, 1, &dst, fg, bg, f);
    }
    gcoOS os = nullptr;
    gcoHAL hal = nullptr;
    gco2D e = nullptr;
};

// The reference truth table: bit (P<<2 | S<<1 | D) of the code, bit by bit of the words.
uint32_t reference_rop(uint8_t rop, uint32_t p, uint32_t s, uint32_t d)
{
    uint32_t out = 0;
    for (int b = 0; b < 32; ++b) {
        // The three operand bits form an index into the code. With P=1, S=1, D=0 the index is 6;
        // 0xCC is 11001100 in binary, bit 6 is set, and the result is 1, the source bit.
        unsigned i = ((p >> b) & 1) << 2 | ((s >> b) & 1) << 1 | ((d >> b) & 1);
        out |= uint32_t((rop >> i) & 1) << b;
    }
    return out;
}

} // namespace

// Column i holds the operand bits of minterm i in every bit, so column i of the result is all
// ones exactly when bit i of the code is set.
TEST_F(Engine2D, RopTruthTableOnPatternSourceAndDestination)
{
    uint32_t brush[64];
    // Columns 4 to 7 of the 8x8 pattern are white, which is bit 2 of the column number. The
    // pattern origin and the target rectangle both start at 0, so brush column i meets target
    // column i.
    for (int i = 0; i < 64; ++i)
        brush[i] = ((i % 8) & 4) ? 0xFFFFFFFF : 0;
    gcoBRUSH b;
    ASSERT_EQ(gco2D_ConstructColorBrush(e, 0, 0, brush, gcvSURF_A8R8G8B8, 0, &b), gcvSTATUS_OK);
    ASSERT_EQ(gco2D_FlushBrush(e, b, gcvSURF_A8R8G8B8), gcvSTATUS_OK);
    // The blits below run with the brush object already gone, so the flush has to leave the engine
    // holding the pattern itself.
    gcoBRUSH_Destroy(b);
    Surf src(16, 4), dst(16, 4);
    source(src);
    target(dst);
    // For example 0x66, source XOR destination, is 01100110 in binary: columns 1, 2, 5 and 6 must
    // come out white and the rest black.
    for (int rop : {0x00, 0xFF, 0xCC, 0xF0, 0xAA, 0x55, 0xA0, 0xFA, 0x33, 0x0F, 0x66, 0x88, 0xEE,
                    0x5A, 0x96, 0xB8, 0xE2, 0x1E, 0x69, 0x01}) {
        // The destination is an operand and the previous code has overwritten it, so the row is
        // set up again for every code.
        for (int i = 0; i < 8; ++i) {
            src.put(i, 0, (i & 2) ? 0xFFFFFFFF : 0);
            dst.put(i, 0, (i & 1) ? 0xFFFFFFFF : 0);
        }
        // Foreground and background get the same code, so the result does not depend on which of
        // the two a pixel selects.
        ASSERT_EQ(blit({0, 0, 8, 1}, {0, 0, 8, 1}, uint8_t(rop), uint8_t(rop)), gcvSTATUS_OK);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(dst.get(i, 0), ((rop >> i) & 1) ? 0xFFFFFFFFu : 0u) << "rop " << rop << " minterm " << i;
    }
}

// Every code on mixed words, against the reference, through both the fast and general loops.
TEST_F(Engine2D, EveryRopCodeMatchesTheTruthTableBitwise)
{
    // The top bytes F0, CC and AA take bits 31 to 24 through indices 7 down to 0, so all eight
    // operand combinations occur there and the top byte of each result equals the code itself.
    const uint32_t P = 0xF0F0CC33, S = 0xCCAA5500, D = 0xAA33F00F;
    ASSERT_EQ(gco2D_LoadSolidBrush(e, gcvSURF_A8R8G8B8, gcvTRUE, P, 0), gcvSTATUS_OK);
    // The target has one column per code. Each blit writes only its own pixel, so D is still
    // intact when its code is applied, and all of them read source pixel (0, 0).
    Surf src(16, 4), dst(256, 1);
    src.fill(S);
    dst.fill(D);
    source(src);
    target(dst);
    for (int rop = 0; rop < 256; ++rop)
        ASSERT_EQ(blit({rop, 0, rop + 1, 1}, {0, 0, 1, 1}, uint8_t(rop), uint8_t(rop)), gcvSTATUS_OK);
    for (int rop = 0; rop < 256; ++rop)
        EXPECT_EQ(dst.get(rop, 0), reference_rop(uint8_t(rop), P, S, D)) << "rop " << rop;
}

// A code ignores the source when bits 0 and 2, 1 and 3, 4 and 6, and 5 and 7 agree pairwise. 0x55
// does, so it runs with no source bound; 0xCC does not.
TEST_F(Engine2D, RopWithoutSourceNeedsNoSourceAndWithoutOneIsRefused)
{
    Surf dst(16, 4);
    target(dst);
    EXPECT_EQ(blit({0, 0, 4, 4}, {0, 0, 4, 4}, 0x55, 0x55), gcvSTATUS_OK);
    // 0x55 inverts the destination, so this also relies on a new surface reading as zero.
    EXPECT_EQ(dst.get(0, 0), 0xFFFFFFFFu);
    // The same source rectangle was accepted just above, so the refusal comes from the blit, which
    // sees that 0xCC needs a source that was never bound.
    EXPECT_EQ(blit({0, 0, 4, 4}, {0, 0, 4, 4}, 0xCC, 0xCC), gcvSTATUS_INVALID_REQUEST);
}

namespace {

// A 3x2 picture: a b c / d e f.
constexpr uint32_t A = 0xFF0000A1, B = 0xFF0000B2, C = 0xFF0000C3, D = 0xFF0000D4,
                   E = 0xFF0000E5, F = 0xFF0000F6;
using Grid = std::vector<std::vector<uint32_t>>;

// One way of turning the picture, used in both directions: the target test draws the upright
// picture and expects phys, the source test stores phys and expects the upright picture.
struct Turn {
    gceSURF_ROTATION rotation;
    int w, h;   // physical size of the 3x2 picture turned this way
    Grid phys;  // the picture as stored
};

// The upright entry must stay first, because the tests use kTurns[0].phys as their reference. At
// 90 degrees pixel (x, y) of the turned space is stored at (y, 2 - x): A at (0, 0) goes to column
// 0 of row 2, and F at (2, 1) to column 1 of row 0. The last entry, with the extra flip, amounts
// to swapping x and y.
const Turn kTurns[] = {
    {gcvSURF_0_DEGREE, 3, 2, {{A, B, C}, {D, E, F}}},
    {gcvSURF_90_DEGREE, 2, 3, {{C, F}, {B, E}, {A, D}}},
    {gcvSURF_180_DEGREE, 3, 2, {{F, E, D}, {C, B, A}}},
    {gcvSURF_270_DEGREE, 2, 3, {{D, A}, {E, B}, {F, C}}},
    {gcvSURF_FLIP_X, 3, 2, {{C, B, A}, {F, E, D}}},
    {gcvSURF_FLIP_Y, 3, 2, {{D, E, F}, {A, B, C}}},
    {gceSURF_ROTATION(gcvSURF_90_DEGREE | gcvSURF_POST_FLIP_X), 2, 3, {{A, D}, {B, E}, {C, F}}},
};

void put_grid(const Surf &s, const Grid &g)
{
    for (size_t y = 0; y < g.size(); ++y)
        for (size_t x = 0; x < g[y].size(); ++x)
            s.put(int(x), int(y), g[y][x]);
}

} // namespace

// The rectangle is given in the turned space; the picture lands turned in memory.
TEST_F(Engine2D, TargetRotationsAndFlipsPlaceThePictureInTheTurnedSpace)
{
    Surf src(3, 2);
    put_grid(src, kTurns[0].phys);
    for (const Turn &t : kTurns) {
        // A new target for each turn, so that pixels left by the previous one cannot pass for a
        // correct result.
        Surf dst(16, 4);
        source(src);
        // The size of the turned picture is passed because the turn is made within the bound size.
        // With the aligned 16x4, a 180-degree turn would put the picture in the far corner,
        // outside the rows compared below.
        target(dst, t.rotation, uint32_t(t.w), uint32_t(t.h));
        // Both rectangles stay 3x2 even where the stored picture is 2x3, since they are measured
        // in upright coordinates.
        ASSERT_EQ(blit({0, 0, 3, 2}, {0, 0, 3, 2}, 0xCC, 0xCC), gcvSTATUS_OK);
        EXPECT_EQ(dst.rows(t.w, t.h), t.phys) << "rotation " << unsigned(t.rotation);
    }
}

// The reverse of the target test: the source rectangle too is given in the turned space, so one
// table serves both directions and the two mappings have to agree.
TEST_F(Engine2D, SourceRotationsReadThePictureBackUpright)
{
    for (const Turn &t : kTurns) {
        Surf src(16, 4), dst(16, 4);
        put_grid(src, t.phys);
        // Only the t.w x t.h corner holding the picture is bound. Binding the whole aligned
        // surface would turn it about the wrong size and read the empty pixels around it.
        source(src, t.rotation, uint32_t(t.w), uint32_t(t.h));
        target(dst);
        ASSERT_EQ(blit({0, 0, 3, 2}, {0, 0, 3, 2}, 0xCC, 0xCC), gcvSTATUS_OK);
        EXPECT_EQ(dst.rows(3, 2), kTurns[0].phys) << "rotation " << unsigned(t.rotation);
    }
}

// Mirroring is defined by the whole rectangle, not by the part left after clipping. Mirrored
// horizontally, the first row is C B A; with its first column clipped away, B and A must still
// land in target columns 3 and 4.
TEST_F(Engine2D, MirrorReadsTheSourceRectangleBackwards)
{
    struct Case { bool h, v; Grid out; };
    const Case cases[] = {
        {false, false, {{A, B, C}, {D, E, F}}},
        {true, false, {{C, B, A}, {F, E, D}}},
        {false, true, {{D, E, F}, {A, B, C}}},
        {true, true, {{F, E, D}, {C, B, A}}},
    };
    Surf src(16, 4);
    put_grid(src, kTurns[0].phys);
    for (const Case &c : cases) {
        Surf dst(16, 4);
        source(src);
        target(dst);
        // The mirror setting stays on the engine, so both flags are set for every case, including
        // the one with neither.
        ASSERT_EQ(gco2D_SetBitBlitMirror(e, c.h, c.v), gcvSTATUS_OK);
        // Offset in the target and clipped on the left: the mirror stays inside the rectangle.
        gcsRECT clip = {3, 0, 16, 4};
        // Has to follow target(), which removes any clip.
        ASSERT_EQ(gco2D_SetClipping(e, &clip), gcvSTATUS_OK);
        ASSERT_EQ(blit({2, 1, 5, 3}, {0, 0, 3, 2}, 0xCC, 0xCC), gcvSTATUS_OK);
        // Column 2 lies inside the target rectangle but left of the clip, so it keeps the zero of
        // the new surface.
        EXPECT_EQ(dst.get(2, 1), 0u);
        for (int y = 0; y < 2; ++y)
            for (int x = 1; x < 3; ++x)
                EXPECT_EQ(dst.get(2 + x, 1 + y), c.out[y][x]) << c.h << c.v << " " << x << "," << y;
    }
}

TEST(Rect, RotateTurnsBetweenSpacesAndBack)
{
    // The top-left pixel of a 3x2 space becomes (2 - 1 - 0, 0) = (1, 0) in the 2x3 space turned by
    // 90 degrees. Right and bottom are exclusive, hence 2 and 1.
    gcsRECT r = {0, 0, 1, 1};
    ASSERT_EQ(gcsRECT_Rotate(&r, gcvSURF_0_DEGREE, gcvSURF_90_DEGREE, 3, 2), gcvSTATUS_OK);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 2);
    EXPECT_EQ(r.bottom, 1);
    for (gceSURF_ROTATION to : {gcvSURF_90_DEGREE, gcvSURF_180_DEGREE, gcvSURF_270_DEGREE, gcvSURF_FLIP_X}) {
        // The space is 64x48 and not square, so mixing up its sides would show after the way back.
        // Both calls are given the untilted size, also the one that starts from the turned space.
        gcsRECT q = {5, 10, 25, 30};
        ASSERT_EQ(gcsRECT_Rotate(&q, gcvSURF_0_DEGREE, to, 64, 48), gcvSTATUS_OK);
        EXPECT_EQ(gcsRECT_Width(&q) * gcsRECT_Height(&q), 400);
        ASSERT_EQ(gcsRECT_Rotate(&q, to, gcvSURF_0_DEGREE, 64, 48), gcvSTATUS_OK);
        EXPECT_EQ(q.left, 5);
        EXPECT_EQ(q.top, 10);
        EXPECT_EQ(q.right, 25);
        EXPECT_EQ(q.bottom, 30);
    }
    EXPECT_EQ(gcsRECT_Rotate(nullptr, gcvSURF_0_DEGREE, gcvSURF_90_DEGREE, 3, 2), gcvSTATUS_INVALID_ARGUMENT);
}

// Destination keys select the foreground ROP (copy the source) where the destination matches,
// the background ROP (keep it) elsewhere; in DFB mode they compare colour only and a failed
// key leaves the pixel untouched even when the background ROP would write.
TEST_F(Engine2D, DestinationKeyAndRangeSelectPixels)
{
    // One destination pixel tried against one key range; selected says whether the source must
    // replace it.
    struct Row {
        const char *what;
        uint32_t low, high;
        bool dfb;
        uint32_t pixel;
        bool selected;
    };
    // An exact key is a range whose two bounds are equal, and both bounds of a range belong to it.
    const Row rows[] = {
        {"exact key", 0x80CFDE55, 0x80CFDE55, false, 0x80CFDE55, true},
        {"alpha differs", 0x80CFDE55, 0x80CFDE55, false, 0xFFCFDE55, false},
        {"alpha differs, dfb", 0x80CFDE55, 0x80CFDE55, true, 0xFFCFDE55, true},
        {"blue differs, dfb", 0x80CFDE55, 0x80CFDE55, true, 0x80CFDE56, false},
        {"low bound", 0xFF542160, 0xFFD0A1A7, false, 0xFF542160, true},
        {"high bound", 0xFF542160, 0xFFD0A1A7, false, 0xFFD0A1A7, true},
        {"inside", 0xFF542160, 0xFFD0A1A7, false, 0xFF555167, true},
        {"red below", 0xFF542160, 0xFFD0A1A7, false, 0xFF532160, false},
        {"green above", 0xFF542160, 0xFFD0A1A7, false, 0xFFD0A2A7, false},
        {"blue above", 0xFF542160, 0xFFD0A1A7, false, 0xFFFFBCA8, false},
    };
    // Differs from every pixel value in the table, so a copied source cannot be mistaken for a
    // kept destination.
    const uint32_t S = 0xFF555555;
    Surf src(16, 4), dst(16, 4);
    src.fill(S);
    for (const Row &r : rows) {
        dst.fill(r.pixel);
        source(src);
        target(dst);
        ASSERT_EQ(gco2D_SetTransparencyAdvancedEx(e, gcv2D_OPAQUE, gcv2D_KEYED, gcv2D_OPAQUE, r.dfb), gcvSTATUS_OK);
        ASSERT_EQ(gco2D_SetTargetColorKeyRangeAdvanced(e, r.low, r.high), gcvSTATUS_OK);
        // Background 0x00 tells "background ROP" (black) from "untouched" (the pixel).
        ASSERT_EQ(blit({0, 0, 1, 1}, {0, 0, 1, 1}, 0xCC, r.dfb ? 0x00 : 0xAA), gcvSTATUS_OK);
        EXPECT_EQ(dst.get(0, 0), r.selected ? S : r.pixel) << r.what;
    }
    // A low bound above the high one, here 0x10 against 0x0F in blue, is refused.
    EXPECT_EQ(gco2D_SetTargetColorKeyRangeAdvanced(e, 0xFF000010, 0xFF00000F), gcvSTATUS_INVALID_ARGUMENT);
}

// Outside DFB mode the key compares alpha too, so only pixel 0 matches and takes the background
// ROP, which writes 0; pixel 1 is copied. In DFB mode only colour counts, so pixels 0 and 1 both
// match and keep what the target held.
TEST_F(Engine2D, SourceKeyTakesTheBackgroundRopOrInDfbModeLeavesThePixel)
{
    Surf src(16, 4), dst(16, 4);
    src.put(0, 0, 0xFF0000FF); // the key
    src.put(1, 0, 0x800000FF); // the key's colour at another alpha
    src.put(2, 0, 0xFF00FF00);
    source(src);
    target(dst);
    // Set once for both passes: switching the transparency mode must not lose the key.
    ASSERT_EQ(gco2D_SetSourceColorKeyAdvanced(e, 0xFF0000FF), gcvSTATUS_OK);
    for (bool dfb : {false, true}) {
        // The first pass has overwritten these pixels, and the second needs the old value to
        // recognise untouched ones.
        dst.fill(0xFF123456);
        ASSERT_EQ(gco2D_SetTransparencyAdvancedEx(e, gcv2D_KEYED, gcv2D_OPAQUE, gcv2D_OPAQUE, dfb), gcvSTATUS_OK);
        ASSERT_EQ(blit({0, 0, 3, 1}, {0, 0, 3, 1}, 0xCC, 0x00), gcvSTATUS_OK);
        EXPECT_EQ(dst.get(0, 0), dfb ? 0xFF123456u : 0u) << dfb;
        EXPECT_EQ(dst.get(1, 0), dfb ? 0xFF123456u : 0x800000FFu) << dfb;
        EXPECT_EQ(dst.get(2, 0), 0xFF00FF00u) << dfb;
    }
}

// A key is what the surface can hold: on a 565 target two keys that store alike match alike.
TEST_F(Engine2D, KeysMatchThroughTheSurfaceFormat)
{
    Surf src(16, 4, gcvSURF_R5G6B5), dst(16, 4, gcvSURF_R5G6B5);
    src.fill(0xFFFFFFFF);
    dst.put(0, 0, 0xFF10FF08);
    dst.put(1, 0, 0xFF18FF08);
    source(src);
    target(dst);
    ASSERT_EQ(gco2D_SetTransparencyAdvanced(e, gcv2D_OPAQUE, gcv2D_KEYED, gcv2D_OPAQUE), gcvSTATUS_OK);
    // In 565 the key 12 FE 0A keeps its top 5, 6 and 5 bits: 2, 63 and 1. Pixel 0, 10 FF 08, also
    // gives 2, 63, 1 and matches; pixel 1, 18 FF 08, gives 3, 63, 1 and does not.
    ASSERT_EQ(gco2D_SetTargetColorKeyAdvanced(e, 0xFF12FE0A), gcvSTATUS_OK);
    ASSERT_EQ(blit({0, 0, 2, 1}, {0, 0, 2, 1}, 0xCC, 0xAA, gcvSURF_R5G6B5), gcvSTATUS_OK);
    EXPECT_EQ(dst.get(0, 0), 0xFFFFFFFFu);
    EXPECT_NE(dst.get(1, 0), 0xFFFFFFFFu);
}

// The mask has one bit for each pixel of the 8x8 pattern, eight to a row with row 0 in the lowest
// byte. A mask of 0 counts as no mask rather than as background everywhere.
TEST_F(Engine2D, BrushMaskPicksTheRopAndZeroMeansAllForeground)
{
    Surf dst(16, 8);
    target(dst);
    // Rows 0-3 of the mask set: foreground (the brush); rows 4-7: background (keep).
    for (uint64_t mask : {0ull, 0x00000000FFFFFFFFull}) {
        dst.fill(0xFF000000);
        ASSERT_EQ(gco2D_LoadSolidBrush(e, gcvSURF_A8R8G8B8, gcvTRUE, 0xFFFFFFFF, mask), gcvSTATUS_OK);
        gcsRECT all = {0, 0, 16, 8};
        // No source rectangle is set, because neither 0xF0 nor 0xAA reads the source.
        ASSERT_EQ(gco2D_Blit(e, 1, &all, 0xF0, 0xAA, gcvSURF_A8R8G8B8), gcvSTATUS_OK);
        // Row 3 is the last one covered by the mask and row 4 the first outside it, so the two
        // checks pin the boundary.
        EXPECT_EQ(dst.get(3, 3), 0xFFFFFFFFu);
        EXPECT_EQ(dst.get(3, 4), mask ? 0xFF000000u : 0xFFFFFFFFu) << mask;
    }
}

TEST_F(Engine2D, MonochromeBrushBitsOriginAndMask)
{
    Surf dst(16, 8);
    target(dst);
    // Row 0 has only its leftmost pixel set (bit 7); the origin shifts it right by 2 and down by 1.
    gcoBRUSH b;
    // Bit 7 of the lowest byte is column 0 of row 0. The origin (2, 1) moves it to pixel (2, 1),
    // and repetition puts it at (10, 1) as well.
    ASSERT_EQ(gco2D_ConstructMonochromeBrush(e, 2, 1, gcvTRUE, 0xFFFF0000, 0xFF0000FF, 0x80ull, 0, &b), gcvSTATUS_OK);
    ASSERT_EQ(gco2D_FlushBrush(e, b, gcvSURF_A8R8G8B8), gcvSTATUS_OK);
    ASSERT_EQ(gcoBRUSH_Destroy(b), gcvSTATUS_OK);
    gcsRECT all = {0, 0, 16, 8};
    ASSERT_EQ(gco2D_Blit(e, 1, &all, 0xF0, 0xF0, gcvSURF_A8R8G8B8), gcvSTATUS_OK);
    EXPECT_EQ(dst.get(2, 1), 0xFFFF0000u);
    EXPECT_EQ(dst.get(10, 1), 0xFFFF0000u); // the pattern repeats every 8 pixels
    EXPECT_EQ(dst.get(3, 1), 0xFF0000FFu);
    EXPECT_EQ(dst.get(2, 0), 0xFF0000FFu);
    // Pattern masked: background pixels of the glyph take the background ROP.
    dst.fill(0xFF00FF00);
    // The flushed brush is still in force although its object was destroyed; only the mode
    // changes. Cleared bits now select 0xAA, which keeps the green, instead of drawing the
    // background colour.
    ASSERT_EQ(gco2D_SetTransparencyAdvanced(e, gcv2D_OPAQUE, gcv2D_OPAQUE, gcv2D_MASKED), gcvSTATUS_OK);
    ASSERT_EQ(gco2D_Blit(e, 1, &all, 0xF0, 0xAA, gcvSURF_A8R8G8B8), gcvSTATUS_OK);
    EXPECT_EQ(dst.get(2, 1), 0xFFFF0000u);
    EXPECT_EQ(dst.get(3, 1), 0xFF00FF00u);
}

TEST_F(Engine2D, BrushColoursWithoutConversionArePixelsOfTheFlushFormat)
{
    Surf dst(16, 4, gcvSURF_R5G6B5);
    target(dst);
    gcoBRUSH b;
    // The FALSE turns conversion off, so 0xF800 is stored as it stands. Read as an A8R8G8B8 colour
    // it would be a green and end up as 0x07C0 in 565.
    ASSERT_EQ(gco2D_ConstructSingleColorBrush(e, gcvFALSE, 0xF800, 0, &b), gcvSTATUS_OK); // 565 red
    ASSERT_EQ(gco2D_FlushBrush(e, b, gcvSURF_R5G6B5), gcvSTATUS_OK);
    gcoBRUSH_Destroy(b);
    gcsRECT r = {0, 0, 1, 1};
    ASSERT_EQ(gco2D_Blit(e, 1, &r, 0xF0, 0xF0, gcvSURF_R5G6B5), gcvSTATUS_OK);
    // Read from memory, since get() would return the pixel widened to A8R8G8B8.
    EXPECT_EQ(*static_cast<uint16_t *>(dst.mem), 0xF800);
}

TEST_F(Engine2D, PremultiplyAndBlendOnTheRopResult)
{
    Surf src(16, 4), dst(16, 4);
    src.fill(0x80FF0000);
    dst.fill(0xFF0000FF);
    source(src);
    target(dst);
    // The source is multiplied by its alpha before blending: 0xFF * 0x80 / 0xFF gives red 0x80,
    // and the source factor ONE then adds it unscaled. The destination factor is 0x7F / 0xFF,
    // which gives blue 0x7F and alpha 0x80 + 0x7F = 0xFF.
    ASSERT_EQ(gco2D_SetPixelMultiplyModeAdvanced(e, gcv2D_COLOR_MULTIPLY_ENABLE, gcv2D_COLOR_MULTIPLY_DISABLE,
                                                 gcv2D_GLOBAL_COLOR_MULTIPLY_DISABLE, gcv2D_COLOR_MULTIPLY_DISABLE), gcvSTATUS_OK);
    ASSERT_EQ(gco2D_EnableAlphaBlendAdvanced(e, gcvSURF_PIXEL_ALPHA_STRAIGHT, gcvSURF_PIXEL_ALPHA_STRAIGHT,
                                             gcvSURF_GLOBAL_ALPHA_OFF, gcvSURF_GLOBAL_ALPHA_OFF,
                                             gcvSURF_BLEND_ONE, gcvSURF_BLEND_INVERSED), gcvSTATUS_OK);
    ASSERT_EQ(blit({0, 0, 1, 1}, {0, 0, 1, 1}, 0xCC, 0xCC), gcvSTATUS_OK);
    // Source over: red halved by its alpha, plus blue times (1 - 0x80/255).
    EXPECT_EQ(dst.get(0, 0), 0xFF80007Fu);
    // Global alpha as the source alpha: 0x40 of red over blue.
    ASSERT_EQ(gco2D_SetPixelMultiplyModeAdvanced(e, gcv2D_COLOR_MULTIPLY_DISABLE, gcv2D_COLOR_MULTIPLY_DISABLE,
                                                 gcv2D_GLOBAL_COLOR_MULTIPLY_DISABLE, gcv2D_COLOR_MULTIPLY_DISABLE), gcvSTATUS_OK);
    // With the global source alpha on, 0x40 stands in for the pixel's own 0x80. Red becomes 0x40
    // and blue 0xBF; alpha is 0x40 * 0x40 / 0xFF = 0x10 plus 0xBF, together 0xCF.
    ASSERT_EQ(gco2D_SetSourceGlobalColorAdvanced(e, 0x40000000), gcvSTATUS_OK);
    ASSERT_EQ(gco2D_EnableAlphaBlendAdvanced(e, gcvSURF_PIXEL_ALPHA_STRAIGHT, gcvSURF_PIXEL_ALPHA_STRAIGHT,
                                             gcvSURF_GLOBAL_ALPHA_ON, gcvSURF_GLOBAL_ALPHA_OFF,
                                             gcvSURF_BLEND_STRAIGHT_NO_CROSS, gcvSURF_BLEND_INVERSED), gcvSTATUS_OK);
    // The first blend changed this pixel, so the blue background is restored before the second.
    dst.fill(0xFF0000FF);
    ASSERT_EQ(blit({0, 0, 1, 1}, {0, 0, 1, 1}, 0xCC, 0xCC), gcvSTATUS_OK);
    // Alpha blends like the colours: 0x40 * 0x40 + 0xFF * (1 - 0x40).
    EXPECT_EQ(dst.get(0, 0), 0xCF4000BFu);
    ASSERT_EQ(gco2D_DisableAlphaBlend(e), gcvSTATUS_OK);
    ASSERT_EQ(blit({0, 0, 1, 1}, {0, 0, 1, 1}, 0xCC, 0xCC), gcvSTATUS_OK);
    // The global colour is still set, but with blending and multiplication off it has no effect:
    // the source arrives unchanged, alpha included.
    EXPECT_EQ(dst.get(0, 0), 0x80FF0000u);
}

// Source and target in one surface: every result is that of a copy made from the picture as
// it was, whichever way the rectangles overlap and whichever path the blit takes.
TEST_F(Engine2D, OverlappingSourceAndTargetReadTheOriginal)
{
    struct Case { const char *what; gcsRECT dst, src; uint8_t rop; bool mirror; };
    // The directions matter because a plain in-place loop would read its own output: copying right
    // by 2 from left to right, column 0 would reach column 2 and from there column 4, and so on.
    // Mirroring reads against the writing direction, so no simple loop order suits it.
    const Case cases[] = {
        {"copy down-right", {3, 2, 13, 7}, {1, 1, 11, 6}, 0xCC, false},
        {"copy up-left", {1, 1, 11, 6}, {3, 2, 13, 7}, 0xCC, false},
        {"copy right, same rows", {2, 0, 16, 8}, {0, 0, 14, 8}, 0xCC, false},
        {"copy down, whole rows", {0, 1, 16, 8}, {0, 0, 16, 7}, 0xCC, false},
        {"copy up, whole rows", {0, 0, 16, 7}, {0, 1, 16, 8}, 0xCC, false},
        {"xor down", {0, 1, 16, 8}, {0, 0, 16, 7}, 0x66, false},
        {"mirrored copy", {2, 1, 14, 7}, {0, 0, 12, 6}, 0xCC, true},
    };
    for (const Case &c : cases) {
        Surf s(16, 8);
        // Each pixel encodes its own position, y in green and x in blue, so a wrong value shows
        // where it was read from.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                s.put(x, y, 0xFF000000u | uint32_t(y) << 8 | uint32_t(x));
        // The expected picture starts as a copy of the original, so the final comparison also
        // proves that pixels outside the target rectangle stay as they were.
        Grid before = s.rows(16, 8), want = before;
        int w = c.dst.right - c.dst.left, h = c.dst.bottom - c.dst.top;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Mirrored, the 12-wide rectangle reads source column 11 for x = 0 and column 0
                // for x = 11.
                int sx = c.src.left + (c.mirror ? w - 1 - x : x), sy = c.src.top + y;
                uint32_t sv = before[sy][sx], dv = before[c.dst.top + y][c.dst.left + x];
                // Both operands come from the saved picture, never from pixels already written.
                // The XOR also clears alpha, since 0xFF ^ 0xFF is 0.
                want[c.dst.top + y][c.dst.left + x] = c.rop == 0x66 ? sv ^ dv : sv;
            }
        source(s);
        target(s);
        ASSERT_EQ(gco2D_SetBitBlitMirror(e, c.mirror, gcvFALSE), gcvSTATUS_OK);
        ASSERT_EQ(blit(c.dst, c.src, c.rop, c.rop), gcvSTATUS_OK);
        EXPECT_EQ(s.rows(16, 8), want) << c.what;
    }
}

TEST_F(Engine2D, SourceOutsideItsSurfaceReadsZero)
{
    Surf src(16, 4), dst(16, 4);
    src.fill(0xFFFFFFFF);
    dst.fill(0xFF808080);
    source(src, gcvSURF_0_DEGREE, 16, 4);
    target(dst);
    // Target (x, y) reads source (x - 2, y + 2). So (1, 0) reads column -1 and (5, 2) reads row 4,
    // both outside, while (2, 0) and (5, 1) read inside. The grey fill shows that outside pixels
    // are written as 0 and not skipped.
    ASSERT_EQ(blit({0, 0, 16, 4}, {-2, 2, 14, 6}, 0xCC, 0xCC), gcvSTATUS_OK);
    EXPECT_EQ(dst.get(1, 0), 0u);
    EXPECT_EQ(dst.get(2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(dst.get(5, 1), 0xFFFFFFFFu);
    EXPECT_EQ(dst.get(5, 2), 0u);
}

TEST_F(Engine2D, ClearTakesTheColourAsSourceAndTheFormatOfTheCall)
{
    Surf dst(16, 4, gcvSURF_R5G6B5);
    // Bound by address only: the call's format decides how the memory is written.
    ASSERT_EQ(gco2D_SetTarget(e, dst.addr, dst.stride, gcvSURF_0_DEGREE, dst.aw), gcvSTATUS_OK);
    ASSERT_EQ(gco2D_SetClipping(e, nullptr), gcvSTATUS_OK);
    gcsRECT r = {0, 0, 2, 1};
    ASSERT_EQ(gco2D_Clear(e, 1, &r, 0xFF00FF00, 0xCC, 0xCC, gcvSURF_R5G6B5), gcvSTATUS_OK);
    auto *px = static_cast<uint16_t *>(dst.mem);
    // Pure green fills the six middle bits of 565, which is 0x07E0. The rectangle ends before
    // pixel 2, which stays 0.
    EXPECT_EQ(px[0], 0x07E0);
    EXPECT_EQ(px[2], 0);
    // 0x66: the colour XOR the destination; keys and blending set on the engine do not apply.
    ASSERT_EQ(gco2D_SetTransparencyAdvanced(e, gcv2D_OPAQUE, gcv2D_KEYED, gcv2D_OPAQUE), gcvSTATUS_OK);
    ASSERT_EQ(gco2D_Clear(e, 1, &r, 0xFFFFFFFF, 0x66, 0x66, gcvSURF_R5G6B5), gcvSTATUS_OK);
    // White is 0xFFFF in 565, and 0xFFFF ^ 0x07E0 = 0xF81F.
    EXPECT_EQ(px[0], 0xF81F);
}

TEST_F(Engine2D, SurfaceBlitUsesTheSurfacesOwnRotationClipAndStretches)
{
    Surf src(2, 2), dst(16, 8);
    src.put(0, 0, A);
    src.put(1, 0, B);
    src.put(0, 1, C);
    src.put(1, 1, D);
    // The target rectangle is twice the source in both directions, so each source pixel fills a
    // 2x2 block.
    gcsRECT s = {0, 0, 2, 2}, d = {0, 0, 4, 4};
    ASSERT_EQ(gcoSURF_Blit(src.s, dst.s, 1, &s, &d, nullptr, 0xCC, 0xCC, gcvSURF_OPAQUE, 0, nullptr,
                           gcvSURF_UNPACKED), gcvSTATUS_OK);
    EXPECT_EQ(dst.rows(4, 4), (Grid{{A, A, B, B}, {A, A, B, B}, {C, C, D, D}, {C, C, D, D}}));
    // A destination turned 180 degrees: the same rectangle lands in the far corner, turned.
    ASSERT_EQ(gcoSURF_SetRotation(dst.s, gcvSURF_180_DEGREE), gcvSTATUS_OK);
    // On the 16x8 surface, turned (0, 0) is stored at (15, 7) and turned (1, 1) at (14, 6).
    gcsRECT d2 = {0, 0, 2, 2};
    ASSERT_EQ(gcoSURF_Blit(src.s, dst.s, 1, &s, &d2, nullptr, 0xCC, 0xCC, gcvSURF_OPAQUE, 0, nullptr,
                           gcvSURF_UNPACKED), gcvSTATUS_OK);
    EXPECT_EQ(dst.get(15, 7), A);
    EXPECT_EQ(dst.get(14, 6), D);
    // Source match: the key colour of the source (as a pixel of its format) is left out.
    ASSERT_EQ(gcoSURF_SetRotation(dst.s, gcvSURF_0_DEGREE), gcvSTATUS_OK);
    dst.fill(0);
    // B matches the key and takes the background ROP 0xAA, which keeps the zero written by the
    // fill.
    ASSERT_EQ(gcoSURF_Blit(src.s, dst.s, 1, &s, &s, nullptr, 0xCC, 0xAA, gcvSURF_SOURCE_MATCH, B, nullptr,
                           gcvSURF_UNPACKED), gcvSTATUS_OK);
    EXPECT_EQ(dst.rows(2, 2), (Grid{{A, 0}, {C, D}}));
    // No source where the ROP needs one is refused.
    EXPECT_EQ(gcoSURF_Blit(nullptr, dst.s, 1, &s, &s, nullptr, 0xCC, 0xCC, gcvSURF_OPAQUE, 0, nullptr,
                           gcvSURF_UNPACKED), gcvSTATUS_INVALID_ARGUMENT);
}

// Each call has one bad argument. A null object is reported as INVALID_OBJECT, a value that cannot
// be used as INVALID_ARGUMENT, and a tiled layout as NOT_SUPPORTED.
TEST_F(Engine2D, StateCallsRefuseBadArguments)
{
    Surf s(16, 4);
    EXPECT_EQ(gco2D_SetColorSourceAdvanced(e, 0x1234, 64, gcvSURF_A8R8G8B8, gcvSURF_0_DEGREE, 16, 4, gcvFALSE),
              gcvSTATUS_INVALID_ARGUMENT);
    EXPECT_EQ(gco2D_SetColorSourceAdvanced(e, s.addr, 64, gceSURF_FORMAT(999), gcvSURF_0_DEGREE, 16, 4, gcvFALSE),
              gcvSTATUS_INVALID_ARGUMENT);
    EXPECT_EQ(gco2D_SetTransparencyAdvanced(e, gce2D_TRANSPARENCY(7), gcv2D_OPAQUE, gcv2D_OPAQUE),
              gcvSTATUS_INVALID_ARGUMENT);
    gctUINT32 a[1] = {s.addr}, st[1] = {64};
    EXPECT_EQ(gco2D_SetGenericSource(e, a, 1, st, 1, gcvTILED, gcvSURF_A8R8G8B8, gcvSURF_0_DEGREE, 16, 4),
              gcvSTATUS_NOT_SUPPORTED);
    // NV12 keeps luma and chroma in two planes, so a single address is not enough.
    EXPECT_EQ(gco2D_SetGenericSource(e, a, 1, st, 1, gcvLINEAR, gcvSURF_NV12, gcvSURF_0_DEGREE, 16, 4),
              gcvSTATUS_INVALID_ARGUMENT);
    EXPECT_EQ(gco2D_Blit(nullptr, 1, nullptr, 0xCC, 0xCC, gcvSURF_A8R8G8B8), gcvSTATUS_INVALID_OBJECT);
    EXPECT_EQ(gcoBRUSH_Destroy(nullptr), gcvSTATUS_INVALID_OBJECT);
}

TEST_F(Engine2D, GenericPlanarSourceConvertsToTheTarget)
{
    Surf src(16, 4, gcvSURF_NV12), dst(16, 4);
    // Room for three planes, the most a format in these tests has; NV12 fills the first two.
    gctUINT32 addr[3] = {};
    gctPOINTER mem[3] = {};
    ASSERT_EQ(gcoSURF_Lock(src.s, addr, mem), gcvSTATUS_OK);
    std::memset(mem[0], 235, 16 * 4); // white luma
    std::memset(mem[1], 128, 16 * 2); // neutral chroma
    // A chroma row holds 8 pairs of 2 bytes, so it is as long as a luma row of 16 bytes, with half
    // as many rows.
    gctUINT32 strides[2] = {16, 16};
    ASSERT_EQ(gco2D_SetGenericSource(e, addr, 2, strides, 2, gcvLINEAR, gcvSURF_NV12, gcvSURF_0_DEGREE, 16, 4),
              gcvSTATUS_OK);
    target(dst);
    gcsRECT r = {0, 0, 16, 4};
    ASSERT_EQ(gco2D_SetSource(e, &r), gcvSTATUS_OK);
    ASSERT_EQ(gco2D_Blit(e, 1, &r, 0xCC, 0xCC, gcvSURF_A8R8G8B8), gcvSTATUS_OK);
    // 235 and 128 are white in video range, where luma runs from 16 to 235, so it must widen to
    // full 0xFF. NV12 stores no alpha, and the result is opaque.
    EXPECT_EQ(dst.get(7, 3), 0xFFFFFFFFu);
    gcoSURF_Unlock(src.s, mem[0]);
}
