// The 2D engine: its state as the gco2D_ calls set it, and the stages every operation is
// built from. An operation is one pipeline, run a destination row at a time:
//   fetch/decode (fetch.cpp) -> geometry (geometry.cpp) -> keys (keys.cpp) ->
//   ROP with pattern (rop.cpp) -> pre-multiplication and blending (blend.cpp) ->
//   store/encode (fetch.cpp), driven by pipeline.cpp. ENGINE.md gives the rules.
#pragma once

#include <zad/zad_internal.h>

#include <array>

namespace zad {

// A surface as an operation addresses it: where it is, how it is stored and how it is turned.
struct Binding {
    uint32_t address = 0;
    uint32_t stride = 0;
    gceSURF_ROTATION rotation = gcvSURF_0_DEGREE;
    uint32_t width = 0;   // physical size; height 0 until resolved from the allocation
    uint32_t height = 0;
    bool set = false;
    // Generic bindings: the format and chroma planes they were given.
    gceSURF_FORMAT format = gcvSURF_UNKNOWN;
    uint32_t planes = 1;
    uint32_t planeAddress[3] = {};
    uint32_t planeStride[3] = {};
};

// The 8x8 pattern an operation uses, resolved to A8R8G8B8.
struct Pattern {
    std::array<uint32_t, 64> color{}; // row 0 first
    uint64_t mono = ~0ull;            // 1 = foreground colour (monochrome brushes)
    uint64_t mask = 0;                // 0 = no mask
    bool isMono = false;
    uint32_t originX = 0, originY = 0;
    bool set = false;
};

// Keys, masks and their modes.
struct Transparency {
    gce2D_TRANSPARENCY src = gcv2D_OPAQUE, dst = gcv2D_OPAQUE, pat = gcv2D_OPAQUE;
    bool dfb = false;
    uint32_t srcKey = 0;
    bool srcKeyRaw = false;   // srcKey is a pixel value of the source format (legacy calls)
    uint32_t dstLow = 0, dstHigh = 0;
};

struct Blend {
    bool enabled = false;
    gceSURF_PIXEL_ALPHA_MODE srcAlpha = gcvSURF_PIXEL_ALPHA_STRAIGHT;
    gceSURF_PIXEL_ALPHA_MODE dstAlpha = gcvSURF_PIXEL_ALPHA_STRAIGHT;
    gceSURF_GLOBAL_ALPHA_MODE srcGlobal = gcvSURF_GLOBAL_ALPHA_OFF;
    gceSURF_GLOBAL_ALPHA_MODE dstGlobal = gcvSURF_GLOBAL_ALPHA_OFF;
    gceSURF_BLEND_FACTOR_MODE srcFactor = gcvSURF_BLEND_ONE;
    gceSURF_BLEND_FACTOR_MODE dstFactor = gcvSURF_BLEND_ZERO;
    uint32_t srcGlobalColor = 0, dstGlobalColor = 0;
    gce2D_PIXEL_COLOR_MULTIPLY_MODE srcPremul = gcv2D_COLOR_MULTIPLY_DISABLE;
    gce2D_PIXEL_COLOR_MULTIPLY_MODE dstPremul = gcv2D_COLOR_MULTIPLY_DISABLE;
    gce2D_GLOBAL_COLOR_MULTIPLY_MODE srcGlobalPremul = gcv2D_GLOBAL_COLOR_MULTIPLY_DISABLE;
    gce2D_PIXEL_COLOR_MULTIPLY_MODE dstDemul = gcv2D_COLOR_MULTIPLY_DISABLE;

    bool any() const
    {
        return enabled || srcPremul || dstPremul || srcGlobalPremul || dstDemul;
    }
};

// The source as the engine was told about it.
struct Source {
    Binding bind;
    gceSURF_FORMAT format = gcvSURF_UNKNOWN;
    gcsRECT rect{};
    bool coordRelative = false;
    bool masked = false;                      // SetMaskedSourceEx
    gceSURF_MONOPACK maskPack = gcvSURF_UNPACKED;
};

} // namespace zad

struct _gco2D {
    uint32_t magic;
    gcoHAL hal;
    zad::Binding target;
    gcsRECT clip;
    bool clipSet;
    gce2D_YUV_COLOR_MODE yuvMode;
    int32_t userCsc[12];
    uint32_t ledgerId;
    zad::Source source;
    zad::Pattern pattern;
    zad::Transparency keys;
    zad::Blend blend;
    uint8_t fgRop, bgRop;
    bool mirrorX, mirrorY;
};

struct _gcoBRUSH {
    uint32_t magic;
    zad::Pattern pattern;     // colours still as given when !convert
    bool convert;
    gceSURF_FORMAT colorFormat; // colour brushes: the format of the 64 pixels
    uint32_t ledgerId;
};

