// 2D engine objects and their state: every gco2D_Set* call keeps its value until set again.
#include "engine.h"

namespace zad {
namespace {

// engine_create stamps this value and engine_destroy clears it; engine_ok compares against it to
// tell a live engine from other memory.
constexpr uint32_t kEngineMagic = 0x44324347; // "GC2D"

// The top two bits are masked off before the range test, so they never cause a rejection. Callers
// store the rotation with those bits still in it.
bool valid_rotation(gceSURF_ROTATION r)
{
    uint32_t base = r & 0x3FFFFFFFu;
    return base <= gcvSURF_FLIP_Y;
}

bool valid_transparency(gce2D_TRANSPARENCY t) { return t >= gcv2D_OPAQUE && t <= gcv2D_MASKED; }

// The common checks of a setter: the fault gate, then the object.
#define ENGINE_ENTRY(name)                                                                   \
    if (gceSTATUS s_ = gate(name))                                                          \
        return s_;                                                                           \
    if (!engine_ok(Engine))                                                                  \
        return gcvSTATUS_INVALID_OBJECT

// Shared by the single-plane source setters. All arguments are checked before the first write, so
// a rejected call leaves the previous source intact. A height of 0 is accepted and means that
// binding_view fills it in from the allocation later. The source rectangle is not touched, so it
// carries over from one surface to the next.
gceSTATUS set_source(gco2D Engine, gctUINT32 Address, gctUINT32 Stride, gceSURF_FORMAT Format,
                     gceSURF_ROTATION Rotation, gctUINT32 Width, gctUINT32 Height,
                     gctBOOL CoordRelative)
{
    if (!arena_find(Address) || Stride == 0 || Width == 0 || !format_info(Format) ||
        !valid_rotation(Rotation))
        return gcvSTATUS_INVALID_ARGUMENT;
    Source &s = Engine->source;
    // Starting from a fresh binding drops the plane addresses of an earlier generic source and
    // puts the plane count back to 1. binding_view then refuses a multi-plane format bound through
    // this path.
    s.bind = Binding{};
    s.bind.address = Address;
    s.bind.stride = Stride;
    s.bind.rotation = Rotation;
    s.bind.width = Width;
    s.bind.height = Height;
    s.bind.set = true;
    s.bind.format = Format;
    s.format = Format;
    s.coordRelative = CoordRelative != gcvFALSE;
    // Every new source starts unmasked; gco2D_SetMaskedSourceEx turns the flag on again after this
    // returns.
    s.masked = false;
    return gcvSTATUS_OK;
}

// The legacy transparency of the colour-source calls, as the advanced modes.
void legacy_transparency(gco2D Engine, gceSURF_TRANSPARENCY t, gctUINT32 color)
{
    // Only the source and pattern modes are derived here. The destination mode, its key range and
    // the dfb flag keep what the advanced setters gave them.
    Transparency &k = Engine->keys;
    k.src = t == gcvSURF_SOURCE_MATCH ? gcv2D_KEYED : t == gcvSURF_SOURCE_MASK ? gcv2D_MASKED
                                                                             : gcv2D_OPAQUE;
    k.pat = t == gcvSURF_PATTERN_MASK ? gcv2D_MASKED : gcv2D_OPAQUE;
    // The key is replaced only for a source match, so other modes leave the old key in place. It
    // is marked raw because the legacy calls give it as a pixel value in the source format, not as
    // ARGB.
    if (t == gcvSURF_SOURCE_MATCH) {
        k.srcKey = color;
        k.srcKeyRaw = true;
    }
}

// Fills a binding for a surface of one to three planes, for both the generic source and the
// generic target. The binding is written only after every check has passed, so
// gco2D_SetGenericTarget can hand in the engine's live target and still keep the old one on
// failure.
gceSTATUS set_generic(Binding &b, gctUINT32_PTR_CONST Addresses, gctUINT32 AddressNum,
                      gctUINT32_PTR_CONST Strides, gctUINT32 StrideNum, gceTILING Tiling,
                      gceSURF_FORMAT Format, gceSURF_ROTATION Rotation, gctUINT32 Width,
                      gctUINT32 Height)
{
    const FormatInfo *f = format_info(Format);
    // The caller may pass more planes than the format needs, up to 3, but not fewer. A two-plane
    // format with three addresses is accepted and the third is ignored.
    if (!Addresses || !Strides || !f || AddressNum < f->planes || AddressNum > 3 ||
        StrideNum < f->planes || StrideNum > 3 || Width == 0 || !valid_rotation(Rotation))
        return gcvSTATUS_INVALID_ARGUMENT;
    // Tiling is tested after the argument checks, so a call with both a bad argument and a tiled
    // layout reports the bad argument.
    if (Tiling != gcvLINEAR)
        return gcvSTATUS_NOT_SUPPORTED;
    for (unsigned i = 0; i < f->planes; ++i)
        if (!arena_find(Addresses[i]) || Strides[i] == 0)
            return gcvSTATUS_INVALID_ARGUMENT;
    b = Binding{};
    // Plane 0 is stored twice: here as the main address and stride that binding_view opens, and
    // again in the plane arrays, where binding_view looks up the chroma planes from index 1.
    b.address = Addresses[0];
    b.stride = Strides[0];
    b.rotation = Rotation;
    b.width = Width;
    b.height = Height;
    b.set = true;
    b.format = Format;
    b.planes = f->planes;
    for (unsigned i = 0; i < f->planes; ++i) {
        b.planeAddress[i] = Addresses[i];
        b.planeStride[i] = Strides[i];
    }
    return gcvSTATUS_OK;
}

// Sets the modes only; the key values come from their own setters, in either order. Nothing is
// written unless all three modes are accepted.
gceSTATUS set_transparency(gco2D Engine, gce2D_TRANSPARENCY src, gce2D_TRANSPARENCY dst,
                           gce2D_TRANSPARENCY pat, bool dfb)
{
    if (!valid_transparency(src) || !valid_transparency(dst) || !valid_transparency(pat))
        return gcvSTATUS_INVALID_ARGUMENT;
    // A destination has no mask to select by.
    if (dst == gcv2D_MASKED)
        return gcvSTATUS_NOT_SUPPORTED;
    Engine->keys.src = src;
    Engine->keys.dst = dst;
    Engine->keys.pat = pat;
    Engine->keys.dfb = dfb;
    return gcvSTATUS_OK;
}

} // namespace

gco2D engine_create(gcoHAL hal)
{
    // The empty braces matter: they zero the members without an initialiser, such as clipSet, the
    // mirror flags and the user matrix, while the nested structs take their own defaults.
    auto *e = new _gco2D{};
    e->magic = kEngineMagic;
    e->hal = hal;
    e->yuvMode = gcv2D_YUV_601;
    // 0xCC copies the source. By the tests in engine.h, (0xCC >> 2) ^ 0xCC is 0xFF, which meets
    // the source mask 0x33, while the pattern test gives 0xC0 & 0x0F = 0 and the destination test
    // gives 0xAA & 0x55 = 0.
    e->fgRop = e->bgRop = 0xCC;
    e->ledgerId = ledger_add("engine", sizeof(_gco2D));
    return e;
}

// Needs a non-null engine that engine_create made. The ledger entry goes first because its id is
// stored in the object being deleted.
void engine_destroy(gco2D e)
{
    ledger_remove(e->ledgerId);
    e->magic = 0;
    delete e;
}

// Accepts null and answers false for it, so the entry points can pass their argument straight in.
bool engine_ok(gco2D e) { return e && e->magic == kEngineMagic; }

// Copies the engine state into op for one drawing call. The caller still has to supply what is not
// set here: the ROP codes, whether the source is used, stretching and any mask stream. On failure
// op may be partly filled and should not be run.
gceSTATUS engine_operation(gco2D e, gceSURF_FORMAT destFormat, Operation &op)
{
    if (!e->target.set)
        return gcvSTATUS_INVALID_ARGUMENT;
    if (!format_info(destFormat))
        return gcvSTATUS_NOT_SUPPORTED;
    // This must come before the target is copied into op. binding_view writes the resolved height
    // into the engine's binding when it was 0, and both the copy and the logical size below depend
    // on it.
    op.dst = binding_view(e->target, destFormat, e->yuvMode, e->userCsc);
    if (!op.dst.valid())
        return gcvSTATUS_INVALID_ARGUMENT;
    op.dstBind = e->target;
    uint32_t w, h;
    logical_size(op.dstBind, w, h);
    // Without a clip the whole surface in logical space is used. A 640 x 480 target turned by 90
    // degrees gives a clip of 0, 0, 480, 640.
    op.clip = e->clipSet ? e->clip : gcsRECT{0, 0, gctINT32(w), gctINT32(h)};
    // A source is optional, since fills need none. If one is set but cannot be viewed, op.src
    // stays invalid and the status is still OK, so an operation that reads the source has to test
    // op.src itself.
    if (e->source.bind.set) {
        op.srcBind = e->source.bind;
        op.src = binding_view(op.srcBind, e->source.format, e->yuvMode, e->userCsc);
        // The height resolved on the copy is kept in the engine, so later operations on this
        // source start from a known height.
        e->source.bind.height = op.srcBind.height;
    }
    op.srcRect = e->source.rect;
    op.coordRelative = e->source.coordRelative;
    op.mirrorX = e->mirrorX;
    op.mirrorY = e->mirrorY;
    // This is a pointer into the engine, not a copy, so op must not outlive the engine, and a
    // later change of the engine's pattern shows through it.
    op.pattern = e->pattern.set ? &e->pattern : nullptr;
    op.keys = e->keys;
    op.blend = e->blend;
    return gcvSTATUS_OK;
}

} // namespace zad

