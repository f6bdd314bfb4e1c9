// Brushes: 8x8 patterns kept as given until they are flushed or loaded into the engine in a
// format, where colours that are pixel values of that format become A8R8G8B8.
#include "engine.h"

#include <cstring>

namespace zad {
namespace {

constexpr uint32_t kBrushMagic = 0x48535242; // "BRSH"

// Tells which formats have colours that decode_rgb is applied to. It accepts null, so the result
// of a format_info lookup can be passed straight in.
bool rgb_like(const FormatInfo *f) { return f && (f->kind == Kind::Rgb || f->kind == Kind::Alpha8); }

// Stores the colours undecoded, along with what brush_resolve needs to interpret them later. The
// ledger entry made here is removed in gcoBRUSH_Destroy.
gcoBRUSH make_brush(const Pattern &p, bool convert, gceSURF_FORMAT colorFormat)
{
    auto *b = new _gcoBRUSH{};
    b->magic = kBrushMagic;
    b->pattern = p;
    b->convert = convert;
    b->colorFormat = colorFormat;
    b->ledgerId = ledger_add("brush", sizeof(_gcoBRUSH));
    return b;
}

Pattern mono_pattern(uint32_t fg, uint32_t bg, uint64_t bits, uint64_t mask, uint32_t ox, uint32_t oy)
{
    Pattern p;
    // Each byte of bits is a row, the lowest byte on top, with the leftmost pixel in the byte's
    // top bit. So 0x80 sets only the top left pixel to fg, and bit 15 is the first pixel of the
    // second row.
    for (unsigned r = 0; r < 8; ++r)
        for (unsigned c = 0; c < 8; ++c)
            p.color[r * 8 + c] = ((bits >> (8 * r + 7 - c)) & 1) ? fg : bg;
    p.mono = bits;
    p.isMono = true;
    p.mask = mask;
    p.originX = ox;
    p.originY = oy;
    return p;
}

} // namespace

// The magic is set by make_brush and cleared on destruction; null fails too.
bool brush_ok(gcoBRUSH b) { return b && b->magic == kBrushMagic; }

Pattern brush_resolve(const _gcoBRUSH &b, gceSURF_FORMAT format)
{
    // Works on a copy, so the same brush can be flushed again for another format.
    Pattern p = b.pattern;
    const FormatInfo *f = nullptr;
    // A brush with its own colour format is decoded from that, whatever the target. Otherwise the
    // colours are pixel values of the target format, unless convert says they are A8R8G8B8
    // already, in which case f stays null and they pass unchanged.
    if (b.colorFormat != gcvSURF_UNKNOWN)
        f = format_info(b.colorFormat);
    else if (!b.convert)
        f = format_info(format);
    // Colours for a format that is not RGB or A8 are kept as they are.
    if (rgb_like(f))
        for (uint32_t &c : p.color)
            c = decode_rgb(*f, c);
    p.set = true;
    return p;
}

} // namespace zad

using namespace zad;

