// YUV <-> RGB conversion in fixed point (8 fractional bits), video range.
#include <zad/zad_internal.h>

#include <algorithm>
#include <cstring>

namespace zad {
namespace {

// Offsets fold in the removal of 16 from Y and 128 from U and V.
constexpr int32_t k601[12] = {298, 0, 409, 298, -100, -208, 298, 516, 0, -57120, 34656, -70816};
constexpr int32_t k709[12] = {298, 0, 461, 298, -55, -137, 298, 543, 0, -63776, 19808, -74272};

int clamp8(int v) { return std::clamp(v, 0, 255); }

} // namespace

// The user matrix is taken only in the two user-defined modes and only when the pointer is
// non-null; every other case except 709 falls back to the 601 table. All twelve values are copied,
// three rows of three coefficients and then three offsets.
Csc csc_for(gce2D_YUV_COLOR_MODE mode, const int32_t *user)
{
    Csc c{};
    c.mode = mode;
    const int32_t *m = k601;
    if (mode == gcv2D_YUV_709)
        m = k709;
    else if ((mode == gcv2D_YUV_USER_DEFINED || mode == gcv2D_YUV_USER_DEFINED_CLAMP) && user)
        m = user;
    std::memcpy(c.m, m, sizeof c.m);
    c.clampInput = mode == gcv2D_YUV_USER_DEFINED_CLAMP;
    return c;
}

// Video black in 601, y 16 with u and v 128, gives red 4768 + 52352 - 57120 + 128 = 128, which
// shifts down to 0.
uint32_t yuv_to_argb(const Csc &c, int y, int u, int v)
{
    if (c.clampInput) {
        y = std::clamp(y, 16, 235);
        u = std::clamp(u, 16, 240);
        v = std::clamp(v, 16, 240);
    }
    // The sum is 64-bit because user coefficients have no range check. Adding 128 rounds to
    // nearest before the shift drops the 8 fraction bits.
    auto row = [&](int i) {
        int64_t s = int64_t(c.m[i * 3]) * y + int64_t(c.m[i * 3 + 1]) * u +
                    int64_t(c.m[i * 3 + 2]) * v + c.m[9 + i] + 128;
        return clamp8(int(s >> 8));
    };
    return 0xFF000000u | uint32_t(row(0)) << 16 | uint32_t(row(1)) << 8 | uint32_t(row(2));
}

// Alpha is dropped, and any mode but 709 uses the 601 weights. White gives 220 * 255 + 128 =
// 56228, shifted to 219, so y is 235.
void argb_to_yuv(gce2D_YUV_COLOR_MODE mode, uint32_t argb, int &y, int &u, int &v)
{
    int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    if (mode == gcv2D_YUV_709) {
        y = ((47 * r + 157 * g + 16 * b + 128) >> 8) + 16;
        u = ((-26 * r - 87 * g + 112 * b + 128) >> 8) + 128;
        v = ((112 * r - 102 * g - 10 * b + 128) >> 8) + 128;
    } else {
        y = ((66 * r + 129 * g + 25 * b + 128) >> 8) + 16;
        u = ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128;
        v = ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128;
    }
    y = clamp8(y);
    u = clamp8(u);
    v = clamp8(v);
}

} // namespace zad
