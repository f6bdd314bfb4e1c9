// Pre-multiplication and blending, on 8-bit channels with exact rounding (x / 255 rounded).
#include "engine.h"

#include <algorithm>

namespace zad {
namespace {

inline uint32_t div255(uint32_t v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }
inline uint32_t ch(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

// Scales the three colour channels by a and leaves the alpha byte alone, so the caller can pass
// the pixel's own alpha or a global one.
uint32_t multiply_rgb(uint32_t c, uint32_t a)
{
    return (c & 0xFF000000u) | div255(ch(c, 16) * a) << 16 | div255(ch(c, 8) * a) << 8 |
           div255(ch(c, 0) * a);
}

// Factor of one channel (shift) for one side. own/other: the effective alphas of this side and
// of the other; ownC/otherC: the colours.
uint32_t factor(gceSURF_BLEND_FACTOR_MODE m, uint32_t own, uint32_t other, uint32_t otherC, int shift)
{
    // The plain alpha modes read the other side's alpha, the NO_CROSS ones this side's own. With
    // INVERSED as the destination factor and a source alpha of 128, a destination channel of 200
    // is weighted by 127 and contributes 100.
    switch (m) {
    case gcvSURF_BLEND_ZERO: return 0;
    case gcvSURF_BLEND_ONE: return 255;
    case gcvSURF_BLEND_STRAIGHT: return other;
    case gcvSURF_BLEND_INVERSED: return 255 - other;
    case gcvSURF_BLEND_COLOR:
    case gcvSURF_BLEND_COLOR_NO_CROSS: return shift == 24 ? other : ch(otherC, shift);
    case gcvSURF_BLEND_COLOR_INVERSED:
    case gcvSURF_BLEND_COLOR_INVERSED_NO_CROSS: return 255 - (shift == 24 ? other : ch(otherC, shift));
    case gcvSURF_BLEND_SRC_ALPHA_SATURATED:
    case gcvSURF_BLEND_SRC_ALPHA_SATURATED_CROSS: return std::min(own, 255 - other);
    case gcvSURF_BLEND_STRAIGHT_NO_CROSS: return own;
    case gcvSURF_BLEND_INVERSED_NO_CROSS: return 255 - own;
    }
    // A mode not listed above weighs its side with zero.
    return 0;
}

uint32_t effective_alpha(uint32_t a, gceSURF_PIXEL_ALPHA_MODE m, gceSURF_GLOBAL_ALPHA_MODE g,
                         uint32_t global)
{
    // Inversion comes before the global step, so it shows in SCALE but is lost in ON, which
    // replaces the pixel's alpha. Alpha 64 inverted is 191, and scaled by a global alpha of 128 it
    // becomes 96.
    if (m == gcvSURF_PIXEL_ALPHA_INVERSED)
        a = 255 - a;
    uint32_t ga = global >> 24;
    if (g == gcvSURF_GLOBAL_ALPHA_ON)
        return ga;
    if (g == gcvSURF_GLOBAL_ALPHA_SCALE)
        return div255(a * ga);
    return a;
}

} // namespace

void blend_row(const Blend &b, const uint32_t *s, const uint32_t *d, int n, uint32_t *out)
{
    // Each pixel is read in full before its result is stored, so out may be the same array as s or
    // d.
    for (int i = 0; i < n; ++i) {
        uint32_t S = s[i], D = d[i];
        if (b.srcPremul)
            S = multiply_rgb(S, S >> 24);
        if (b.srcGlobalPremul == gcv2D_GLOBAL_COLOR_MULTIPLY_ALPHA) {
            S = multiply_rgb(S, b.srcGlobalColor >> 24);
        } else if (b.srcGlobalPremul == gcv2D_GLOBAL_COLOR_MULTIPLY_COLOR) {
            uint32_t g = b.srcGlobalColor;
            S = div255(ch(S, 24) * ch(g, 24)) << 24 | div255(ch(S, 16) * ch(g, 16)) << 16 |
                div255(ch(S, 8) * ch(g, 8)) << 8 | div255(ch(S, 0) * ch(g, 0));
        }
        if (b.dstPremul)
            D = multiply_rgb(D, D >> 24);
        // With blending off the result is the source as pre-multiplied above, and the demultiply
        // step below still applies to it.
        uint32_t R = S;
        if (b.enabled) {
            uint32_t sa = effective_alpha(S >> 24, b.srcAlpha, b.srcGlobal, b.srcGlobalColor);
            uint32_t da = effective_alpha(D >> 24, b.dstAlpha, b.dstGlobal, b.dstGlobalColor);
            R = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                // The alpha channel blends the effective alphas, so a global or inverted alpha
                // reaches the stored result; the colour channels are not scaled by it here.
                uint32_t sc = shift == 24 ? sa : ch(S, shift), dc = shift == 24 ? da : ch(D, shift);
                uint32_t fs = factor(b.srcFactor, sa, da, D, shift);
                uint32_t fd = factor(b.dstFactor, da, sa, S, shift);
                // Both factors can be 255, so the sum can reach 510 and must be clamped before it
                // is shifted, or it would spill into the next channel.
                R |= std::min<uint32_t>(255, div255(sc * fs + dc * fd)) << shift;
            }
        }
        if (b.dstDemul) {
            uint32_t a = R >> 24;
            // Alpha 0 gives black instead of a division by zero. A colour larger than its alpha
            // would exceed 255, hence the clamp; colour 64 under alpha 128 gives back 128.
            auto un = [a](uint32_t c) { return a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0; };
            R = (R & 0xFF000000u) | un(ch(R, 16)) << 16 | un(ch(R, 8)) << 8 | un(ch(R, 0));
        }
        out[i] = R;
    }
}

} // namespace zad
