// T2D_SURF surfaces and raw images.
#include "bmp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace zad {
namespace {

// Alignment of each tiling in pixels (width, height). The memory layout inside the tiles is
// the blit engine's business; this only sizes the planes so any layout fits.
void tiling_align(gceTILING t, uint32_t &aw, uint32_t &ah)
{
    // Each tiling gives the steps that ZadCreateTSurf rounds the pixel size up to: 100 by 50
    // becomes 112 by 52 for gcvTILED and 128 by 128 for gcvMULTI_SUPERTILED. The default covers
    // gcvLINEAR; the caller has already rejected values outside the enum's range.
    switch (t) {
    case gcvTILED: aw = 16; ah = 4; break;
    case gcvSUPERTILED: aw = 64; ah = 64; break;
    case gcvMULTI_TILED: aw = 16; ah = 8; break;
    case gcvMULTI_SUPERTILED: aw = 64; ah = 128; break;
    case gcvMINORTILED: aw = 16; ah = 8; break;
    default: aw = 16; ah = 4; break;
    }
}

// Integer division lets a be something other than a power of two, but not zero: up(100, 16) is 115
// / 16 * 16 = 112. ZadCreateTSurf limits sizes to 16384 first, so the sum cannot wrap.
uint32_t up(uint32_t v, uint32_t a) { return (v + a - 1) / a * a; }

// Ties the public surface to the arena memory behind it. No destructor frees mem or tileStatus:
// ZadDeleteTSurf, or a failing ZadCreateTSurf, must do that by hand before the struct goes away.
// All planes share the allocation in mem and are told apart by offset.
struct TSurfPrivate {
    T2D_SURF pub{};        // first: the address cases hold
    Allocation *mem = nullptr;
    Allocation *tileStatus = nullptr;
    uint32_t ledgerId = 0;
    Plane planes[3];
};

// Valid only for a T2D_SURF embedded in a TSurfPrivate, as ZadCreateTSurf makes them. A bare
// T2D_SURF filled in by a caller would make this read past its end.
TSurfPrivate *priv(T2D_SURF_PTR s) { return reinterpret_cast<TSurfPrivate *>(s); }

// Appends to out, so callers pass an empty vector. A null path or a file that won't open gives
// false; an empty file gives true, and parse_vimg then rejects it as shorter than a header.
bool read_file(const char *path, std::vector<uint8_t> &out)
{
    FILE *f = path ? std::fopen(path, "rb") : nullptr;
    if (!f)
        return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return true;
}

// Checks a raw image's header against the file; on success the plane data starts at byte 72.
gceSTATUS parse_vimg(const std::vector<uint8_t> &file, ZadVimgHeader &h)
{
    if (file.size() < sizeof h)
        return gcvSTATUS_INVALID_DATA;
    std::memcpy(&h, file.data(), sizeof h);
    const FormatInfo *f = format_info(gceSURF_FORMAT(h.format));
    // Requiring the format's own plane count bounds the later loops over stride and planeSize. The
    // magic is compared as four raw bytes, not as a string.
    if (std::memcmp(h.magic, "VIMG", 4) || h.version != 1 || !f || h.planes != f->planes ||
        h.tiling > gcvMINORTILED || !h.width || !h.height || h.width > 16384 || h.height > 16384)
        return gcvSTATUS_INVALID_DATA;
    // Summed in 64 bits because the sizes come from the file: 72 plus a plane size of 4294967295
    // would wrap to 71 in 32 bits and pass. Bytes beyond the total are accepted.
    uint64_t total = sizeof h + uint64_t(h.tileStatusSize);
    for (unsigned i = 0; i < h.planes; ++i)
        total += h.planeSize[i];
    return total <= file.size() ? gcvSTATUS_OK : gcvSTATUS_INVALID_DATA;
}

// Writes header, planes and tile status back to back, the order in which the loaders step through
// them. The first short write sets ok to false and stops the rest. ts may be null when
// tileStatusSize is 0; closing the file is left to the caller.
void write_vimg(FILE *f, const ZadVimgHeader &h, const uint8_t *planes[3], const uint8_t *ts,
                bool &ok)
{
    ok = std::fwrite(&h, sizeof h, 1, f) == 1;
    for (unsigned i = 0; ok && i < h.planes; ++i)
        ok = std::fwrite(planes[i], 1, h.planeSize[i], f) == h.planeSize[i];
    if (ok && h.tileStatusSize)
        ok = std::fwrite(ts, 1, h.tileStatusSize, f) == h.tileStatusSize;
}

// Copies plane rows between two layouts, as many bytes as both rows hold.
void copy_plane(uint8_t *dst, uint32_t dstStride, uint32_t dstRows, const uint8_t *src,
                uint32_t srcStride, uint32_t srcBytes)
{
    if (!srcStride)
        return;
    // Only whole source rows count: 1050 bytes at a stride of 100 give 10 rows, and the last 50
    // bytes are dropped. With a destination stride of 128, each row receives 100 bytes and its
    // other 28 keep what they held.
    uint32_t rows = std::min(dstRows, srcBytes / srcStride);
    uint32_t n = std::min(dstStride, srcStride);
    for (uint32_t y = 0; y < rows; ++y)
        std::memcpy(dst + size_t(y) * dstStride, src + size_t(y) * srcStride, n);
}

View tsurf_view(T2D_SURF_PTR s)
{
    View v;
    TSurfPrivate *p = priv(s);
    const FormatInfo *f = format_info(s->format);
    if (!f || !p->mem)
        return v;
    uint8_t *host = p->mem->host;
    v.fmt = f;
    v.base = host;
    v.lower = host;
    v.limit = host + p->mem->size;
    v.stride = p->planes[0].stride;
    v.width = s->width;
    v.height = s->height;
    if (f->planes > 1) {
        // The view takes U in plane1 whatever the memory order. With chromaVFirst set, memory
        // plane 1 holds V, so u is 2 and w is 1; otherwise u is 1 and w is 2. Other multi-plane
        // formats use index 1 and leave plane2 unset.
        int u = (f->kind == Kind::YuvPlanar && f->chromaVFirst) ? 2 : 1;
        v.plane1 = host + p->planes[u].offset;
        v.stride1 = p->planes[u].stride;
        if (f->kind == Kind::YuvPlanar) {
            int w = u == 1 ? 2 : 1;
            v.plane2 = host + p->planes[w].offset;
            v.stride2 = p->planes[w].stride;
        }
    }
    return v;
}

} // namespace
} // namespace zad

