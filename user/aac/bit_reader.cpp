/*
 * Serves bit reads from a 32-bit left-aligned cache filled a byte at a time; skip and align go
 * through read, so the consumed count and the overrun flag cover them too.
 */
#include "bit_reader.h"

void BitReader::reset(size_t offset)
{
    next_ = offset;
    cache_ = 0;
    cached_ = 0;
    consumed_ = 0;
    overrun_ = false;
}

uint32_t BitReader::read(int n)
{
    if (n <= 0)
        return 0;
    while (cached_ < n) {
        uint32_t byte = 0;
        if (next_ < size_)
            byte = data_[next_++];
        else
            overrun_ = true;
        // cached_ is at most 23 here, so the shift is at least 1.
        cache_ |= byte << (24 - cached_);
        cached_ += 8;
    }
    uint32_t value = cache_ >> (32 - n);
    cache_ <<= n;
    cached_ -= n;
    consumed_ += n;
    return value;
}

void BitReader::skip(int n)
{
    while (n > 0) {
        int step = n > 24 ? 24 : n;
        read(step);
        n -= step;
    }
}

void BitReader::align()
{
    int used = static_cast<int>(consumed_ % 8);
    if (used)
        read(8 - used);
}
