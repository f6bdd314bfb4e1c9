// The format table and the RGB codec. Every RGB layout is one row of the table: the
// position and width of each channel in the pixel word, so decode and encode are one
// function each.
#include <zad/zad_internal.h>

#include <cstring>

namespace zad {
namespace {

// Builds a table of pixel formats on first use and answers lookups by enum value, by name or by
// channel masks with pointers into it. decode_rgb and encode_rgb take one of its rows and convert
// between a raw pixel word and 0xAARRGGBB, steered by that row's channel fields. Decoding widens a
// channel through field and expand, while encoding keeps its top bits, so passing a colour through
// a narrow format rounds it to what that format can hold.
constexpr Channel C(uint8_t bits, uint8_t shift) { return {bits, shift}; }
constexpr Channel None{};

// pad is the number of bits no channel uses; encode_rgb only tests it for non-zero and works out
// the positions from the masks. The 565 rows leave it at 0 because their channels fill all 16
// bits.
FormatInfo rgb(gceSURF_FORMAT f, const char *name, uint8_t bpp, Channel a, Channel r, Channel g,
               Channel b, uint8_t pad = 0)
{
    return {f, name, Kind::Rgb, bpp, 1, a, r, g, b, pad, 0, 0, 0, false, false};
}

// half marks the layouts whose chroma has half as many rows as luma; NV16 and NV61 halve it only
// across, so they pass false.
FormatInfo yuv(gceSURF_FORMAT f, const char *name, Kind k, uint8_t bpp, uint8_t planes,
               uint8_t yo, uint8_t uo, uint8_t vo, bool vFirst, bool half)
{
    return {f, name, k, bpp, planes, None, None, None, None, 0, yo, uo, vo, vFirst, half};
}

// Expands to two arguments, the enumerator and its spelling, so the two cannot drift apart.
// format_by_name relies on the prefix being exactly 8 characters.
#define F(x) gcvSURF_##x, "gcvSURF_" #x
std::vector<FormatInfo> build()
{
    return {
        // 4444: A/X, R, G, B from the top; the R4G4B4A4 family has alpha at the bottom.
        rgb(F(X4R4G4B4), 16, None, C(4, 8), C(4, 4), C(4, 0), 4),
        rgb(F(A4R4G4B4), 16, C(4, 12), C(4, 8), C(4, 4), C(4, 0)),
        rgb(F(R4G4B4X4), 16, None, C(4, 12), C(4, 8), C(4, 4), 4),
        rgb(F(R4G4B4A4), 16, C(4, 0), C(4, 12), C(4, 8), C(4, 4)),
        rgb(F(X4B4G4R4), 16, None, C(4, 0), C(4, 4), C(4, 8), 4),
        rgb(F(A4B4G4R4), 16, C(4, 12), C(4, 0), C(4, 4), C(4, 8)),
        rgb(F(B4G4R4X4), 16, None, C(4, 4), C(4, 8), C(4, 12), 4),
        rgb(F(B4G4R4A4), 16, C(4, 0), C(4, 4), C(4, 8), C(4, 12)),
        // 1555
        rgb(F(X1R5G5B5), 16, None, C(5, 10), C(5, 5), C(5, 0), 1),
        rgb(F(A1R5G5B5), 16, C(1, 15), C(5, 10), C(5, 5), C(5, 0)),
        rgb(F(R5G5B5X1), 16, None, C(5, 11), C(5, 6), C(5, 1), 1),
        rgb(F(R5G5B5A1), 16, C(1, 0), C(5, 11), C(5, 6), C(5, 1)),
        rgb(F(X1B5G5R5), 16, None, C(5, 0), C(5, 5), C(5, 10), 1),
        rgb(F(A1B5G5R5), 16, C(1, 15), C(5, 0), C(5, 5), C(5, 10)),
        rgb(F(B5G5R5X1), 16, None, C(5, 1), C(5, 6), C(5, 11), 1),
        rgb(F(B5G5R5A1), 16, C(1, 0), C(5, 1), C(5, 6), C(5, 11)),
        // 565
        rgb(F(R5G6B5), 16, None, C(5, 11), C(6, 5), C(5, 0)),
        rgb(F(B5G6R5), 16, None, C(5, 0), C(6, 5), C(5, 11)),
        // 8888
        rgb(F(X8R8G8B8), 32, None, C(8, 16), C(8, 8), C(8, 0), 8),
        rgb(F(A8R8G8B8), 32, C(8, 24), C(8, 16), C(8, 8), C(8, 0)),
        rgb(F(R8G8B8X8), 32, None, C(8, 24), C(8, 16), C(8, 8), 8),
        rgb(F(R8G8B8A8), 32, C(8, 0), C(8, 24), C(8, 16), C(8, 8)),
        rgb(F(X8B8G8R8), 32, None, C(8, 0), C(8, 8), C(8, 16), 8),
        rgb(F(A8B8G8R8), 32, C(8, 24), C(8, 0), C(8, 8), C(8, 16)),
        rgb(F(B8G8R8X8), 32, None, C(8, 8), C(8, 16), C(8, 24), 8),
        rgb(F(B8G8R8A8), 32, C(8, 0), C(8, 8), C(8, 16), C(8, 24)),
        // alpha only and palette
        {F(A8), Kind::Alpha8, 8, 1, C(8, 0), None, None, None, 0, 0, 0, 0, false, false},
        {F(INDEX8), Kind::Index8, 8, 1, None, None, None, None, 0, 0, 0, 0, false, false},
        // YUV: packed pairs (byte offsets of Y0, U, V; Y1 is Y0 + 2), planar, semi-planar
        yuv(F(YUY2), Kind::YuvPacked, 16, 1, 0, 1, 3, false, false),
        yuv(F(UYVY), Kind::YuvPacked, 16, 1, 1, 0, 2, false, false),
        yuv(F(YV12), Kind::YuvPlanar, 8, 3, 0, 0, 0, true, true),
        yuv(F(I420), Kind::YuvPlanar, 8, 3, 0, 0, 0, false, true),
        yuv(F(NV12), Kind::YuvSemiPlanar, 8, 2, 0, 0, 1, false, true),
        yuv(F(NV21), Kind::YuvSemiPlanar, 8, 2, 0, 1, 0, true, true),
        yuv(F(NV16), Kind::YuvSemiPlanar, 8, 2, 0, 0, 1, false, false),
        yuv(F(NV61), Kind::YuvSemiPlanar, 8, 2, 0, 1, 0, true, false),
    };
}
#undef F

// Widens a channel to 8 bits. For 5 bits, 22 becomes 0xB0 after the shift, then 0xB0 >> 5 adds 5
// and gives 0xB5.
uint32_t expand(uint32_t v, unsigned bits)
{
    // A width of 0 must leave here, as the loop below would never advance.
    if (bits == 0)
        return 0;
    if (bits >= 8)
        return v & 0xFF;
    // Replicate the bits downwards so full scale maps to 0xFF.
    uint32_t out = v << (8 - bits);
    // Narrow fields need several passes: a 1-bit 1 grows 0x80, 0xC0, 0xF0 and so on to 0xFF.
    for (unsigned have = bits; have < 8; have += bits)
        out |= out >> have;
    return out & 0xFF;
}

uint32_t field(uint32_t raw, Channel c) { return (raw >> c.shift) & ((1u << c.bits) - 1u); }

} // namespace

const std::vector<FormatInfo> &all_formats()
{
    // Built once, on the first call, and const afterwards, so the row pointers the lookups hand
    // out stay valid while the table lives.
    static const std::vector<FormatInfo> table = build();
    return table;
}

const FormatInfo *format_info(gceSURF_FORMAT format)
{
    for (const FormatInfo &f : all_formats())
        if (f.format == format)
            return &f;
    return nullptr;
}

// Takes the full or the short spelling, so "gcvSURF_R5G6B5" and "R5G6B5" find the same row. The
// match is case-sensitive.
const FormatInfo *format_by_name(const char *name)
{
    if (!name || !*name)
        return nullptr;
    for (const FormatInfo &f : all_formats())
        if (!std::strcmp(f.name, name) || !std::strcmp(f.name + 8, name))
            return &f;
    return nullptr;
}

// The alpha mask separates layouts with equal colour masks: 16 bpp with 0xF00, 0xF0, 0xF is
// A4R4G4B4 if a is 0xF000 and X4R4G4B4 if a is 0. Nothing but an exact match counts.
const FormatInfo *format_by_masks(unsigned bpp, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    for (const FormatInfo &f : all_formats())
        if (f.kind == Kind::Rgb && f.bpp == bpp && mask_of(f.r) == r && mask_of(f.g) == g &&
            mask_of(f.b) == b && mask_of(f.a) == a)
            return &f;
    return nullptr;
}

// For R5G6B5, raw 0x8410 splits into 16, 32 and 16, which expand to 0x84, 0x82 and 0x84: the
// result is 0xFF848284.
uint32_t decode_rgb(const FormatInfo &f, uint32_t raw)
{
    if (f.kind == Kind::Alpha8)
        return (raw & 0xFF) << 24;
    // A format without alpha decodes as opaque, whatever its padding bits hold.
    uint32_t a = f.a.bits ? expand(field(raw, f.a), f.a.bits) : 0xFF;
    return a << 24 | expand(field(raw, f.r), f.r.bits) << 16 |
           expand(field(raw, f.g), f.g.bits) << 8 | expand(field(raw, f.b), f.b.bits);
}

// Truncates without rounding. Since expand only fills in low bits, encoding a decoded pixel gives
// its channel fields back: 0xFF848284 returns to 0x8410 in R5G6B5.
uint32_t encode_rgb(const FormatInfo &f, uint32_t argb)
{
    if (f.kind == Kind::Alpha8)
        return argb >> 24;
    // The 0xFF mask drops the higher channels that the shifts of argb leave above the wanted byte.
    auto put = [](uint32_t v8, Channel c) {
        return c.bits ? ((v8 & 0xFF) >> (8 - c.bits)) << c.shift : 0u;
    };
    uint32_t raw = put(argb >> 24, f.a) | put(argb >> 16, f.r) | put(argb >> 8, f.g) | put(argb, f.b);
    // Padding is written as ones: black in X1R5G5B5 has used = 0x7FFF and is stored as 0x8000.
    if (f.padBits) {
        // The padding sits where the other layouts keep alpha: the bits no channel uses.
        uint32_t used = mask_of(f.r) | mask_of(f.g) | mask_of(f.b);
        // 32 bpp needs its own case because shifting a 32-bit value by 32 is undefined.
        uint32_t all = f.bpp == 32 ? 0xFFFFFFFFu : (1u << f.bpp) - 1u;
        raw |= all & ~used;
    }
    return raw;
}

} // namespace zad
