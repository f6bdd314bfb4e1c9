// Surfaces: one arena allocation holding every plane.
#include <zad/zad_internal.h>

#include <cstring>

namespace zad {
namespace {

// Creates, describes and releases surfaces whose planes all sit in one arena block. Construction
// works out offsets and strides first, allocates the total once, and stamps the magic number only
// when both have succeeded; the other entry points test that stamp before they use the object.
// Locks and views both add the same plane offsets to the block's start, so the layout alone
// decides where a plane lives. Most calls stop when the gate reports an error, but destroy and
// unlock still release and pass the gate's status back.
uint32_t align(uint32_t v, uint32_t a) { return (v + a - 1) / a * a; }

} // namespace

bool surface_ok(gcoSURF s) { return s && s->magic == kSurfMagic; }

// Places the planes back to back. With one byte per luma sample, a planar 30x10 surface with
// half-height chroma becomes 32x12: plane 0 takes 384 bytes, the two 16x6 chroma planes start at
// 384 and 480, and the total is 576.
bool surface_layout(const FormatInfo &f, uint32_t width, uint32_t height, uint32_t &aw,
                    uint32_t &ah, Plane planes[3], uint32_t &bytes)
{
    if (width == 0 || height == 0 || width > 16384 || height > 16384)
        return false;
    aw = align(width, 16);
    ah = align(height, 4);
    for (int i = 0; i < 3; ++i)
        planes[i] = {};
    // The width is a multiple of 16 by now, so this division by 8 leaves no remainder.
    uint32_t s0 = aw * f.bpp / 8;
    planes[0] = {0, s0, ah};
    uint64_t total = uint64_t(s0) * ah;
    if (f.kind == Kind::YuvPlanar) {
        uint32_t cs = aw / 2, cr = ah / 2;
        planes[1] = {uint32_t(total), cs, cr};
        planes[2] = {uint32_t(total + uint64_t(cs) * cr), cs, cr};
        total += 2ull * cs * cr;
    } else if (f.kind == Kind::YuvSemiPlanar) {
        uint32_t cr = f.chromaHalfHeight ? ah / 2 : ah;
        planes[1] = {uint32_t(total), aw, cr};
        total += uint64_t(aw) * cr;
    }
    // The total is still 64-bit here; the test has to come before the narrowing to 32 bits.
    if (total > arena_size())
        return false;
    bytes = uint32_t(total);
    return true;
}

View surface_view(gcoSURF s)
{
    View v;
    // The caller gets a default view, and the row methods test valid() before they touch memory.
    if (!surface_ok(s) || !s->mem)
        return v;
    const FormatInfo &f = *s->fmt;
    uint8_t *host = s->mem->host;
    v.fmt = &f;
    v.base = host + s->plane[0].offset;
    // The bounds span the whole block rather than plane 0, because the chroma planes lie beyond
    // it.
    v.lower = host;
    v.limit = host + s->mem->size;
    v.stride = s->plane[0].stride;
    // The view covers the aligned size, so coordinates in the padding are readable and writable
    // too.
    v.width = s->alignedWidth;
    v.height = s->alignedHeight;
    v.palette = s->palette;
    if (f.planes > 1) {
        // plane 1 and 2 of YV12 are V then U; the view always names U first.
        int u = (f.kind == Kind::YuvPlanar && f.chromaVFirst) ? 2 : 1;
        int w = u == 1 ? 2 : 1;
        v.plane1 = host + s->plane[u].offset;
        v.stride1 = s->plane[u].stride;
        // Semi-planar formats interleave both chroma samples in plane 1 and leave plane2 unset.
        if (f.kind == Kind::YuvPlanar) {
            v.plane2 = host + s->plane[w].offset;
            v.stride2 = s->plane[w].stride;
        }
    }
    return v;
}

} // namespace zad

using namespace zad;

