#pragma once
// The simulated board's physical address map. Register-block models and RAM sit on it at
// [base, base + size); the CPU's register accessors, and anything else that plays the CPU,
// reach them through bus_read()/bus_write().
#include <cstddef>
#include <cstdint>

namespace vboard::hw {

// Anything that answers accesses on the bus. Offsets are relative to the attachment base;
// width is 1, 2 or 4 bytes and the offset is aligned to it.
class device {
public:
	explicit device(const char *name) : name_(name) {}
	device(const device &) = delete;
	device &operator=(const device &) = delete;
	// Detaches itself from the bus.
	virtual ~device();

	const char *name() const { return name_; }
	virtual uint32_t read(uint32_t offset, unsigned width) = 0;
	virtual void write(uint32_t offset, uint32_t value, unsigned width) = 0;
	// Memory (RAM) answers with its host storage so DMA and memcpy can reach it directly;
	// register blocks return nullptr.
	virtual uint8_t *host(uint32_t offset, uint32_t len) { return nullptr; }

private:
	const char *name_;
};

// Attaches dev at [base, base + size). Fails (false, logged) when the range is empty, wraps
// or overlaps a device already attached. The bus does not own dev.
bool attach(uint32_t base, uint32_t size, device &dev);
void detach(device &dev);

struct slot {
	uint32_t base = 0;
	uint32_t size = 0;
	device *dev = nullptr;
};

// The attachment covering phys, or a slot with dev == nullptr.
slot find(uint32_t phys);

// One access as the CPU makes it: recorded, traced, and logged once per address when no
// device sits there (an unhandled read returns 0).
uint32_t bus_read(uint32_t phys, unsigned width);
void bus_write(uint32_t phys, uint32_t value, unsigned width);

} // namespace vboard::hw
