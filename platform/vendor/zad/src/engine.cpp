// 2D engine objects and the operations built so far.
#include "engine.h"

#include <algorithm>
#include <vector>

namespace zad {
namespace {

constexpr uint32_t kEngineMagic = 0x44324347; // "GC2D"

// Resolve a binding's height from its allocation when the call gave none.
View bind_view(Binding &b, gceSURF_FORMAT format)
{
    View v = view_at(b.address, b.stride, b.width, b.height, format);
    if (v.valid() && !b.height)
        b.height = v.height;
    return v;
}

} // namespace

gco2D engine_create(gcoHAL hal)
{
    auto *e = new _gco2D{};
    e->magic = kEngineMagic;
    e->hal = hal;
    e->yuvMode = gcv2D_YUV_601;
    e->ledgerId = ledger_add("engine", sizeof(_gco2D));
    return e;
}

void engine_destroy(gco2D e)
{
    ledger_remove(e->ledgerId);
    e->magic = 0;
    delete e;
}

bool engine_ok(gco2D e) { return e && e->magic == kEngineMagic; }

void logical_size(const Binding &b, uint32_t &w, uint32_t &h)
{
    bool swap = (b.rotation & 0xF) == gcvSURF_90_DEGREE || (b.rotation & 0xF) == gcvSURF_270_DEGREE;
    w = swap ? b.height : b.width;
    h = swap ? b.width : b.height;
}

// 90 degrees turns the surface a quarter clockwise: logical (x, y) is physical (y, H-1-x)
// with H the physical height; 270 the other way; FLIP_X/FLIP_Y mirror. Post flips mirror the
// logical space after the rotation.
void to_physical(const Binding &b, int x, int y, int &px, int &py)
{
    uint32_t lw, lh;
    logical_size(b, lw, lh);
    if (b.rotation & gcvSURF_POST_FLIP_X)
        x = int(lw) - 1 - x;
    if (b.rotation & gcvSURF_POST_FLIP_Y)
        y = int(lh) - 1 - y;
    int W = int(b.width), H = int(b.height);
    switch (b.rotation & 0xF) {
    case gcvSURF_90_DEGREE: px = y; py = H - 1 - x; break;
    case gcvSURF_180_DEGREE: px = W - 1 - x; py = H - 1 - y; break;
    case gcvSURF_270_DEGREE: px = W - 1 - y; py = x; break;
    case gcvSURF_FLIP_X: px = W - 1 - x; py = y; break;
    case gcvSURF_FLIP_Y: px = x; py = H - 1 - y; break;
    default: px = x; py = y; break;
    }
}

bool clip_rect(const gcsRECT &r, const gcsRECT *clip, uint32_t w, uint32_t h, gcsRECT &out)
{
    out.left = std::max(r.left, 0);
    out.top = std::max(r.top, 0);
    out.right = std::min<int64_t>(r.right, w);
    out.bottom = std::min<int64_t>(r.bottom, h);
    if (clip) {
        out.left = std::max(out.left, clip->left);
        out.top = std::max(out.top, clip->top);
        out.right = std::min(out.right, clip->right);
        out.bottom = std::min(out.bottom, clip->bottom);
    }
    return out.left < out.right && out.top < out.bottom;
}

uint32_t rop3(uint8_t rop, uint32_t p, uint32_t s, uint32_t d)
{
    uint32_t out = 0;
    for (int i = 0; i < 8; ++i)
        if (rop & (1u << i))
            out |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return out;
}

} // namespace zad

using namespace zad;

extern "C" {

gceSTATUS gco2D_SetTarget(gco2D Engine, gctUINT32 Address, gctUINT32 Stride,
                          gceSURF_ROTATION Rotation, gctUINT32 SurfaceWidth)
{
    return gco2D_SetTargetEx(Engine, Address, Stride, Rotation, SurfaceWidth, 0);
}

gceSTATUS gco2D_SetTargetEx(gco2D Engine, gctUINT32 Address, gctUINT32 Stride,
                            gceSURF_ROTATION Rotation, gctUINT32 SurfaceWidth,
                            gctUINT32 SurfaceHeight)
{
    if (gceSTATUS s = gate("gco2D_SetTarget"))
        return s;
    if (!engine_ok(Engine))
        return gcvSTATUS_INVALID_OBJECT;
    if (!arena_find(Address) || Stride == 0 || SurfaceWidth == 0)
        return gcvSTATUS_INVALID_ARGUMENT;
    Engine->target = {Address, Stride, Rotation, SurfaceWidth, SurfaceHeight, true};
    return gcvSTATUS_OK;
}

gceSTATUS gco2D_SetClipping(gco2D Engine, gcsRECT_PTR Rect)
{
    if (gceSTATUS s = gate("gco2D_SetClipping"))
        return s;
    if (!engine_ok(Engine))
        return gcvSTATUS_INVALID_OBJECT;
    Engine->clipSet = Rect != nullptr;
    if (Rect)
        Engine->clip = *Rect;
    return gcvSTATUS_OK;
}

gceSTATUS gco2D_Clear(gco2D Engine, gctUINT32 RectCount, gcsRECT_PTR Rect, gctUINT32 Color32,
                      gctUINT8 FgRop, gctUINT8, gceSURF_FORMAT DestFormat)
{
    if (gceSTATUS s = gate("gco2D_Clear"))
        return s;
    if (!engine_ok(Engine))
        return gcvSTATUS_INVALID_OBJECT;
    if (!Engine->target.set || RectCount == 0 || !Rect)
        return gcvSTATUS_INVALID_ARGUMENT;
    View dst = bind_view(Engine->target, DestFormat);
    if (!dst.valid())
        return gcvSTATUS_NOT_SUPPORTED;
    uint32_t lw, lh;
    logical_size(Engine->target, lw, lh);
    for (uint32_t i = 0; i < RectCount; ++i) {
        gcsRECT r;
        if (!clip_rect(Rect[i], Engine->clipSet ? &Engine->clip : nullptr, lw, lh, r))
            continue;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                int px, py;
                to_physical(Engine->target, x, y, px, py);
                // The clear colour is both the pattern and the source of the ROP.
                dst.put(px, py, rop3(FgRop, Color32, Color32, dst.get(px, py)));
            }
    }
    return gcvSTATUS_OK;
}

gceSTATUS gco2D_Flush(gco2D Engine)
{
    if (gceSTATUS s = gate("gco2D_Flush"))
        return s;
    return engine_ok(Engine) ? gcvSTATUS_OK : gcvSTATUS_INVALID_OBJECT;
}

} // extern "C"