extern "C" {

gceSTATUS gcoSURF_Construct(gcoHAL Hal, gctUINT Width, gctUINT Height, gctUINT Depth,
                            gceSURF_TYPE Type, gceSURF_FORMAT Format, gcePOOL Pool,
                            gcoSURF *Surface)
{
    if (gceSTATUS s = gate("gcoSURF_Construct"))
        return s;
    if (!Surface)
        return gcvSTATUS_INVALID_ARGUMENT;
    *Surface = nullptr;
    const FormatInfo *f = format_info(Format);
    if (!f)
        return gcvSTATUS_NOT_SUPPORTED;
    // The pool is checked and recorded, but the memory comes from the arena whichever pool is
    // named.
    if (Depth > 1 || Pool < gcvPOOL_DEFAULT || Pool > gcvPOOL_CONTIGUOUS)
        return gcvSTATUS_INVALID_ARGUMENT;
    auto *s = new _gcoSURF{};
    uint32_t bytes = 0;
    if (!surface_layout(*f, Width, Height, s->alignedWidth, s->alignedHeight, s->plane, bytes)) {
        delete s;
        return gcvSTATUS_INVALID_ARGUMENT;
    }
    s->mem = arena_alloc(bytes, "memory");
    if (!s->mem) {
        delete s;
        return gcvSTATUS_OUT_OF_MEMORY;
    }
    s->magic = kSurfMagic;
    s->hal = Hal;
    s->fmt = f;
    s->type = Type;
    s->pool = Pool;
    // The requested size is kept beside the aligned one: GetSize reports this, GetAlignedSize the
    // other.
    s->width = Width;
    s->height = Height;
    s->rotation = gcvSURF_0_DEGREE;
    s->clip = {0, 0, gctINT32(Width), gctINT32(Height)};
    // Multiplying by 0x010101 copies the index into all three colour bytes: 128 gives 0xFF808080.
    for (int i = 0; i < 256; ++i) // grey ramp until a palette is loaded
        s->palette[i] = 0xFF000000u | uint32_t(i) * 0x010101u;
    s->ledgerId = ledger_add("surface", sizeof(_gcoSURF));
    *Surface = s;
    return gcvSTATUS_OK;
}

gceSTATUS gcoSURF_Destroy(gcoSURF Surface)
{
    // The gate's status is held, not returned at once, so that an error there does not leak the
    // surface.
    gceSTATUS s = gate_release("gcoSURF_Destroy");
    if (!surface_ok(Surface))
        return gcvSTATUS_INVALID_OBJECT;
    arena_free(Surface->mem);
    ledger_remove(Surface->ledgerId);
    Surface->magic = 0;
    delete Surface;
    return s;
}

gceSTATUS gcoSURF_Lock(gcoSURF Surface, gctUINT32 *Address, gctPOINTER *Memory)
{
    if (gceSTATUS s = gate("gcoSURF_Lock"))
        return s;
    if (!surface_ok(Surface))
        return gcvSTATUS_INVALID_OBJECT;
    // One entry is written per plane of the format, so the caller's arrays must be that long, up
    // to three for planar YUV.
    for (unsigned i = 0; i < Surface->fmt->planes; ++i) {
        if (Address)
            Address[i] = Surface->mem->gpu + Surface->plane[i].offset;
        if (Memory)
            Memory[i] = Surface->mem->host + Surface->plane[i].offset;
    }
    ++Surface->lockCount;
    return gcvSTATUS_OK;
}

gceSTATUS gcoSURF_Unlock(gcoSURF Surface, gctPOINTER)
{
    gceSTATUS s = gate_release("gcoSURF_Unlock");
    if (!surface_ok(Surface))
        return gcvSTATUS_INVALID_OBJECT;
    // Each unlock undoes one lock; refusing here keeps the count from going below zero.
    if (Surface->lockCount == 0)
        return gcvSTATUS_MEMORY_UNLOCKED;
    --Surface->lockCount;
    return s;
}

gceSTATUS gcoSURF_GetAlignedSize(gcoSURF Surface, gctUINT *Width, gctUINT *Height,
                                 gctINT *Stride)
{
    if (gceSTATUS s = gate("gcoSURF_GetAlignedSize"))
        return s;
    if (!surface_ok(Surface))
        return gcvSTATUS_INVALID_OBJECT;
    if (Width) *Width = Surface->alignedWidth;
    if (Height) *Height = Surface->alignedHeight;
    // Only plane 0's stride is reported, even when chroma planes have another.
    if (Stride) *Stride = gctINT(Surface->plane[0].stride);
    return gcvSTATUS_OK;
}

gceSTATUS gcoSURF_GetSize(gcoSURF Surface, gctUINT *Width, gctUINT *Height, gctUINT *Depth)
{
    if (gceSTATUS s = gate("gcoSURF_GetSize"))
        return s;
    if (!surface_ok(Surface))
        return gcvSTATUS_INVALID_OBJECT;
    if (Width) *Width = Surface->width;
    if (Height) *Height = Surface->height;
    if (Depth) *Depth = 1;
    return gcvSTATUS_OK;
}

gceSTATUS gcoSURF_GetFormat(gcoSURF Surface, gceSURF_TYPE *Type, gceSURF_FORMAT *Format)
{
    if (gceSTATUS s = gate("gcoSURF_GetFormat"))
        return s;
    if (!surface_ok(Surface))
        return gcvSTATUS_INVALID_OBJECT;
    if (Type) *Type = Surface->type;
    if (Format) *Format = Surface->fmt->format;
    return gcvSTATUS_OK;
}

gceSTATUS gcoSURF_SetClipping(gcoSURF Surface)
{
    if (gceSTATUS s = gate("gcoSURF_SetClipping"))
        return s;
    if (!surface_ok(Surface))
        return gcvSTATUS_INVALID_OBJECT;
    // Takes no rectangle: it puts the clip back to the full requested size, without the padding.
    Surface->clip = {0, 0, gctINT32(Surface->width), gctINT32(Surface->height)};
    return gcvSTATUS_OK;
}

gceSTATUS gcoSURF_SetRotation(gcoSURF Surface, gceSURF_ROTATION Rotation)
{
    if (gceSTATUS s = gate("gcoSURF_SetRotation"))
        return s;
    if (!surface_ok(Surface))
        return gcvSTATUS_INVALID_OBJECT;
    // The top two bits are left out of the range test, yet the value is stored with them intact.
    if ((Rotation & 0x3FFFFFFFu) > gcvSURF_FLIP_Y)
        return gcvSTATUS_INVALID_ARGUMENT;
    Surface->rotation = Rotation;
    return gcvSTATUS_OK;
}

} // extern "C"
