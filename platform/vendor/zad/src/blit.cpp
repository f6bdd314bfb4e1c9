// The operations: engine blits and clears, and the surface-level blit.
#include "engine.h"

#include <algorithm>

namespace zad {
namespace {

// A range check, which relies on the transparency values lying in order between these two.
bool valid_transparency(gceSURF_TRANSPARENCY t) { return t >= gcvSURF_OPAQUE && t <= gcvSURF_PATTERN_MASK; }

// A surface as an operation binds it: the size it was made with, turned by its rotation; its
// memory bounds are those of the aligned surface.
Binding surface_binding(gcoSURF s)
{
    // Only plane 0 is bound. Width and height stay unturned and the rotation travels beside them,
    // so code that needs the turned size has to go through logical_size, as whole does.
    Binding b;
    b.address = s->mem->gpu + s->plane[0].offset;
    b.stride = s->plane[0].stride;
    b.rotation = s->rotation;
    b.width = s->width;
    b.height = s->height;
    b.set = true;
    b.format = s->fmt->format;
    return b;
}

// The default rectangle when a caller of gcoSURF_Blit passes none.
gcsRECT whole(const Binding &b)
{
    uint32_t w, h;
    logical_size(b, w, h);
    return {0, 0, gctINT32(w), gctINT32(h)};
}

} // namespace
} // namespace zad

using namespace zad;

