// Drawing helpers: whole-surface fill, colour conversion, monochrome stream packing.
#include <zad/zad_internal.h>
#include <zad/zad_util.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace zad;

extern "C" {

// Fills surfaces, converts colour arrays and repacks monochrome bit streams, reporting failures as
// status codes. The fill builds one row of the colour and has the view write it at every y, so
// conversion to the surface format is left to write_row; indexed surfaces are refused. The colour
// converter encodes value by value through encode_rgb, while the packer works on bits alone and
// shares no state with the others.
gceSTATUS Zad2DCleanSurface(gcoHAL, gcoSURF Surface, gctUINT32 Color)
{
    if (gceSTATUS s = gate("Zad2DCleanSurface"))
        return s;
    View v = surface_view(Surface);
    if (!v.valid())
        return gcvSTATUS_INVALID_OBJECT;
    if (v.fmt->kind == Kind::Index8)
        return gcvSTATUS_NOT_SUPPORTED;
    std::vector<uint32_t> row(v.width, Color);
    for (uint32_t y = 0; y < v.height; ++y)
        v.write_row(0, int(y), int(v.width), row.data());
    return gcvSTATUS_OK;
}

gceSTATUS ZadColorConvertFromARGB8(gceSURF_FORMAT Format, gctUINT32 Count,
                                   const gctUINT32 *Colors, gctUINT32 *Values)
{
    const FormatInfo *f = format_info(Format);
    if (!Colors || !Values)
        return gcvSTATUS_INVALID_ARGUMENT;
    if (!f || (f->kind != Kind::Rgb && f->kind != Kind::Alpha8))
        return gcvSTATUS_NOT_SUPPORTED;
    for (gctUINT32 i = 0; i < Count; ++i)
        Values[i] = encode_rgb(*f, Colors[i]);
    return gcvSTATUS_OK;
}

gceSTATUS ZadPackStream(gctPOINTER Data, gctUINT32 Width, gctUINT32 Height,
                        gceSURF_MONOPACK Pack, gctPOINTER *Out)
{
    if (gceSTATUS s = gate("ZadPackStream"))
        return s;
    if (!Data || !Out || !Width || !Height || Width > 65536 || Height > 65536)
        return gcvSTATUS_INVALID_ARGUMENT;
    unsigned unit;
    switch (Pack) {
    case gcvSURF_PACKED8: unit = 8; break;
    case gcvSURF_PACKED16: unit = 16; break;
    case gcvSURF_PACKED32: unit = 32; break;
    case gcvSURF_UNPACKED: unit = 1; break;
    default: return gcvSTATUS_INVALID_ARGUMENT;
    }
    // Round the row up to the unit: 12 pixels take 16 bits with a unit of 8 and stay 12 with a
    // unit of 1. The sums are 64-bit because 65536 * 65536 is 2^32.
    uint64_t rowBits = (uint64_t(Width) + unit - 1) / unit * unit;
    uint64_t bytes = (rowBits * Height + 31) / 32 * 4; // whole 32-bit words
    // The caller releases this with free. It must start zeroed, since the loop sets 1 bits and
    // skips 0 bits.
    auto *out = static_cast<uint8_t *>(std::calloc(size_t(bytes), 1));
    if (!out)
        return gcvSTATUS_OUT_OF_MEMORY;
    const auto *in = static_cast<const uint8_t *>(Data);
    for (uint64_t y = 0; y < Height; ++y)
        for (uint64_t x = 0; x < Width; ++x) {
            uint64_t si = y * Width + x, di = y * rowBits + x;
            if (in[si / 8] & (0x80 >> (si % 8)))
                out[di / 8] |= uint8_t(0x80 >> (di % 8));
        }
    *Out = out;
    return gcvSTATUS_OK;
}

} // extern "C"
