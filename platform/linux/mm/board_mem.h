#pragma once
// The allocator of board DRAM behind dma_alloc_coherent, bounce buffers and whole pages.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace vboard::mm {

// A zeroed DRAM range of at least size bytes (page granular), aligned to align (at least a
// page), ending at or below limit. Its bus address, or nothing when DRAM is exhausted.
std::optional<uint32_t> board_alloc(size_t size, uint32_t align, uint64_t limit = ~0u);
// Frees the range starting at bus; its size when one started there, else 0.
uint32_t board_free(uint32_t bus);
// Free bytes of DRAM.
uint32_t board_available();
void *bus_to_host(uint32_t bus);

} // namespace vboard::mm
