#pragma once
// Board memory: the DRAM and other RAM (the on-chip RAM) on the bus, backed by host memory,
// and the way models reach it by bus address (DMA).
#include <hw/bus.h>

#include <cstddef>
#include <cstdint>

namespace vboard::hw {

// RAM of `size` bytes on the bus, backed by one host mapping (zero-filled, committed as it
// is touched). The storage is a memory file, so map_alias() can show the same bytes at a
// second host address (a static mapping of the on-chip RAM at the SoC code's address).
class ram : public device {
public:
	ram(const char *name, uint32_t base, uint32_t size);
	~ram() override;

	uint32_t read(uint32_t offset, unsigned width) override;
	void write(uint32_t offset, uint32_t value, unsigned width) override;
	uint8_t *host(uint32_t offset, uint32_t len) override;

	uint32_t base() const { return base_; }
	uint32_t size() const { return size_; }
	uint8_t *data() const { return data_; }
	// Maps [offset, offset + len) of this RAM at host address at (page-aligned, fixed,
	// replacing what is there). False when the host refuses.
	bool map_alias(void *at, uint32_t offset, uint32_t len);

private:
	uint32_t base_, size_;
	int fd_ = -1;
	uint8_t *data_ = nullptr;
};

// Creates RAM at [base, base + size) and attaches it; nullptr (logged) when it cannot.
// The RAM lives as long as the process.
ram *add_ram(const char *name, uint32_t base, uint32_t size);
// The RAM that covers [bus, bus + len) whole, or nullptr.
ram *find_ram(uint32_t bus, uint32_t len = 1);
// The RAM whose host storage holds [p, p + len) whole, or nullptr.
ram *find_ram_host(const void *p, size_t len = 1);

// The SoC's DRAM starts at this bus address.
constexpr uint32_t dram_base = 0x10000000;
// The DRAM's size is what the DT memory node says, capped. The cap (default 256 MiB,
// TESSA_DRAM_MB in the environment to change it) exists because the process is 32-bit:
// a board's 1-2 GiB would not fit beside the libraries and the sanitizers' shadow memory,
// and the drivers' buffers need far less. Call before the DRAM is first used; later calls
// are ignored (logged).
void set_dram_size(uint32_t dt_bytes);
// The DRAM, created at its first use (with the cap as its size if nobody set one).
ram &dram();

// DMA by bus address, for models. They work on any RAM on the bus (DRAM, on-chip RAM) and
// fail cleanly outside it: logged, -EFAULT, nothing copied.
int dma_read(uint32_t bus, void *buf, size_t len);
int dma_write(uint32_t bus, const void *buf, size_t len);
// Host pointer of [bus, bus + len) when it lies in RAM, else nullptr (logged).
void *dma_ptr(uint32_t bus, size_t len);

} // namespace vboard::hw