namespace zad {

gco2D engine_create(gcoHAL hal);
void engine_destroy(gco2D e);
bool engine_ok(gco2D e);
bool brush_ok(gcoBRUSH b);
// The pattern of a brush in A8R8G8B8, colours given as pixel values read in this format.
Pattern brush_resolve(const _gcoBRUSH &b, gceSURF_FORMAT format);

// ---- geometry ---------------------------------------------------------------------------

// Size of a bound surface as the operation addresses it: 90 and 270 degrees swap the sides.
void logical_size(const Binding &b, uint32_t &w, uint32_t &h);
// Logical (rotated-space) pixel -> physical pixel of the binding.
void to_physical(const Binding &b, int x, int y, int &px, int &py);
// The physical step of one logical pixel to the right: to_physical is affine.
void physical_step(const Binding &b, int &dx, int &dy);
// rect ∩ clip ∩ the logical surface; false when empty.
bool clip_rect(const gcsRECT &rect, const gcsRECT *clip, uint32_t w, uint32_t h, gcsRECT &out);

// ---- fetch/decode and store/encode ------------------------------------------------------

// n pixels starting at physical (x, y), stepping (dx, dy) per pixel.
void fetch(const View &v, int x, int y, int dx, int dy, int n, uint32_t *out);
void store(const View &v, int x, int y, int dx, int dy, int n, const uint32_t *in);
// The view of a binding in a format; invalid for an unknown address or format.
View binding_view(Binding &b, gceSURF_FORMAT format, gce2D_YUV_COLOR_MODE yuv,
                  const int32_t *userCsc);

// ---- keys -------------------------------------------------------------------------------

// A key as the surface's format stores it (so keys match what the surface can hold).
uint32_t key_through_format(const FormatInfo &f, uint32_t argb);
inline uint32_t key_bits(bool dfb) { return dfb ? 0x00FFFFFFu : 0xFFFFFFFFu; }
inline bool key_match(uint32_t pixel, uint32_t key, uint32_t bits)
{
    return ((pixel ^ key) & bits) == 0;
}
bool key_in_range(uint32_t pixel, uint32_t low, uint32_t high, uint32_t bits);

// ---- ROP and pattern --------------------------------------------------------------------

// The 8-bit ROP3 over pattern, source and destination, bitwise on ARGB8 words.
uint32_t rop3(uint8_t rop, uint32_t pattern, uint32_t source, uint32_t dest);
inline bool rop_uses_source(uint8_t r) { return ((r >> 2) ^ r) & 0x33; }
inline bool rop_uses_pattern(uint8_t r) { return ((r >> 4) ^ r) & 0x0F; }
inline bool rop_uses_dest(uint8_t r) { return ((r >> 1) ^ r) & 0x55; }
// Pattern row at logical destination row y, columns x .. x+n-1; the mask and monochrome bits
// of each pixel go to maskOut / monoOut (1 = set) when asked.
void pattern_row(const Pattern &p, int x, int y, int n, uint32_t *color, uint8_t *maskBit,
                 uint8_t *monoBit);
// ROP over whole rows: out[i] = rop(p[i], s[i], d[i]); NULL operands the ROP does not use.
void rop_row(uint8_t rop, const uint32_t *p, const uint32_t *s, const uint32_t *d, int n,
             uint32_t *out);

// ---- pre-multiplication and blending ----------------------------------------------------

// s: the ROP result, d: the destination; the result goes to out.
void blend_row(const Blend &b, const uint32_t *s, const uint32_t *d, int n, uint32_t *out);

// ---- the pipeline -----------------------------------------------------------------------

struct Operation {
    View dst;
    Binding dstBind;
    gcsRECT clip{};           // in the destination's logical space, already ∩ surface
    bool useSource = false;
    View src;
    Binding srcBind;
    gcsRECT srcRect{};
    bool coordRelative = false;
    bool stretch = false;     // scale the source rectangle onto each destination rectangle
    bool mirrorX = false, mirrorY = false;
    uint8_t fg = 0xCC, bg = 0xCC;
    const Pattern *pattern = nullptr;
    Transparency keys;
    Blend blend;
    bool sourceIsColor = false; // Clear: the source operand is one colour
    uint32_t color = 0;
    const uint8_t *mask = nullptr; // source mask stream (SOURCE_MASK), one bit a source pixel
    uint32_t maskRowBits = 0;
};

// Runs the operation on each rectangle (destination logical space).
gceSTATUS run(Operation &op, const gcsRECT *rects, uint32_t count);

// The engine's own state as an operation on its target in DestFormat.
gceSTATUS engine_operation(gco2D e, gceSURF_FORMAT destFormat, Operation &op);

} // namespace zad