using namespace zad;

extern "C" {

gceSTATUS gco2D_SetTarget(gco2D Engine, gctUINT32 Address, gctUINT32 Stride,
                          gceSURF_ROTATION Rotation, gctUINT32 SurfaceWidth)
{
    // Height 0 leaves the size to be worked out from the allocation when the first operation
    // builds its view.
    return gco2D_SetTargetEx(Engine, Address, Stride, Rotation, SurfaceWidth, 0);
}

gceSTATUS gco2D_SetTargetEx(gco2D Engine, gctUINT32 Address, gctUINT32 Stride,
                            gceSURF_ROTATION Rotation, gctUINT32 SurfaceWidth,
                            gctUINT32 SurfaceHeight)
{
    ENGINE_ENTRY("gco2D_SetTarget");
    if (!arena_find(Address) || Stride == 0 || SurfaceWidth == 0 || !valid_rotation(Rotation))
        return gcvSTATUS_INVALID_ARGUMENT;
    // The format stays unknown here because a plain target gets it per operation, as the
    // destFormat argument of engine_operation. The reset also clears planes left by a generic
    // target.
    Engine->target = Binding{};
    Engine->target.address = Address;
    Engine->target.stride = Stride;
    Engine->target.rotation = Rotation;
    Engine->target.width = SurfaceWidth;
    Engine->target.height = SurfaceHeight;
    Engine->target.set = true;
    return gcvSTATUS_OK;
}

gceSTATUS gco2D_SetGenericTarget(gco2D Engine, gctUINT32_PTR_CONST Addresses,
                                 gctUINT32 AddressNum, gctUINT32_PTR_CONST Strides,
                                 gctUINT32 StrideNum, gceTILING Tiling, gceSURF_FORMAT Format,
                                 gceSURF_ROTATION Rotation, gctUINT32 SurfaceWidth,
                                 gctUINT32 SurfaceHeight)
{
    ENGINE_ENTRY("gco2D_SetGenericTarget");
    return set_generic(Engine->target, Addresses, AddressNum, Strides, StrideNum, Tiling, Format,
                       Rotation, SurfaceWidth, SurfaceHeight);
}

// A null rectangle removes the clip, and drawing is then bounded by the target alone. The
// rectangle is copied, so the caller need not keep it.
gceSTATUS gco2D_SetClipping(gco2D Engine, gcsRECT_PTR Rect)
{
    ENGINE_ENTRY("gco2D_SetClipping");
    Engine->clipSet = Rect != nullptr;
    if (Rect)
        Engine->clip = *Rect;
    return gcvSTATUS_OK;
}

gceSTATUS gco2D_SetSource(gco2D Engine, gcsRECT_PTR SrcRect)
{
    ENGINE_ENTRY("gco2D_SetSource");
    if (!SrcRect)
        return gcvSTATUS_INVALID_ARGUMENT;
    // Stored as given, with no check against the source surface, so it may be set before or after
    // the surface itself.
    Engine->source.rect = *SrcRect;
    return gcvSTATUS_OK;
}

gceSTATUS gco2D_SetColorSource(gco2D Engine, gctUINT32 Address, gctUINT32 Stride,
                               gceSURF_FORMAT Format, gceSURF_ROTATION Rotation,
                               gctUINT32 SurfaceWidth, gctBOOL CoordRelative,
                               gceSURF_TRANSPARENCY Transparency, gctUINT32 TransparencyColor)
{
    ENGINE_ENTRY("gco2D_SetColorSource");
    // Passes height 0, to be resolved from the allocation later.
    gceSTATUS s = set_source(Engine, Address, Stride, Format, Rotation, SurfaceWidth, 0, CoordRelative);
    // Transparency changes only once the source has been accepted, so a failed call alters
    // neither.
    if (s == gcvSTATUS_OK)
        legacy_transparency(Engine, Transparency, TransparencyColor);
    return s;
}

gceSTATUS gco2D_SetColorSourceEx(gco2D Engine, gctUINT32 Address, gctUINT32 Stride,
                                 gceSURF_FORMAT Format, gceSURF_ROTATION Rotation,
                                 gctUINT32 SurfaceWidth, gctUINT32 SurfaceHeight,
                                 gctBOOL CoordRelative, gceSURF_TRANSPARENCY Transparency,
                                 gctUINT32 TransparencyColor)
{
    ENGINE_ENTRY("gco2D_SetColorSourceEx");
    gceSTATUS s = set_source(Engine, Address, Stride, Format, Rotation, SurfaceWidth,
                             SurfaceHeight, CoordRelative);
    if (s == gcvSTATUS_OK)
        legacy_transparency(Engine, Transparency, TransparencyColor);
    return s;
}

gceSTATUS gco2D_SetColorSourceAdvanced(gco2D Engine, gctUINT32 Address, gctUINT32 Stride,
                                       gceSURF_FORMAT Format, gceSURF_ROTATION Rotation,
                                       gctUINT32 SurfaceWidth, gctUINT32 SurfaceHeight,
                                       gctBOOL CoordRelative)
{
    ENGINE_ENTRY("gco2D_SetColorSourceAdvanced");
    // Unlike the two calls above, this leaves the transparency modes and key as they are; the
    // advanced setters control them.
    return set_source(Engine, Address, Stride, Format, Rotation, SurfaceWidth, SurfaceHeight,
                      CoordRelative);
}

gceSTATUS gco2D_SetGenericSource(gco2D Engine, gctUINT32_PTR_CONST Addresses,
                                 gctUINT32 AddressNum, gctUINT32_PTR_CONST Strides,
                                 gctUINT32 StrideNum, gceTILING Tiling, gceSURF_FORMAT Format,
                                 gceSURF_ROTATION Rotation, gctUINT32 SurfaceWidth,
                                 gctUINT32 SurfaceHeight)
{
    ENGINE_ENTRY("gco2D_SetGenericSource");
    // Building in a local keeps the live source whole until the new one is known to be good.
    Binding b;
    gceSTATUS s = set_generic(b, Addresses, AddressNum, Strides, StrideNum, Tiling, Format,
                              Rotation, SurfaceWidth, SurfaceHeight);
    if (s != gcvSTATUS_OK)
        return s;
    Engine->source.bind = b;
    // engine_operation reads the source format from this field, not from the binding, so both have
    // to be kept in step.
    Engine->source.format = Format;
    Engine->source.coordRelative = false;
    Engine->source.masked = false;
    return gcvSTATUS_OK;
}

gceSTATUS gco2D_SetMaskedSourceEx(gco2D Engine, gctUINT32 Address, gctUINT32 Stride,
                                  gceSURF_FORMAT Format, gctBOOL CoordRelative,
                                  gceSURF_MONOPACK MaskPack, gceSURF_ROTATION Rotation,
                                  gctUINT32 SurfaceWidth, gctUINT32 SurfaceHeight)
{
    ENGINE_ENTRY("gco2D_SetMaskedSourceEx");
    // The pack mode is checked first because set_source commits its changes; a later rejection
    // would leave a half-changed source.
    if (MaskPack < gcvSURF_PACKED8 || MaskPack > gcvSURF_UNPACKED)
        return gcvSTATUS_INVALID_ARGUMENT;
    gceSTATUS s = set_source(Engine, Address, Stride, Format, Rotation, SurfaceWidth,
                             SurfaceHeight, CoordRelative);
    if (s == gcvSTATUS_OK) {
        // Has to follow set_source, which clears the flag. The transparency mode is not changed
        // here.
        Engine->source.masked = true;
        Engine->source.maskPack = MaskPack;
    }
    return s;
}

// Any 8-bit code is a valid ROP3, so there is nothing to reject.
gceSTATUS gco2D_SetROP(gco2D Engine, gctUINT8 FgRop, gctUINT8 BgRop)
{
    ENGINE_ENTRY("gco2D_SetROP");
    Engine->fgRop = FgRop;
    Engine->bgRop = BgRop;
    return gcvSTATUS_OK;
}

gceSTATUS gco2D_SetBitBlitMirror(gco2D Engine, gctBOOL HorizontalMirror, gctBOOL VerticalMirror)
{
    ENGINE_ENTRY("gco2D_SetBitBlitMirror");
    Engine->mirrorX = HorizontalMirror != gcvFALSE;
    Engine->mirrorY = VerticalMirror != gcvFALSE;
    return gcvSTATUS_OK;
}

gceSTATUS gco2D_SetTransparencyAdvancedEx(gco2D Engine, gce2D_TRANSPARENCY SrcTransparency,
                                          gce2D_TRANSPARENCY DstTransparency,
                                          gce2D_TRANSPARENCY PatTransparency,
                                          gctBOOL EnableDFBColorKeyMode)
{
    ENGINE_ENTRY("gco2D_SetTransparencyAdvancedEx");
    // The flag chooses which bits key_bits compares: with it on, alpha is left out of key
    // matching.
    return set_transparency(Engine, SrcTransparency, DstTransparency, PatTransparency,
                            EnableDFBColorKeyMode != gcvFALSE);
}

gceSTATUS gco2D_SetTransparencyAdvanced(gco2D Engine, gce2D_TRANSPARENCY SrcTransparency,
                                        gce2D_TRANSPARENCY DstTransparency,
                                        gce2D_TRANSPARENCY PatTransparency)
{
    ENGINE_ENTRY("gco2D_SetTransparencyAdvanced");
    // Passing false also switches off a DFB key mode left on by an earlier call of the Ex variant.
    return set_transparency(Engine, SrcTransparency, DstTransparency, PatTransparency, false);
}

gceSTATUS gco2D_SetSourceColorKeyAdvanced(gco2D Engine, gctUINT32 ColorKey)
{
    ENGINE_ENTRY("gco2D_SetSourceColorKeyAdvanced");
    Engine->keys.srcKey = ColorKey;
    // Clears the mark a legacy source match may have left, so this key is read as ARGB and not as
    // a pixel of the source format.
    Engine->keys.srcKeyRaw = false;
    return gcvSTATUS_OK;
}

gceSTATUS gco2D_SetTargetColorKeyAdvanced(gco2D Engine, gctUINT32 ColorKey)
{
    ENGINE_ENTRY("gco2D_SetTargetColorKeyAdvanced");
    // A single key is held as a range whose two ends are equal, so matching needs only the range
    // form.
    Engine->keys.dstLow = Engine->keys.dstHigh = ColorKey;
    return gcvSTATUS_OK;
}

gceSTATUS gco2D_SetTargetColorKeyRangeAdvanced(gco2D Engine, gctUINT32 ColorKeyLow,
                                               gctUINT32 ColorKeyHigh)
{
    ENGINE_ENTRY("gco2D_SetTargetColorKeyRangeAdvanced");
    // Every channel of the low key must be at most that of the high key.
    for (int shift = 0; shift < 32; shift += 8)
        if (((ColorKeyLow >> shift) & 0xFF) > ((ColorKeyHigh >> shift) & 0xFF))
            return gcvSTATUS_INVALID_ARGUMENT;
    Engine->keys.dstLow = ColorKeyLow;
    Engine->keys.dstHigh = ColorKeyHigh;
    return gcvSTATUS_OK;
}

// Replaces all six modes together or none of them. The global colours and the multiply modes
// belong to other setters and are kept.
gceSTATUS gco2D_EnableAlphaBlendAdvanced(gco2D Engine, gceSURF_PIXEL_ALPHA_MODE SrcAlphaMode,
                                         gceSURF_PIXEL_ALPHA_MODE DstAlphaMode,
                                         gceSURF_GLOBAL_ALPHA_MODE SrcGlobalAlphaMode,
                                         gceSURF_GLOBAL_ALPHA_MODE DstGlobalAlphaMode,
                                         gceSURF_BLEND_FACTOR_MODE SrcFactorMode,
                                         gceSURF_BLEND_FACTOR_MODE DstFactorMode)
{
    ENGINE_ENTRY("gco2D_EnableAlphaBlendAdvanced");
    auto alpha = [](gceSURF_PIXEL_ALPHA_MODE m) { return m == gcvSURF_PIXEL_ALPHA_STRAIGHT || m == gcvSURF_PIXEL_ALPHA_INVERSED; };
    // The range tests here and in the next lambda rely on the enumerators being consecutive
    // between the two named ends.
    auto global = [](gceSURF_GLOBAL_ALPHA_MODE m) { return m >= gcvSURF_GLOBAL_ALPHA_OFF && m <= gcvSURF_GLOBAL_ALPHA_SCALE; };
    auto factor = [](gceSURF_BLEND_FACTOR_MODE m) { return m >= gcvSURF_BLEND_ZERO && m <= gcvSURF_BLEND_SRC_ALPHA_SATURATED_CROSS; };
    if (!alpha(SrcAlphaMode) || !alpha(DstAlphaMode) || !global(SrcGlobalAlphaMode) ||
        !global(DstGlobalAlphaMode) || !factor(SrcFactorMode) || !factor(DstFactorMode))
        return gcvSTATUS_INVALID_ARGUMENT;
    Blend &b = Engine->blend;
    b.enabled = true;
    b.srcAlpha = SrcAlphaMode;
    b.dstAlpha = DstAlphaMode;
    b.srcGlobal = SrcGlobalAlphaMode;
    b.dstGlobal = DstGlobalAlphaMode;
    b.srcFactor = SrcFactorMode;
    b.dstFactor = DstFactorMode;
    return gcvSTATUS_OK;
}

gceSTATUS gco2D_DisableAlphaBlend(gco2D Engine)
{
    ENGINE_ENTRY("gco2D_DisableAlphaBlend");
    // Only the switch is cleared. Blend::any() stays true while a multiply mode is on, so
    // pre-multiplication does not end with blending.
    Engine->blend.enabled = false;
    return gcvSTATUS_OK;
}

gceSTATUS gco2D_SetSourceGlobalColorAdvanced(gco2D Engine, gctUINT32 Color32)
{
    ENGINE_ENTRY("gco2D_SetSourceGlobalColorAdvanced");
    // Stored whether or not blending or a global alpha mode is on, so it can be set ahead of them.
    Engine->blend.srcGlobalColor = Color32;
    return gcvSTATUS_OK;
}

gceSTATUS gco2D_SetTargetGlobalColorAdvanced(gco2D Engine, gctUINT32 Color32)
{
    ENGINE_ENTRY("gco2D_SetTargetGlobalColorAdvanced");
    Engine->blend.dstGlobalColor = Color32;
    return gcvSTATUS_OK;
}

// These modes are independent of the blend switch: any one of them being on makes Blend::any()
// true by itself. All four are checked before the first is stored.
gceSTATUS gco2D_SetPixelMultiplyModeAdvanced(gco2D Engine,
                                             gce2D_PIXEL_COLOR_MULTIPLY_MODE SrcPremultiplySrcAlpha,
                                             gce2D_PIXEL_COLOR_MULTIPLY_MODE DstPremultiplyDstAlpha,
                                             gce2D_GLOBAL_COLOR_MULTIPLY_MODE SrcPremultiplyGlobalMode,
                                             gce2D_PIXEL_COLOR_MULTIPLY_MODE DstDemultiplyDstAlpha)
{
    ENGINE_ENTRY("gco2D_SetPixelMultiplyModeAdvanced");
    auto pixel = [](gce2D_PIXEL_COLOR_MULTIPLY_MODE m) { return m == gcv2D_COLOR_MULTIPLY_DISABLE || m == gcv2D_COLOR_MULTIPLY_ENABLE; };
    if (!pixel(SrcPremultiplySrcAlpha) || !pixel(DstPremultiplyDstAlpha) ||
        !pixel(DstDemultiplyDstAlpha) || SrcPremultiplyGlobalMode < gcv2D_GLOBAL_COLOR_MULTIPLY_DISABLE ||
        SrcPremultiplyGlobalMode > gcv2D_GLOBAL_COLOR_MULTIPLY_COLOR)
        return gcvSTATUS_INVALID_ARGUMENT;
    Blend &b = Engine->blend;
    b.srcPremul = SrcPremultiplySrcAlpha;
    b.dstPremul = DstPremultiplyDstAlpha;
    b.srcGlobalPremul = SrcPremultiplyGlobalMode;
    b.dstDemul = DstDemultiplyDstAlpha;
    return gcvSTATUS_OK;
}

gceSTATUS gco2D_Flush(gco2D Engine)
{
    ENGINE_ENTRY("gco2D_Flush");
    // Only the entry checks run; no engine state changes.
    return gcvSTATUS_OK;
}

} // extern "C"