extern "C" {

gceSTATUS gco2D_ConstructSingleColorBrush(gco2D Engine, gctBOOL ColorConvert, gctUINT32 Color,
                                          gctUINT64 Mask, gcoBRUSH *Brush)
{
    if (gceSTATUS s = gate("gco2D_ConstructSingleColorBrush"))
        return s;
    if (!engine_ok(Engine))
        return gcvSTATUS_INVALID_OBJECT;
    if (!Brush)
        return gcvSTATUS_INVALID_ARGUMENT;
    Pattern p;
    // All 64 cells are equal, so no origin is taken.
    p.color.fill(Color);
    p.mask = Mask;
    *Brush = make_brush(p, ColorConvert != gcvFALSE, gcvSURF_UNKNOWN);
    return gcvSTATUS_OK;
}

gceSTATUS gco2D_ConstructMonochromeBrush(gco2D Engine, gctUINT32 OriginX, gctUINT32 OriginY,
                                         gctBOOL ColorConvert, gctUINT32 FgColor,
                                         gctUINT32 BgColor, gctUINT64 Bits, gctUINT64 Mask,
                                         gcoBRUSH *Brush)
{
    if (gceSTATUS s = gate("gco2D_ConstructMonochromeBrush"))
        return s;
    if (!engine_ok(Engine))
        return gcvSTATUS_INVALID_OBJECT;
    // The origin is a cell of the 8x8 pattern; being unsigned, it only needs the upper bound.
    if (!Brush || OriginX > 7 || OriginY > 7)
        return gcvSTATUS_INVALID_ARGUMENT;
    *Brush = make_brush(mono_pattern(FgColor, BgColor, Bits, Mask, OriginX, OriginY),
                        ColorConvert != gcvFALSE, gcvSURF_UNKNOWN);
    return gcvSTATUS_OK;
}

gceSTATUS gco2D_ConstructColorBrush(gco2D Engine, gctUINT32 OriginX, gctUINT32 OriginY,
                                    gctPOINTER Address, gceSURF_FORMAT ColorFormat,
                                    gctUINT64 Mask, gcoBRUSH *Brush)
{
    if (gceSTATUS s = gate("gco2D_ConstructColorBrush"))
        return s;
    if (!engine_ok(Engine))
        return gcvSTATUS_INVALID_OBJECT;
    if (!Brush || !Address || OriginX > 7 || OriginY > 7)
        return gcvSTATUS_INVALID_ARGUMENT;
    const FormatInfo *f = format_info(ColorFormat);
    // Rejected here because brush_resolve would leave such colours undecoded.
    if (!rgb_like(f))
        return gcvSTATUS_NOT_SUPPORTED;
    Pattern p;
    const auto *bytes = static_cast<const uint8_t *>(Address);
    // The caller's pixels are 64 values in a row with no padding between pattern rows, so a 16 bpp
    // pattern takes 128 bytes.
    unsigned size = f->bpp / 8;
    for (unsigned i = 0; i < 64; ++i) {
        uint32_t v = 0;
        // Copying bytewise lets Address be unaligned, and the zeroed v keeps the upper bytes clear
        // for formats under 32 bpp.
        std::memcpy(&v, bytes + i * size, size); // little-endian pixel words
        p.color[i] = v;
    }
    p.mask = Mask;
    p.originX = OriginX;
    p.originY = OriginY;
    *Brush = make_brush(p, false, ColorFormat);
    return gcvSTATUS_OK;
}

gceSTATUS gco2D_FlushBrush(gco2D Engine, gcoBRUSH Brush, gceSURF_FORMAT Format)
{
    if (gceSTATUS s = gate("gco2D_FlushBrush"))
        return s;
    if (!engine_ok(Engine) || !brush_ok(Brush))
        return gcvSTATUS_INVALID_OBJECT;
    // Checked before the engine is touched, so a failed flush leaves the previous pattern loaded.
    if (!format_info(Format))
        return gcvSTATUS_NOT_SUPPORTED;
    Engine->pattern = brush_resolve(*Brush, Format);
    return gcvSTATUS_OK;
}

gceSTATUS gco2D_LoadSolidBrush(gco2D Engine, gceSURF_FORMAT Format, gctBOOL ColorConvert,
                               gctUINT32 Color, gctUINT64 Mask)
{
    if (gceSTATUS s = gate("gco2D_LoadSolidBrush"))
        return s;
    if (!engine_ok(Engine))
        return gcvSTATUS_INVALID_OBJECT;
    if (!format_info(Format))
        return gcvSTATUS_NOT_SUPPORTED;
    // A temporary brush, only there to share the colour rules of brush_resolve. It never leaves
    // this function, so it needs no magic and no ledger entry.
    _gcoBRUSH b{};
    b.pattern.color.fill(Color);
    b.pattern.mask = Mask;
    b.convert = ColorConvert != gcvFALSE;
    b.colorFormat = gcvSURF_UNKNOWN;
    Engine->pattern = brush_resolve(b, Format);
    return gcvSTATUS_OK;
}

gceSTATUS gcoBRUSH_Destroy(gcoBRUSH Brush)
{
    // Unlike in the other calls, a failing status does not return early: the brush is still freed
    // and the status is reported at the end. After a valid handle was passed, the caller must not
    // use it again, whatever the result.
    gceSTATUS s = gate_release("gcoBRUSH_Destroy");
    if (!brush_ok(Brush))
        return gcvSTATUS_INVALID_OBJECT;
    ledger_remove(Brush->ledgerId);
    Brush->magic = 0;
    delete Brush;
    return s;
}

} // extern "C"
