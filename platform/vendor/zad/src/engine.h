// The 2D engine: its state as the gco2D_ calls set it, and the stages every operation is
// built from. An operation is one pipeline: fetch/decode (View::read_row) -> geometry
// (clip_rect, to_physical) -> keys/ROP/blend (rop3 and what later stages add) ->
// store/encode (View::write_row).
#pragma once

#include <zad/zad_internal.h>

namespace zad {

struct Binding {
    uint32_t address = 0;
    uint32_t stride = 0;
    gceSURF_ROTATION rotation = gcvSURF_0_DEGREE;
    uint32_t width = 0;   // physical size; height 0 until resolved from the allocation
    uint32_t height = 0;
    bool set = false;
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
};

namespace zad {

gco2D engine_create(gcoHAL hal);
void engine_destroy(gco2D e);
bool engine_ok(gco2D e);

// Size of a bound surface as the operation addresses it: 90 and 270 degrees swap the sides.
void logical_size(const Binding &b, uint32_t &w, uint32_t &h);
// Logical (rotated-space) pixel -> physical pixel of the binding.
void to_physical(const Binding &b, int x, int y, int &px, int &py);
// rect ∩ clip ∩ the logical surface; false when empty.
bool clip_rect(const gcsRECT &rect, const gcsRECT *clip, uint32_t w, uint32_t h, gcsRECT &out);
// The 8-bit ROP3 over pattern, source and destination, bitwise on ARGB8 words.
uint32_t rop3(uint8_t rop, uint32_t pattern, uint32_t source, uint32_t dest);

} // namespace zad
