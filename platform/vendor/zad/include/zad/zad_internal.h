// The engine's inner interface, shared by libZAD's own files and libzadUtil (and the tests).
// Cases never include it: they see only zad.h and zad_util.h.
//
// Every pixel access goes through a PixelView, which is bounded by the allocation it was made
// from: reads outside it give 0, writes outside it are dropped. The 2D operations are built as
// one pipeline per operation over views: fetch/decode (View::read*), geometry (clip and
// rotation), keys/ROP/blend, store/encode (View::write*).
#pragma once

#include <zad/zad.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zad {

// ---- pixel formats ----------------------------------------------------------------------

enum class Kind : uint8_t { Rgb, Alpha8, Index8, YuvPacked, YuvPlanar, YuvSemiPlanar };

struct Channel {
    uint8_t bits = 0;
    uint8_t shift = 0;
};

struct FormatInfo {
    gceSURF_FORMAT format;
    const char *name;    // the enum name, "gcvSURF_A8R8G8B8"
    Kind kind;
    uint8_t bpp;         // bits per pixel of plane 0
    uint8_t planes;
    Channel a, r, g, b;  // Rgb: position in the pixel word; a.bits 0 = no alpha
    uint8_t padBits;     // Rgb: X bits, read as opaque and written as ones
    // YUV layout
    uint8_t yOff, uOff, vOff;   // YuvPacked: byte offsets inside a 4-byte pair
    bool chromaVFirst;          // YuvPlanar (YV12) and YuvSemiPlanar (NV21/NV61)
    bool chromaHalfHeight;      // 4:2:0 planes
};

const FormatInfo *format_info(gceSURF_FORMAT format);
const FormatInfo *format_by_name(const char *name); // with or without "gcvSURF_"
const std::vector<FormatInfo> &all_formats();
// An Rgb format whose channels sit exactly under these masks (bpp 16 or 32), else NULL.
const FormatInfo *format_by_masks(unsigned bpp, uint32_t r, uint32_t g, uint32_t b, uint32_t a);
inline uint32_t mask_of(Channel c) { return c.bits ? ((1u << c.bits) - 1u) << c.shift : 0u; }

// ARGB8 word <-> one pixel word of an Rgb or A8 format.
uint32_t decode_rgb(const FormatInfo &f, uint32_t raw);
uint32_t encode_rgb(const FormatInfo &f, uint32_t argb);

// ---- colour-space conversion ------------------------------------------------------------

// YUV->RGB as 9 coefficients (rows R, G, B; factors of Y, U, V) and 3 offsets, all with 8
// fractional bits: R = (cY*Y + cU*U + cV*V + offR + 128) >> 8, clamped to 0..255.
struct Csc {
    int32_t m[12];
    bool clampInput; // clamp Y to 16..235 and U, V to 16..240 before converting
    gce2D_YUV_COLOR_MODE mode;
};
Csc csc_for(gce2D_YUV_COLOR_MODE mode, const int32_t *user = nullptr);
uint32_t yuv_to_argb(const Csc &c, int y, int u, int v);
void argb_to_yuv(gce2D_YUV_COLOR_MODE mode, uint32_t argb, int &y, int &u, int &v);

// ---- the GPU address arena --------------------------------------------------------------

struct Allocation {
    uint32_t gpu;      // GPU address of byte 0
    uint32_t size;     // bytes, as asked
    uint8_t *host;     // CPU address of byte 0
    uint32_t id;       // ledger id
};

// Base GPU address of the arena and its size; GPU address = base + offset.
uint32_t arena_base();
uint32_t arena_size();
uint8_t *arena_host();
// New zeroed allocation (aligned to 64 bytes), or NULL when the arena is full.
Allocation *arena_alloc(uint32_t size, const char *what);
void arena_free(Allocation *a);
// The allocation holding a GPU address, or NULL; *offset gets the offset inside it.
Allocation *arena_find(uint32_t gpu, uint32_t *offset = nullptr);
size_t arena_live_count();

// ---- bounded pixel views ----------------------------------------------------------------

struct View {
    const FormatInfo *fmt = nullptr;
    uint8_t *base = nullptr;   // first byte of plane 0
    uint8_t *limit = nullptr;  // one past the last byte any plane may touch
    uint8_t *lower = nullptr;  // first byte any plane may touch
    uint32_t stride = 0;
    uint32_t width = 0, height = 0;
    uint8_t *plane1 = nullptr, *plane2 = nullptr; // chroma planes (YUV planar/semi-planar)
    uint32_t stride1 = 0, stride2 = 0;
    const uint32_t *palette = nullptr;            // INDEX8: 256 ARGB8 words
    Csc csc = csc_for(gcv2D_YUV_601);

    bool valid() const { return fmt && base; }
    // One row of ARGB8 pixels; pixels outside the view read 0.
    void read_row(int x, int y, int count, uint32_t *out) const;
    // Pixels outside the view (or formats that cannot be written, INDEX8) are dropped.
    void write_row(int x, int y, int count, const uint32_t *in) const;
    uint32_t get(int x, int y) const { uint32_t v; read_row(x, y, 1, &v); return v; }
    void put(int x, int y, uint32_t argb) const { write_row(x, y, 1, &argb); }

private:
    bool span_ok(const uint8_t *p, size_t n) const { return p >= lower && p + n <= limit && p + n >= p; }
};

// A view on the memory at a GPU address, bounded by its allocation. Height 0 means "as many
// rows as the allocation holds from there"; the result is invalid for an unknown address.
View view_at(uint32_t gpu, uint32_t stride, uint32_t width, uint32_t height,
             gceSURF_FORMAT format);

// ---- objects ----------------------------------------------------------------------------

struct Plane {
    uint32_t offset = 0;  // from the start of the allocation
    uint32_t stride = 0;
    uint32_t rows = 0;
};

} // namespace zad

struct _gcoSURF {
    uint32_t magic;
    gcoHAL hal;
    const zad::FormatInfo *fmt;
    gceSURF_TYPE type;
    gcePOOL pool;
    uint32_t width, height, alignedWidth, alignedHeight;
    zad::Plane plane[3];
    zad::Allocation *mem;
    int lockCount;
    gceSURF_ROTATION rotation;
    gcsRECT clip;
    uint32_t palette[256]; // INDEX8 surfaces keep their palette with the allocation
    uint32_t ledgerId;
};

namespace zad {

constexpr uint32_t kSurfMagic = 0x46525553; // "SURF"
bool surface_ok(gcoSURF s);
View surface_view(gcoSURF s);
// Aligned size and plane layout of a linear surface; false for a format we do not know.
bool surface_layout(const FormatInfo &f, uint32_t width, uint32_t height, uint32_t &aw,
                    uint32_t &ah, Plane planes[3], uint32_t &bytes);

// ---- test hooks (also used by zad_testing.h) --------------------------------------------

// Every public call enters through one of these. gate() counts the call for fault injection
// and returns the status to fail it with (OK to go on).
gceSTATUS gate(const char *call);
void trace(const char *call);
// Release calls run even when failed by injection, so an injected failure never leaks.
gceSTATUS gate_release(const char *call);

uint32_t ledger_add(const char *kind, uint32_t size);
void ledger_remove(uint32_t id);

} // namespace zad
