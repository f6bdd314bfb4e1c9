// The pipeline every blit and clear runs through, one destination row at a time:
// fetch/decode -> geometry -> keys -> ROP with pattern -> blend -> store/encode.
// A same-format copy with nothing in between moves whole rows with memmove instead.
#include "engine.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace zad {
namespace {

bool copyable(const FormatInfo &f) { return f.kind == Kind::Rgb || f.kind == Kind::Alpha8; }

bool span_inside(const View &v, int x, int y, int n, uint8_t *&p)
{
    if (x < 0 || y < 0 || uint64_t(x) + uint64_t(n) > v.width || uint32_t(y) >= v.height)
        return false;
    unsigned bytes = v.fmt->bpp / 8;
    p = v.base + size_t(y) * v.stride + size_t(x) * bytes;
    return p >= v.lower && p + size_t(n) * bytes <= v.limit;
}

bool plain_copy(const Operation &op)
{
    return op.useSource && !op.sourceIsColor && !op.stretch && !op.mirrorX && !op.mirrorY &&
           op.fg == 0xCC && op.bg == 0xCC && op.keys.src == gcv2D_OPAQUE &&
           op.keys.dst == gcv2D_OPAQUE && !op.blend.any() && !op.mask &&
           op.dstBind.rotation == gcvSURF_0_DEGREE && op.srcBind.rotation == gcvSURF_0_DEGREE &&
           op.src.fmt == op.dst.fmt && copyable(*op.dst.fmt);
}

// Source origin (logical) of destination rectangle r.
void source_origin(const Operation &op, const gcsRECT &r, int &sx, int &sy)
{
    sx = op.srcRect.left + (op.coordRelative ? r.left : 0);
    sy = op.srcRect.top + (op.coordRelative ? r.top : 0);
}

// Row by row with memmove, bottom-up when the source lies before the destination in the same
// memory, so an overlapping copy reads every row before it is overwritten. False (nothing
// written) when a row would leave either surface: the general path then reads zeros there.
bool copy_rows(const Operation &op, const gcsRECT &r, const gcsRECT &c)
{
    int sx, sy;
    source_origin(op, r, sx, sy);
    sx += c.left - r.left;
    sy += c.top - r.top;
    int n = c.right - c.left, rows = c.bottom - c.top;
    unsigned bytes = op.dst.fmt->bpp / 8;
    uint8_t *sp, *dp;
    if (!span_inside(op.src, sx, sy, n, sp) || !span_inside(op.src, sx, sy + rows - 1, n, sp) ||
        !span_inside(op.dst, c.left, c.top, n, dp) ||
        !span_inside(op.dst, c.left, c.bottom - 1, n, dp))
        return false;
    span_inside(op.src, sx, sy, n, sp);
    span_inside(op.dst, c.left, c.top, n, dp);
    size_t rowBytes = size_t(n) * bytes;
    // Whole rows of equal strides are one block: one memmove, overlap or not.
    if (op.src.stride == rowBytes && op.dst.stride == rowBytes) {
        std::memmove(dp, sp, rowBytes * size_t(rows));
        return true;
    }
    bool up = op.src.lower == op.dst.lower && sp < dp;
    for (int k = 0; k < rows; ++k) {
        int i = up ? rows - 1 - k : k;
        std::memmove(dp + size_t(i) * op.dst.stride, sp + size_t(i) * op.src.stride, rowBytes);
    }
    return true;
}

// The source as it was before the operation, when it shares memory with the destination and
// the rows cannot simply be ordered (rotation, mirror, stretch, keys...).
struct Snapshot {
    std::vector<uint8_t> bytes;
    View take(const View &v)
    {
        bytes.assign(v.lower, v.limit);
        View s = v;
        auto move = [&](uint8_t *p) { return p ? bytes.data() + (p - v.lower) : nullptr; };
        s.base = move(v.base);
        s.plane1 = move(v.plane1);
        s.plane2 = move(v.plane2);
        s.lower = bytes.data();
        s.limit = bytes.data() + bytes.size();
        return s;
    }
};

struct Rows {
    std::vector<uint32_t> P, S, D, O, T;
    std::vector<uint8_t> mask, mono, sel, drop;
    std::vector<int> sx;
    explicit Rows(size_t n) : P(n), S(n), D(n), O(n), T(n), mask(n, 1), mono(n, 1), sel(n), drop(n), sx(n) {}
};

bool mask_bit(const Operation &op, int x, int y)
{
    if (x < 0 || y < 0)
        return false;
    uint64_t i = uint64_t(y) * op.maskRowBits + uint64_t(x);
    return (op.mask[i / 8] >> (7 - i % 8)) & 1;
}

void general_row(const Operation &op, const View &src, const gcsRECT &r, const gcsRECT &c, int y,
                 Rows &w)
{
    const int n = c.right - c.left;
    const Transparency &k = op.keys;
    bool needSrc = op.useSource && !op.sourceIsColor;
    bool needDst = rop_uses_dest(op.fg) || rop_uses_dest(op.bg) || k.dst != gcv2D_OPAQUE ||
                   op.blend.any();
    int px, py, ddx, ddy;
    to_physical(op.dstBind, c.left, y, px, py);
    physical_step(op.dstBind, ddx, ddy);
    if (needDst)
        fetch(op.dst, px, py, ddx, ddy, n, w.D.data());

    // Source pixels and their logical source coordinates.
    int sy = 0;
    if (op.sourceIsColor) {
        std::fill_n(w.S.begin(), n, op.color);
    } else if (needSrc) {
        int rw = r.right - r.left, rh = r.bottom - r.top;
        int oy = y - r.top;
        if (op.mirrorY)
            oy = rh - 1 - oy;
        if (!op.stretch) {
            int sx0, sy0;
            source_origin(op, r, sx0, sy0);
            sy = sy0 + oy;
            int ox = c.left - r.left;
            int dir = op.mirrorX ? -1 : 1;
            int sx = op.mirrorX ? sx0 + rw - 1 - ox : sx0 + ox;
            if (op.mask)
                for (int i = 0; i < n; ++i)
                    w.sx[i] = sx + i * dir;
            int spx, spy, sdx, sdy;
            to_physical(op.srcBind, sx, sy, spx, spy);
            physical_step(op.srcBind, sdx, sdy);
            fetch(src, spx, spy, sdx * dir, sdy * dir, n, w.S.data());
        } else {
            int sw = op.srcRect.right - op.srcRect.left, sh = op.srcRect.bottom - op.srcRect.top;
            // Nearest pixel, sampled at pixel centres.
            sy = op.srcRect.top + int((int64_t(2 * oy + 1) * sh) / (2 * int64_t(rh)));
            for (int i = 0; i < n; ++i) {
                int ox = c.left + i - r.left;
                if (op.mirrorX)
                    ox = rw - 1 - ox;
                int sx = op.srcRect.left + int((int64_t(2 * ox + 1) * sw) / (2 * int64_t(rw)));
                w.sx[i] = sx;
                int spx, spy;
                to_physical(op.srcBind, sx, sy, spx, spy);
                w.S[i] = src.get(spx, spy);
            }
        }
    }

    // The pattern where the ROPs read it; its mask and bits where they choose between them.
    bool choose = op.fg != op.bg;
    if (op.pattern && (rop_uses_pattern(op.fg) || rop_uses_pattern(op.bg) || choose))
        pattern_row(*op.pattern, c.left, y, n, w.P.data(),
                    choose && op.pattern->mask ? w.mask.data() : nullptr,
                    choose && k.pat == gcv2D_MASKED ? w.mono.data() : nullptr);

    // Foreground unless one of the enabled tests says background (or, in DFB mode, a key
    // leaves the pixel alone).
    bool anyBg = false, anyDrop = false;
    if (choose || (k.dfb && (k.src == gcv2D_KEYED || k.dst == gcv2D_KEYED))) {
        uint32_t bits = key_bits(k.dfb);
        uint32_t srcKey = 0, low = 0, high = 0;
        if (k.src == gcv2D_KEYED && needSrc)
            srcKey = k.srcKeyRaw && copyable(*src.fmt) ? decode_rgb(*src.fmt, k.srcKey)
                                                       : key_through_format(*src.fmt, k.srcKey);
        if (k.dst == gcv2D_KEYED) {
            low = key_through_format(*op.dst.fmt, k.dstLow);
            high = key_through_format(*op.dst.fmt, k.dstHigh);
        }
        bool patMasked = k.pat == gcv2D_MASKED && op.pattern && op.pattern->isMono;
        for (int i = 0; i < n; ++i) {
            bool fg = true, drop = false;
            if (op.pattern && op.pattern->mask)
                fg = fg && w.mask[i];
            if (patMasked)
                fg = fg && w.mono[i];
            if (k.src == gcv2D_MASKED && op.mask && needSrc)
                fg = fg && mask_bit(op, w.sx[i], sy);
            if (k.src == gcv2D_KEYED && needSrc && key_match(w.S[i], srcKey, bits)) {
                if (k.dfb)
                    drop = true;
                else
                    fg = false;
            }
            if (k.dst == gcv2D_KEYED && !key_in_range(w.D[i], low, high, bits)) {
                if (k.dfb)
                    drop = true;
                else
                    fg = false;
            }
            w.sel[i] = fg;
            w.drop[i] = drop;
            anyBg |= !fg;
            anyDrop |= drop;
        }
    }

    rop_row(op.fg, w.P.data(), w.S.data(), w.D.data(), n, w.O.data());
    if (anyBg && op.fg != op.bg) {
        rop_row(op.bg, w.P.data(), w.S.data(), w.D.data(), n, w.T.data());
        for (int i = 0; i < n; ++i)
            if (!w.sel[i])
                w.O[i] = w.T[i];
    }
    if (op.blend.any())
        blend_row(op.blend, w.O.data(), w.D.data(), n, w.O.data());

    if (!anyDrop) {
        store(op.dst, px, py, ddx, ddy, n, w.O.data());
        return;
    }
    for (int i = 0; i < n;) {
        if (w.drop[i]) {
            ++i;
            continue;
        }
        int j = i;
        while (j < n && !w.drop[j])
            ++j;
        store(op.dst, px + i * ddx, py + i * ddy, ddx, ddy, j - i, w.O.data() + i);
        i = j;
    }
}

} // namespace

