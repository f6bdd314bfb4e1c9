// ROP3 and the pattern. A ROP code is a truth table: bit (P<<2 | S<<1 | D) of the code is
// the result for those operand bits, applied to every bit of the A8R8G8B8 words.
#include "engine.h"

namespace zad {

uint32_t rop3(uint8_t rop, uint32_t p, uint32_t s, uint32_t d)
{
    uint32_t out = 0;
    for (int i = 0; i < 8; ++i)
        if (rop & (1u << i))
            out |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return out;
}

void pattern_row(const Pattern &p, int x, int y, int n, uint32_t *color, uint8_t *maskBit,
                 uint8_t *monoBit)
{
    unsigned r = unsigned(y - int(p.originY)) & 7;
    unsigned first = unsigned(x - int(p.originX)) & 7;
    if (color) {
        // One period of the row, then whole periods.
        const uint32_t *row = &p.color[r * 8];
        for (int i = 0; i < n && i < 8; ++i)
            color[i] = row[(first + unsigned(i)) & 7];
        for (int i = 8; i < n; ++i)
            color[i] = color[i - 8];
    }
    auto bits = [&](uint64_t word, uint8_t *out, bool zeroIsAll) {
        unsigned byte = unsigned(word >> (8 * r)) & 0xFF;
        for (int i = 0; i < n; ++i)
            out[i] = zeroIsAll && word == 0 ? 1 : (byte >> (7 - ((first + unsigned(i)) & 7))) & 1;
    };
    if (maskBit)
        bits(p.mask, maskBit, true);
    if (monoBit)
        bits(p.mono, monoBit, false);
}

void rop_row(uint8_t rop, const uint32_t *p, const uint32_t *s, const uint32_t *d, int n,
             uint32_t *__restrict out)
{
    // The codes the suite uses most, as plain loops the compiler vectorises.
    switch (rop) {
    case 0x00: for (int i = 0; i < n; ++i) out[i] = 0; return;
    case 0xFF: for (int i = 0; i < n; ++i) out[i] = ~0u; return;
    case 0xCC: for (int i = 0; i < n; ++i) out[i] = s[i]; return;
    case 0x33: for (int i = 0; i < n; ++i) out[i] = ~s[i]; return;
    case 0xF0: for (int i = 0; i < n; ++i) out[i] = p[i]; return;
    case 0x0F: for (int i = 0; i < n; ++i) out[i] = ~p[i]; return;
    case 0xAA: for (int i = 0; i < n; ++i) out[i] = d[i]; return;
    case 0x55: for (int i = 0; i < n; ++i) out[i] = ~d[i]; return;
    case 0x66: for (int i = 0; i < n; ++i) out[i] = s[i] ^ d[i]; return;
    case 0x88: for (int i = 0; i < n; ++i) out[i] = s[i] & d[i]; return;
    case 0xEE: for (int i = 0; i < n; ++i) out[i] = s[i] | d[i]; return;
    case 0x5A: for (int i = 0; i < n; ++i) out[i] = p[i] ^ d[i]; return;
    case 0xA0: for (int i = 0; i < n; ++i) out[i] = p[i] & d[i]; return;
    case 0xFA: for (int i = 0; i < n; ++i) out[i] = p[i] | d[i]; return;
    default: break;
    }
    // Sum of the code's minterms, one pass over the row each.
    for (int i = 0; i < n; ++i)
        out[i] = 0;
    static const uint32_t zeros[1] = {0};
    const uint32_t *ops[3] = {p ? p : zeros, s ? s : zeros, d ? d : zeros};
    int step[3] = {p ? 1 : 0, s ? 1 : 0, d ? 1 : 0};
    for (unsigned m = 0; m < 8; ++m) {
        if (!(rop & (1u << m)))
            continue;
        uint32_t xp = (m & 4) ? 0 : ~0u, xs = (m & 2) ? 0 : ~0u, xd = (m & 1) ? 0 : ~0u;
        if (step[0] && step[1] && step[2]) {
            for (int i = 0; i < n; ++i)
                out[i] |= (ops[0][i] ^ xp) & (ops[1][i] ^ xs) & (ops[2][i] ^ xd);
        } else {
            for (int i = 0; i < n; ++i)
                out[i] |= (ops[0][i * step[0]] ^ xp) & (ops[1][i * step[1]] ^ xs) &
                          (ops[2][i * step[2]] ^ xd);
        }
    }
}

} // namespace zad
