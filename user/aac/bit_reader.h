// MSB-first bit reader over the program's input buffer.
#pragma once

#include <cstddef>
#include <cstdint>

class BitReader {
public:
    BitReader(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    // Starts reading at a byte offset and clears the consumed-bit count. Reads may run on past
    // the current window into the following input bytes; past the end of the input they
    // return zero bits and set overrun().
    void reset(size_t offset);
    // n <= 24
    uint32_t read(int n);
    void skip(int n);
    void align();

    uint64_t consumed_bits() const { return consumed_; }
    bool overrun() const { return overrun_; }

private:
    const uint8_t *data_;
    size_t size_;
    size_t next_ = 0;
    uint32_t cache_ = 0;  // left-aligned
    int cached_ = 0;
    uint64_t consumed_ = 0;
    bool overrun_ = false;
};
