// Geometry: the rotated (logical) space of a bound surface and its physical pixels, clipping,
// and rectangles turned between rotations.
#include "engine.h"

#include <algorithm>

namespace zad {

void logical_size(const Binding &b, uint32_t &w, uint32_t &h)
{
    uint32_t r = b.rotation & 0xF;
    bool swap = r == gcvSURF_90_DEGREE || r == gcvSURF_270_DEGREE;
    w = swap ? b.height : b.width;
    h = swap ? b.width : b.height;
}

// 90 degrees is the surface seen turned a quarter clockwise: logical (x, y) is physical
// (y, H-1-x) with H the physical height, so logical rows run up the physical columns; 270 the
// other way; FLIP_X/FLIP_Y mirror. Post flips mirror the logical space after the rotation.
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

void physical_step(const Binding &b, int &dx, int &dy)
{
    int x0, y0, x1, y1;
    to_physical(b, 0, 0, x0, y0);
    to_physical(b, 1, 0, x1, y1);
    dx = x1 - x0;
    dy = y1 - y0;
}

bool clip_rect(const gcsRECT &r, const gcsRECT *clip, uint32_t w, uint32_t h, gcsRECT &out)
{
    out.left = std::max(r.left, 0);
    out.top = std::max(r.top, 0);
    out.right = gctINT32(std::min<int64_t>(r.right, w));
    out.bottom = gctINT32(std::min<int64_t>(r.bottom, h));
    if (clip) {
        out.left = std::max(out.left, clip->left);
        out.top = std::max(out.top, clip->top);
        out.right = std::min(out.right, clip->right);
        out.bottom = std::min(out.bottom, clip->bottom);
    }
    return out.left < out.right && out.top < out.bottom;
}

namespace {

bool valid_rotation(gceSURF_ROTATION r) { return (r & 0x3FFFFFFFu) <= gcvSURF_FLIP_Y; }

} // namespace
} // namespace zad

using namespace zad;

extern "C" gceSTATUS gcsRECT_Rotate(gcsRECT_PTR Rect, gceSURF_ROTATION From, gceSURF_ROTATION To,
                                    gctINT32 SurfaceWidth, gctINT32 SurfaceHeight)
{
    if (!Rect || SurfaceWidth <= 0 || SurfaceHeight <= 0 || !valid_rotation(From) ||
        !valid_rotation(To))
        return gcvSTATUS_INVALID_ARGUMENT;
    Binding from, to;
    from.width = to.width = uint32_t(SurfaceWidth);
    from.height = to.height = uint32_t(SurfaceHeight);
    from.rotation = From;
    to.rotation = To;
    // The To space's origin and axes in physical pixels: the mapping is a signed permutation,
    // so its inverse is a dot product with the axes.
    int ox, oy, ax, ay, bx, by;
    to_physical(to, 0, 0, ox, oy);
    to_physical(to, 1, 0, ax, ay);
    to_physical(to, 0, 1, bx, by);
    ax -= ox; ay -= oy; bx -= ox; by -= oy;
    int xs[2], ys[2];
    const int cx[2] = {Rect->left, Rect->right - 1}, cy[2] = {Rect->top, Rect->bottom - 1};
    for (int i = 0; i < 2; ++i) {
        int px, py;
        to_physical(from, cx[i], cy[i], px, py);
        xs[i] = (px - ox) * ax + (py - oy) * ay;
        ys[i] = (px - ox) * bx + (py - oy) * by;
    }
    Rect->left = std::min(xs[0], xs[1]);
    Rect->right = std::max(xs[0], xs[1]) + 1;
    Rect->top = std::min(ys[0], ys[1]);
    Rect->bottom = std::max(ys[0], ys[1]) + 1;
    return gcvSTATUS_OK;
}
