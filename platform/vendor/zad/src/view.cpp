// Bounded pixel access: fetch/decode and encode/store for every format.
#include <zad/zad_internal.h>

#include <cstring>

namespace zad {
namespace {

// Moves rows of pixels between surface memory in any supported layout and 32-bit ARGB words. Both
// row methods reject an impossible row once, then for each pixel test x, work out the address for
// the format's kind and ask span_ok before memory is touched. Whatever fails a test reads as zero
// and is skipped on writing, so callers may pass spans that hang over an edge. Pixels are copied
// with memcpy, which needs no alignment and follows the host's byte order.
uint32_t load(const uint8_t *p, unsigned bytes)
{
    if (bytes == 4) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    if (bytes == 2) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    return *p;
}

void store(uint8_t *p, unsigned bytes, uint32_t v)
{
    if (bytes == 4)
        std::memcpy(p, &v, 4);
    else if (bytes == 2) {
        uint16_t s = static_cast<uint16_t>(v);
        std::memcpy(p, &s, 2);
    } else
        *p = static_cast<uint8_t>(v);
}

} // namespace

void View::read_row(int x, int y, int count, uint32_t *out) const
{
    // Cleared up front, so every early exit and skipped pixel below leaves zero in its slot.
    for (int i = 0; i < count; ++i)
        out[i] = 0;
    if (!valid() || y < 0 || uint32_t(y) >= height)
        return;
    const FormatInfo &f = *fmt;
    for (int i = 0; i < count; ++i) {
        int px = x + i;
        if (px < 0 || uint32_t(px) >= width)
            continue;
        switch (f.kind) {
        case Kind::Rgb:
        case Kind::Alpha8: {
            unsigned bytes = f.bpp / 8;
            const uint8_t *p = base + size_t(y) * stride + size_t(px) * bytes;
            if (span_ok(p, bytes))
                out[i] = decode_rgb(f, load(p, bytes));
            break;
        }
        case Kind::Index8: {
            const uint8_t *p = base + size_t(y) * stride + px;
            if (span_ok(p, 1) && palette)
                out[i] = palette[*p];
            break;
        }
        case Kind::YuvPacked: {
            // Two pixels share four bytes, so the address is that of the even pixel. For px 5 the
            // group starts at byte 8, and its luma lies two bytes after the even pixel's.
            const uint8_t *p = base + size_t(y) * stride + size_t(px & ~1) * 2;
            if (span_ok(p, 4))
                out[i] = yuv_to_argb(csc, p[f.yOff + (px & 1) * 2], p[f.uOff], p[f.vOff]);
            break;
        }
        case Kind::YuvPlanar:
        case Kind::YuvSemiPlanar: {
            const uint8_t *py = base + size_t(y) * stride + px;
            // Half-height chroma serves two rows, so rows 6 and 7 both use chroma row 3; otherwise
            // each row has its own.
            int cy = f.chromaHalfHeight ? y / 2 : y;
            const uint8_t *pu, *pv;
            if (f.kind == Kind::YuvPlanar) {
                pu = plane1 + size_t(cy) * stride1 + px / 2;
                pv = plane2 + size_t(cy) * stride2 + px / 2;
            } else {
                // Rounds down to the start of a chroma pair: px 4 and 5 both give byte offset 4,
                // and uOff and vOff pick the order inside it.
                const uint8_t *pc = plane1 + size_t(cy) * stride1 + size_t(px / 2) * 2;
                pu = pc + f.uOff;
                pv = pc + f.vOff;
            }
            // view_at fills in only plane 0, so planar and semi-planar pixels read through such a
            // view stay zero.
            if (plane1 && span_ok(py, 1) && span_ok(pu, 1) && span_ok(pv, 1))
                out[i] = yuv_to_argb(csc, *py, *pu, *pv);
            break;
        }
        }
    }
}

void View::write_row(int x, int y, int count, const uint32_t *in) const
{
    if (!valid() || y < 0 || uint32_t(y) >= height)
        return;
    const FormatInfo &f = *fmt;
    auto inside = [&](int px) { return px >= 0 && uint32_t(px) < width; };
    for (int i = 0; i < count; ++i) {
        int px = x + i;
        if (!inside(px))
            continue;
        switch (f.kind) {
        case Kind::Rgb:
        case Kind::Alpha8: {
            unsigned bytes = f.bpp / 8;
            uint8_t *p = base + size_t(y) * stride + size_t(px) * bytes;
            if (span_ok(p, bytes))
                store(p, bytes, encode_rgb(f, in[i]));
            break;
        }
        case Kind::Index8:
            break; // a palette target would need a colour search; nothing draws into one
        case Kind::YuvPacked: {
            uint8_t *p = base + size_t(y) * stride + size_t(px & ~1) * 2;
            if (!span_ok(p, 4))
                break;
            int Y, U, V;
            argb_to_yuv(csc.mode, in[i], Y, U, V);
            p[f.yOff + (px & 1) * 2] = uint8_t(Y);
            // Chroma of a pair is shared: average it when both pixels are written here.
            bool pairHere = (px & 1) ? (i > 0 && inside(px - 1)) : (i + 1 < count && inside(px + 1));
            if ((px & 1) && pairHere)
                break; // the even pixel already stored the pair's average
            // Writing four pixels from x = 3: pixel 3 stores its own chroma, because pixel 2 is
            // not in the span; 4 stores the average of 4 and 5; 5 stores luma only; 6 stores its
            // own, being the last.
            if (pairHere) {
                int Y2, U2, V2;
                argb_to_yuv(csc.mode, in[i + 1], Y2, U2, V2);
                // The added one rounds halves up: 100 and 101 give 101.
                U = (U + U2 + 1) / 2;
                V = (V + V2 + 1) / 2;
            }
            p[f.uOff] = uint8_t(U);
            p[f.vOff] = uint8_t(V);
            break;
        }
        case Kind::YuvPlanar:
        case Kind::YuvSemiPlanar: {
            if (!plane1)
                break;
            uint8_t *py = base + size_t(y) * stride + px;
            int cy = f.chromaHalfHeight ? y / 2 : y;
            uint8_t *pu, *pv;
            if (f.kind == Kind::YuvPlanar) {
                pu = plane1 + size_t(cy) * stride1 + px / 2;
                pv = plane2 + size_t(cy) * stride2 + px / 2;
            } else {
                uint8_t *pc = plane1 + size_t(cy) * stride1 + size_t(px / 2) * 2;
                pu = pc + f.uOff;
                pv = pc + f.vOff;
            }
            int Y, U, V;
            argb_to_yuv(csc.mode, in[i], Y, U, V);
            if (span_ok(py, 1))
                *py = uint8_t(Y);
            // Chroma is overwritten here, not averaged, so the last pixel written in a shared
            // group decides its colour. Luma is stored separately and does not depend on this
            // test.
            if (span_ok(pu, 1) && span_ok(pv, 1)) {
                *pu = uint8_t(U);
                *pv = uint8_t(V);
            }
            break;
        }
        }
    }
}

// Builds a view from a GPU address that may point into the middle of an allocation. The bounds
// stay those of the whole allocation, whatever size the caller gives.
View view_at(uint32_t gpu, uint32_t stride, uint32_t width, uint32_t height,
             gceSURF_FORMAT format)
{
    View v;
    uint32_t off = 0;
    Allocation *a = arena_find(gpu, &off);
    const FormatInfo *f = format_info(format);
    // A zero stride must be refused here, since it divides below.
    if (!a || !f || stride == 0)
        return v;
    v.fmt = f;
    v.base = a->host + off;
    v.lower = a->host;
    v.limit = a->host + a->size;
    v.stride = stride;
    v.width = width;
    // Whole rows left after the offset, used when the caller passes height 0: 4096 bytes with
    // offset 1024 and stride 256 give 12.
    uint32_t rows = (a->size - off) / stride;
    v.height = height ? height : rows;
    return v;
}

} // namespace zad