extern "C" {

gceSTATUS gco2D_Blit(gco2D Engine, gctUINT32 RectCount, gcsRECT_PTR Rect, gctUINT8 FgRop,
                     gctUINT8 BgRop, gceSURF_FORMAT DestFormat)
{
    // The gate comes before any check of the arguments, and a nonzero status from it ends the call
    // with nothing drawn.
    if (gceSTATUS s = gate("gco2D_Blit"))
        return s;
    if (!engine_ok(Engine))
        return gcvSTATUS_INVALID_OBJECT;
    if (RectCount == 0 || !Rect)
        return gcvSTATUS_INVALID_ARGUMENT;
    Operation op;
    if (gceSTATUS s = engine_operation(Engine, DestFormat, op))
        return s;
    op.fg = FgRop;
    op.bg = BgRop;
    // A source key needs the source pixels for its test even when neither ROP reads them. The keys
    // come from engine_operation, so this has to follow it.
    op.useSource = rop_uses_source(FgRop) || rop_uses_source(BgRop) ||
                   op.keys.src != gcv2D_OPAQUE;
    return run(op, Rect, RectCount);
}

// The colour is the source operand, the brush the pattern; the foreground ROP applies
// everywhere (no keys, masks or blending) and DestFormat is the target's format.
gceSTATUS gco2D_Clear(gco2D Engine, gctUINT32 RectCount, gcsRECT_PTR Rect, gctUINT32 Color32,
                      gctUINT8 FgRop, gctUINT8, gceSURF_FORMAT DestFormat)
{
    if (gceSTATUS s = gate("gco2D_Clear"))
        return s;
    if (!engine_ok(Engine))
        return gcvSTATUS_INVALID_OBJECT;
    if (RectCount == 0 || !Rect)
        return gcvSTATUS_INVALID_ARGUMENT;
    Operation op;
    if (gceSTATUS s = engine_operation(Engine, DestFormat, op))
        return s;
    // Using one ROP for both sides makes the foreground/background choice irrelevant; the
    // background ROP parameter is ignored.
    op.fg = op.bg = FgRop;
    op.useSource = true;
    op.sourceIsColor = true;
    op.color = Color32;
    // Keys, blending and mirroring set up for blits must not affect a clear. The resets have to
    // come after engine_operation, which fills in op.
    op.keys = Transparency{};
    op.blend = Blend{};
    op.mirrorX = op.mirrorY = false;
    return run(op, Rect, RectCount);
}

gceSTATUS gcoSURF_Blit(gcoSURF SrcSurface, gcoSURF DestSurface, gctUINT32 RectCount,
                       gcsRECT_PTR SrcRect, gcsRECT_PTR DestRect, gcoBRUSH Brush,
                       gctUINT8 FgRop, gctUINT8 BgRop, gceSURF_TRANSPARENCY Transparency,
                       gctUINT32 TransparencyColor, gctPOINTER Mask, gceSURF_MONOPACK MaskPack)
{
    if (gceSTATUS s = gate("gcoSURF_Blit"))
        return s;
    // Source and brush may be null, but a handle that is given must be valid.
    if (!surface_ok(DestSurface) || (SrcSurface && !surface_ok(SrcSurface)) ||
        (Brush && !brush_ok(Brush)))
        return gcvSTATUS_INVALID_OBJECT;
    if (!valid_transparency(Transparency) || (Transparency == gcvSURF_SOURCE_MASK && !Mask) ||
        MaskPack < gcvSURF_PACKED8 || MaskPack > gcvSURF_UNPACKED)
        return gcvSTATUS_INVALID_ARGUMENT;
    // Matching and masking on the source count as using it, whatever the ROPs say, so the check
    // below guarantees a source surface for both of those cases.
    bool useSource = rop_uses_source(FgRop) || rop_uses_source(BgRop) ||
                     Transparency == gcvSURF_SOURCE_MATCH || Transparency == gcvSURF_SOURCE_MASK;
    if (useSource && !SrcSurface)
        return gcvSTATUS_INVALID_ARGUMENT;
    // Without any rectangle the count is ignored and one blit covers the whole surfaces.
    if ((SrcRect || DestRect) && RectCount == 0)
        return gcvSTATUS_INVALID_ARGUMENT;

    Operation op;
    op.dst = surface_view(DestSurface);
    op.dstBind = surface_binding(DestSurface);
    // The clip is kept in the surface's own (unturned) space.
    op.clip = DestSurface->clip;
    // Operations clip in the turned space of the destination, so the clip is turned from 0 degrees
    // to the surface's rotation, using the unturned width and height.
    gcsRECT_Rotate(&op.clip, gcvSURF_0_DEGREE, op.dstBind.rotation, gctINT32(op.dstBind.width),
                   gctINT32(op.dstBind.height));
    op.fg = FgRop;
    op.bg = BgRop;
    op.useSource = useSource;
    if (SrcSurface) {
        op.src = surface_view(SrcSurface);
        op.srcBind = surface_binding(SrcSurface);
    }
    // Declared outside the if because op keeps a pointer to it that must stay valid through every
    // run below.
    Pattern pattern;
    if (Brush) {
        pattern = brush_resolve(*Brush, DestSurface->fmt->format);
        op.pattern = &pattern;
    }
    switch (Transparency) {
    case gcvSURF_SOURCE_MATCH:
        op.keys.src = gcv2D_KEYED;
        op.keys.srcKey = TransparencyColor;
        op.keys.srcKeyRaw = true;
        break;
    case gcvSURF_SOURCE_MASK: {
        op.keys.src = gcv2D_MASKED;
        op.mask = static_cast<const uint8_t *>(Mask);
        uint32_t unit = MaskPack == gcvSURF_PACKED8 ? 8 : MaskPack == gcvSURF_PACKED16 ? 16
                      : MaskPack == gcvSURF_PACKED32 ? 32 : 1;
        // Mask rows are as long as the whole turned source is wide, not as the rectangle, rounded
        // up to the packing unit. A width of 10 gives 16 bits for PACKED8, 32 for PACKED32 and 10
        // when unpacked.
        uint32_t w = uint32_t(whole(op.srcBind).right);
        op.maskRowBits = (w + unit - 1) / unit * unit;
        break;
    }
    // The mask here is the brush pattern's own, so the Mask argument is not read.
    case gcvSURF_PATTERN_MASK: op.keys.pat = gcv2D_MASKED; break;
    default: break;
    }
    uint32_t count = (SrcRect || DestRect) ? RectCount : 1;
    // Rectangles run one at a time because the source rectangle and the stretch flag can differ
    // for each.
    for (uint32_t i = 0; i < count; ++i) {
        gcsRECT dr = DestRect ? DestRect[i] : whole(op.dstBind);
        // A missing source rectangle means the whole source for every destination rectangle.
        // Without a source surface the destination rectangle stands in.
        op.srcRect = SrcRect ? SrcRect[i] : (SrcSurface ? whole(op.srcBind) : dr);
        // Any difference in size turns stretching on: 100x50 onto 200x50 stretches, equal sizes
        // copy one to one.
        op.stretch = useSource && (gcsRECT_Width(&op.srcRect) != gcsRECT_Width(&dr) ||
                                   gcsRECT_Height(&op.srcRect) != gcsRECT_Height(&dr));
        // A failure stops the loop, but the rectangles before it have already been run.
        if (gceSTATUS s = run(op, &dr, 1))
            return s;
    }
    return gcvSTATUS_OK;
}

} // extern "C"
