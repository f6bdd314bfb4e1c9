// Fetch/decode and store/encode for the pipeline: a run of pixels along any physical
// direction. Whole rows of the 32-bit layouts the suite mostly draws in skip the codec.
#include "engine.h"

#include <algorithm>
#include <cstring>

namespace zad {
namespace {

// Where a horizontal run of 4-byte pixels lies wholly inside the view, else NULL.
uint8_t *row32(const View &v, int x, int y, int n)
{
    // The sum is taken in 64 bits so a large x plus n cannot wrap past the test. With width 640, x
    // 600 and n 41 the end is 641 and the run is refused.
    if (v.fmt->bpp != 32 || y < 0 || uint32_t(y) >= v.height || x < 0 || n < 0 ||
        uint64_t(x) + uint64_t(n) > v.width)
        return nullptr;
    uint8_t *p = v.base + size_t(y) * v.stride + size_t(x) * 4;
    // Being inside width and height is not enough; the bytes must also lie within the bounds the
    // view carries.
    if (p < v.lower || p + size_t(n) * 4 > v.limit)
        return nullptr;
    return p;
}

// Returns false before writing anything, so the caller can fall back to the codec with out
// untouched.
bool fetch_fast(const View &v, int x, int y, int n, uint32_t *out)
{
    gceSURF_FORMAT f = v.fmt->format;
    if (f != gcvSURF_A8R8G8B8 && f != gcvSURF_X8R8G8B8)
        return false;
    const uint8_t *p = row32(v, x, y, n);
    if (!p)
        return false;
    std::memcpy(out, p, size_t(n) * 4);
    // The X byte in memory carries no alpha, so it is forced to opaque after the copy.
    if (f == gcvSURF_X8R8G8B8)
        for (int i = 0; i < n; ++i)
            out[i] |= 0xFF000000u;
    return true;
}

bool store_fast(const View &v, int x, int y, int n, const uint32_t *in)
{
    gceSURF_FORMAT f = v.fmt->format;
    if (f != gcvSURF_A8R8G8B8 && f != gcvSURF_X8R8G8B8)
        return false;
    uint8_t *p = row32(v, x, y, n);
    if (!p)
        return false;
    if (f == gcvSURF_A8R8G8B8) {
        std::memcpy(p, in, size_t(n) * 4);
    } else {
        auto *q = reinterpret_cast<uint32_t *>(p); // 64-byte aligned allocations, 4-byte pixels
        for (int i = 0; i < n; ++i)
            q[i] = in[i] | 0xFF000000u;
    }
    return true;
}

} // namespace

void fetch(const View &v, int x, int y, int dx, int dy, int n, uint32_t *out)
{
    if (n <= 0)
        return;
    if (dy == 0 && (dx == 1 || dx == -1)) {
        // A leftward run is read rightward from its far end and then reversed. For x 9 and n 4 it
        // reads 6 to 9, and out[0] ends up as pixel 9.
        int x0 = dx == 1 ? x : x - n + 1;
        if (!fetch_fast(v, x0, y, n, out))
            v.read_row(x0, y, n, out);
        if (dx == -1)
            std::reverse(out, out + n);
        return;
    }
    for (int i = 0; i < n; ++i)
        out[i] = v.get(x + i * dx, y + i * dy);
}

void store(const View &v, int x, int y, int dx, int dy, int n, const uint32_t *in)
{
    if (n <= 0)
        return;
    if (dy == 0 && dx == 1) {
        if (!store_fast(v, x, y, n, in))
            v.write_row(x, y, n, in);
        return;
    }
    if (dy == 0 && dx == -1) {
        // The input is const, so a leftward run is reversed through this buffer in pieces. With x
        // 299 and n 300, the first piece covers pixels 44 to 299 and the second 0 to 43.
        uint32_t buf[256];
        for (int done = 0; done < n;) {
            int k = std::min(n - done, 256);
            for (int i = 0; i < k; ++i)
                buf[i] = in[done + k - 1 - i];
            int x0 = x - done - k + 1;
            if (!store_fast(v, x0, y, k, buf))
                v.write_row(x0, y, k, buf);
            done += k;
        }
        return;
    }
    for (int i = 0; i < n; ++i)
        v.put(x + i * dx, y + i * dy, in[i]);
}

// Builds the view and, for multi-plane formats, attaches the chroma planes. Any failure returns an
// invalid view, which callers detect with valid().
View binding_view(Binding &b, gceSURF_FORMAT format, gce2D_YUV_COLOR_MODE yuv,
                  const int32_t *userCsc)
{
    View v = view_at(b.address, b.stride, b.width, b.height, format);
    if (!v.valid())
        return v;
    // Written back into the caller's binding, which is why it is not const; rotation needs the
    // real height.
    if (!b.height)
        b.height = v.height;
    v.csc = csc_for(yuv, userCsc);
    const FormatInfo &f = *v.fmt;
    if (f.planes > 1) {
        // Chroma planes must lie in the same allocation as the luma plane.
        if (b.planes < f.planes)
            return View{};
        uint8_t *p[3] = {};
        for (unsigned i = 1; i < f.planes; ++i) {
            uint32_t off = 0;
            Allocation *a = arena_find(b.planeAddress[i], &off);
            // Allocations are told apart by their host base, which is compared with the lower
            // bound of the luma view.
            if (!a || a->host != v.lower)
                return View{};
            p[i] = a->host + off;
        }
        if (f.kind == Kind::YuvPlanar) {
            // The plane indices 1 and 2 add up to 3, so w is the other one. If V is stored first,
            // u is 2 and w is 1, and plane1 still holds U.
            int u = f.chromaVFirst ? 2 : 1, w = 3 - u;
            v.plane1 = p[u];
            v.stride1 = b.planeStride[u];
            v.plane2 = p[w];
            v.stride2 = b.planeStride[w];
        } else {
            v.plane1 = p[1];
            v.stride1 = b.planeStride[1];
        }
    }
    return v;
}

} // namespace zad