gceSTATUS run(Operation &op, const gcsRECT *rects, uint32_t count)
{
    if (!op.dst.valid())
        return gcvSTATUS_INVALID_ARGUMENT;
    bool needSrc = op.useSource && !op.sourceIsColor;
    if (needSrc && !op.src.valid())
        return gcvSTATUS_INVALID_REQUEST;
    if (op.stretch && (op.srcRect.right <= op.srcRect.left || op.srcRect.bottom <= op.srcRect.top))
        return gcvSTATUS_INVALID_ARGUMENT;
    uint32_t dw, dh;
    logical_size(op.dstBind, dw, dh);
    gcsRECT clip;
    if (!clip_rect(op.clip, nullptr, dw, dh, clip))
        return gcvSTATUS_OK;

    bool fast = plain_copy(op);
    bool shared = needSrc && op.src.lower == op.dst.lower;
    Snapshot snap;
    View src = op.src;
    std::unique_ptr<Rows> rows;
    for (uint32_t i = 0; i < count; ++i) {
        const gcsRECT &r = rects[i];
        if (r.right <= r.left || r.bottom <= r.top)
            continue;
        gcsRECT c;
        if (!clip_rect(r, &clip, dw, dh, c))
            continue;
        if (fast && copy_rows(op, r, c))
            continue;
        // Rectangles run in order: each reads the source as the ones before left it.
        if (shared)
            src = snap.take(op.src);
        if (!rows)
            rows = std::make_unique<Rows>(dw);
        for (int y = c.top; y < c.bottom; ++y)
            general_row(op, src, r, c, y, *rows);
    }
    return gcvSTATUS_OK;
}

} // namespace zad
