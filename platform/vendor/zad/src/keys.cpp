// Colour keys: a key is compared with a pixel after both went through the surface's format,
// so a key set in A8R8G8B8 matches what a 16-bit surface can actually hold.
#include "engine.h"

namespace zad {

uint32_t key_through_format(const FormatInfo &f, uint32_t argb)
{
    if (f.kind == Kind::Rgb || f.kind == Kind::Alpha8)
        return decode_rgb(f, encode_rgb(f, argb));
    return argb;
}

bool key_in_range(uint32_t pixel, uint32_t low, uint32_t high, uint32_t bits)
{
    for (int shift = 0; shift < 32; shift += 8) {
        if (!((bits >> shift) & 0xFF))
            continue;
        uint32_t p = (pixel >> shift) & 0xFF, l = (low >> shift) & 0xFF, h = (high >> shift) & 0xFF;
        if (p < l || p > h)
            return false;
    }
    return true;
}

} // namespace zad