using namespace zad;

extern "C" {

gceSTATUS ZadCreateTSurf(gcoHAL, gceSURF_FORMAT Format, gceTILING Tiling,
                         gce2D_TILE_STATUS_CONFIG TileStatusConfig, gctUINT32 Width,
                         gctUINT32 Height, T2D_SURF_PTR *Surface)
{
    if (gceSTATUS s = gate("ZadCreateTSurf"))
        return s;
    if (!Surface)
        return gcvSTATUS_INVALID_ARGUMENT;
    *Surface = nullptr;
    const FormatInfo *f = format_info(Format);
    if (!f)
        return gcvSTATUS_NOT_SUPPORTED;
    if (Tiling < gcvLINEAR || Tiling > gcvMINORTILED)
        return gcvSTATUS_INVALID_ARGUMENT;
    uint32_t ax, ay;
    tiling_align(Tiling, ax, ay);
    if (!Width || !Height || Width > 16384 || Height > 16384)
        return gcvSTATUS_INVALID_ARGUMENT;
    auto p = std::make_unique<TSurfPrivate>();
    uint32_t aw, ah, bytes;
    if (!surface_layout(*f, up(Width, ax), up(Height, ay), aw, ah, p->planes, bytes))
        return gcvSTATUS_INVALID_ARGUMENT;
    p->mem = arena_alloc(bytes, "memory");
    if (!p->mem)
        return gcvSTATUS_OUT_OF_MEMORY;
    T2D_SURF &t = p->pub;
    t.format = Format;
    t.tiling = Tiling;
    t.rotation = gcvSURF_0_DEGREE;
    t.width = Width;
    t.height = Height;
    t.aWidth = aw;
    t.aHeight = ah;
    t.validAddressNum = t.validStrideNum = f->planes;
    for (unsigned i = 0; i < f->planes; ++i) {
        t.address[i] = p->mem->gpu + p->planes[i].offset;
        t.logical[i] = p->mem->host + p->planes[i].offset;
        t.stride[i] = p->planes[i].stride;
    }
    t.vNode = {p->mem->id, gcvPOOL_DEFAULT, bytes, p->mem->gpu, p->mem->host};
    t.tileStatusConfig = TileStatusConfig;
    t.superTileVersion = gcv2D_SUPER_TILE_VERSION_V1;
    if (TileStatusConfig != gcv2D_TSC_DISABLE) {
        // One byte of status for every 64 bytes of pixels, at least one line's worth.
        uint32_t tsBytes = std::max<uint32_t>(bytes / 64, 64);
        // 65536 bytes of pixels get 1024 bytes of status; 2048 bytes would give 32 and are raised
        // to 64.
        p->tileStatus = arena_alloc(tsBytes, "memory");
        if (!p->tileStatus) {
            // Destroying p frees the struct but not this memory, so it is returned here.
            arena_free(p->mem);
            return gcvSTATUS_OUT_OF_MEMORY;
        }
        t.tileStatusNode = {p->tileStatus->id, gcvPOOL_DEFAULT, tsBytes, p->tileStatus->gpu,
                            p->tileStatus->host};
        t.tileStatusAddress = p->tileStatus->gpu;
        t.tileStatuslogical = p->tileStatus->host;
        t.tileStatusFormat = Format;
    }
    // Added once nothing further can fail, so no error path has to take the entry out again. The
    // caller then owns the surface until ZadDeleteTSurf.
    p->ledgerId = ledger_add("tsurf", sizeof(TSurfPrivate));
    *Surface = &p.release()->pub;
    return gcvSTATUS_OK;
}

gceSTATUS ZadDeleteTSurf(gcoHAL, T2D_SURF_PTR Surface)
{
    // The status is kept, not acted on: a non-null surface is released even when the gate reports
    // an error, and the caller sees that error afterwards.
    gceSTATUS s = gate_release("ZadDeleteTSurf");
    if (!Surface)
        return gcvSTATUS_INVALID_ARGUMENT;
    TSurfPrivate *p = priv(Surface);
    arena_free(p->mem);
    arena_free(p->tileStatus);
    ledger_remove(p->ledgerId);
    delete p;
    return s;
}

gceSTATUS ZadLoadVimgToTSurf(gctCONST_STRING Path, T2D_SURF_PTR *Surface)
{
    if (!Surface)
        return gcvSTATUS_INVALID_ARGUMENT;
    std::vector<uint8_t> file;
    if (!read_file(Path, file))
        return gcvSTATUS_NOT_FOUND;
    ZadVimgHeader h;
    if (gceSTATUS s = parse_vimg(file, h))
        return s;
    T2D_SURF_PTR t = nullptr;
    if (gceSTATUS s = ZadCreateTSurf(nullptr, gceSURF_FORMAT(h.format), gceTILING(h.tiling),
                                     gce2D_TILE_STATUS_CONFIG(h.tileStatusConfig), h.width,
                                     h.height, &t))
        return s;
    TSurfPrivate *p = priv(t);
    const uint8_t *src = file.data() + sizeof h;
    for (unsigned i = 0; i < h.planes; ++i) {
        // The new surface computes its own strides, which can differ from those in the file, so
        // rows are copied one by one while src advances by the file's plane size.
        copy_plane(static_cast<uint8_t *>(t->logical[i]), t->stride[i], p->planes[i].rows, src,
                   h.stride[i], h.planeSize[i]);
        src += h.planeSize[i];
    }
    // src now stands at the tile status, after the last plane. The bytes are dropped when the
    // header's config creates no status memory, and the smaller of the two sizes bounds the copy.
    if (p->tileStatus && h.tileStatusSize)
        std::memcpy(p->tileStatus->host, src, std::min(h.tileStatusSize, p->tileStatus->size));
    t->tileStatusClear = h.tileStatusClear;
    if (h.tileStatusFormat)
        t->tileStatusFormat = gceSURF_FORMAT(h.tileStatusFormat);
    // Values outside 1 to 3 leave the V1 default from ZadCreateTSurf.
    if (h.superTileVersion >= 1 && h.superTileVersion <= 3)
        t->superTileVersion = gce2D_SUPER_TILE_VERSION(h.superTileVersion);
    *Surface = t;
    return gcvSTATUS_OK;
}

gceSTATUS ZadLoadFileToTSurf(gctCONST_STRING Path, T2D_SURF_PTR *Surface)
{
    if (!Path || !Surface)
        return gcvSTATUS_INVALID_ARGUMENT;
    if (!std::strstr(Path, ".bmp"))
        return ZadLoadVimgToTSurf(Path, Surface);
    bmp::Image img;
    if (!bmp::read(Path, img))
        return gcvSTATUS_NOT_FOUND;
    if (img.fmt->kind == Kind::Index8)
        return gcvSTATUS_NOT_SUPPORTED; // a T2D_SURF has nowhere to keep a palette
    T2D_SURF_PTR t = nullptr;
    if (gceSTATUS s = ZadCreateTSurf(nullptr, img.fmt->format, gcvLINEAR, gcv2D_TSC_DISABLE,
                                     img.width, img.height, &t))
        return s;
    // The decoded rows are taken as packed: 100 pixels at 24 bits are 300 bytes. copy_plane
    // spreads them to the surface's stride.
    uint32_t rowBytes = img.width * img.fmt->bpp / 8;
    copy_plane(static_cast<uint8_t *>(t->logical[0]), t->stride[0], priv(t)->planes[0].rows,
               img.pixels.data(), rowBytes, uint32_t(img.pixels.size()));
    *Surface = t;
    return gcvSTATUS_OK;
}

gceSTATUS ZadSaveTSurfToDIB(T2D_SURF_PTR Surface, gctCONST_STRING Path)
{
    if (!Surface || !Path)
        return gcvSTATUS_INVALID_ARGUMENT;
    // The view carries strides but no tiling, so tiled memory could not be read through it in
    // pixel order.
    if (Surface->tiling != gcvLINEAR)
        return gcvSTATUS_NOT_SUPPORTED;
    View v = tsurf_view(Surface);
    if (!v.valid())
        return gcvSTATUS_INVALID_OBJECT;
    std::vector<uint32_t> argb(size_t(v.width) * v.height);
    for (uint32_t y = 0; y < v.height; ++y)
        v.read_row(0, int(y), int(v.width), argb.data() + size_t(y) * v.width);
    return bmp::write_rgb24(Path, v.width, v.height, argb.data()) ? gcvSTATUS_OK
                                                                  : gcvSTATUS_GENERIC_IO;
}

// Stores the planes as they lie in memory, together with their strides, so tiled surfaces are kept
// without conversion and the loader can fit the rows to a new layout.
gceSTATUS ZadSaveTSurfToVimg(T2D_SURF_PTR Surface, gctCONST_STRING Path)
{
    if (!Surface || !Path)
        return gcvSTATUS_INVALID_ARGUMENT;
    TSurfPrivate *p = priv(Surface);
    ZadVimgHeader h{};
    std::memcpy(h.magic, "VIMG", 4);
    h.version = 1;
    h.format = uint32_t(Surface->format);
    h.tiling = uint32_t(Surface->tiling);
    h.width = Surface->width;
    h.height = Surface->height;
    h.planes = Surface->validAddressNum;
    const uint8_t *planes[3] = {};
    for (unsigned i = 0; i < h.planes && i < 3; ++i) {
        h.stride[i] = p->planes[i].stride;
        h.planeSize[i] = p->planes[i].stride * p->planes[i].rows;
        planes[i] = p->mem->host + p->planes[i].offset;
    }
    h.tileStatusConfig = uint32_t(Surface->tileStatusConfig);
    h.tileStatusSize = p->tileStatus ? p->tileStatus->size : 0;
    h.tileStatusClear = Surface->tileStatusClear;
    h.tileStatusFormat = uint32_t(Surface->tileStatusFormat);
    h.superTileVersion = uint32_t(Surface->superTileVersion);
    FILE *f = std::fopen(Path, "wb");
    if (!f)
        return gcvSTATUS_GENERIC_IO;
    bool ok;
    write_vimg(f, h, planes, p->tileStatus ? p->tileStatus->host : nullptr, ok);
    // fclose comes first in the condition so the file is closed even after a failed write; it also
    // reports errors in data that was still buffered.
    return (std::fclose(f) == 0 && ok) ? gcvSTATUS_OK : gcvSTATUS_GENERIC_IO;
}

gceSTATUS ZadLoadVimgToSurface(gctCONST_STRING Path, gcoSURF *Surface)
{
    if (!Surface)
        return gcvSTATUS_INVALID_ARGUMENT;
    *Surface = nullptr;
    std::vector<uint8_t> file;
    if (!read_file(Path, file))
        return gcvSTATUS_NOT_FOUND;
    ZadVimgHeader h;
    if (gceSTATUS s = parse_vimg(file, h))
        return s;
    if (h.tiling != gcvLINEAR)
        return gcvSTATUS_NOT_SUPPORTED; // a plain surface is linear; tiled images need a T2D_SURF
    gcoSURF s = nullptr;
    if (gceSTATUS st = gcoSURF_Construct(nullptr, h.width, h.height, 1, gcvSURF_BITMAP,
                                         gceSURF_FORMAT(h.format), gcvPOOL_DEFAULT, &s))
        return st;
    const uint8_t *src = file.data() + sizeof h;
    for (unsigned i = 0; i < h.planes; ++i) {
        copy_plane(s->mem->host + s->plane[i].offset, s->plane[i].stride, s->plane[i].rows, src,
                   h.stride[i], h.planeSize[i]);
        src += h.planeSize[i];
    }
    *Surface = s;
    return gcvSTATUS_OK;
}

gceSTATUS ZadLoadYUV2Surface2(gcoOS, gcoHAL, gctCONST_STRING Path, gcoSURF *Surface)
{
    return ZadLoadVimgToSurface(Path, Surface);
}

gceSTATUS ZadSaveSurfaceToVimg(gcoSURF Surface, gctCONST_STRING Path)
{
    if (!surface_ok(Surface) || !Path)
        return gcvSTATUS_INVALID_ARGUMENT;
    ZadVimgHeader h{};
    std::memcpy(h.magic, "VIMG", 4);
    h.version = 1;
    h.format = uint32_t(Surface->fmt->format);
    h.width = Surface->width;
    h.height = Surface->height;
    h.planes = Surface->fmt->planes;
    const uint8_t *planes[3] = {};
    for (unsigned i = 0; i < h.planes; ++i) {
        h.stride[i] = Surface->plane[i].stride;
        h.planeSize[i] = Surface->plane[i].stride * Surface->plane[i].rows;
        planes[i] = Surface->mem->host + Surface->plane[i].offset;
    }
    h.superTileVersion = 1;
    FILE *f = std::fopen(Path, "wb");
    if (!f)
        return gcvSTATUS_GENERIC_IO;
    bool ok;
    // The zeroed header has a tile status size of 0, so the null pointer is never read.
    write_vimg(f, h, planes, nullptr, ok);
    return (std::fclose(f) == 0 && ok) ? gcvSTATUS_OK : gcvSTATUS_GENERIC_IO;
}

} // extern "C"
