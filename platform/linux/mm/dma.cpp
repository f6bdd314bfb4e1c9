// The DMA API over board DRAM (see linux/dma-mapping.h for the rules).
#include <linux/kernel.h>
#include <linux/device.h>
#include <linux/dma-mapping.h>

#include <hw/memory.h>

#include "board_mem.h"

#include <mutex>
#include <unordered_map>

using namespace vboard;

namespace {

// The caller's buffer and its length; the board memory that stands in for it is identified by the
// map key, its bus address.
struct bounce {
	void *cpu;
	size_t size;
};

struct dma_state {
	std::mutex lock;
	std::unordered_map<dma_addr_t, bounce> bounces;
};

dma_state &D()
{
	static dma_state *d = new dma_state;
	return *d;
}

// Without a device (or a streaming mask), 32 bits.
u64 streaming_limit(struct device *dev)
{
	return dev && dev->dma_mask ? *dev->dma_mask : DMA_BIT_MASK(32);
}

// Rounds the size up to a power of two of pages and caps the result at 1 MiB: three pages are
// aligned to four, and a 4 MiB buffer to 1 MiB.
uint32_t order_align(size_t size)
{
	uint32_t a = PAGE_SIZE << get_order(size);
	return std::min<uint32_t>(a, SZ_1M);
}

} // namespace

__any_ptr dma_alloc_coherent(struct device *dev, size_t size, dma_addr_t *handle, gfp_t gfp)
{
	if (!size) {
		return __any_ptr{nullptr};
	}
	// The mask doubles as the highest bus address that the buffer's last byte may have.
	u64 limit = dev ? dev->coherent_dma_mask : DMA_BIT_MASK(32);
	if (!limit) {
		// As on the board: a device that never set its mask gets nothing.
		dev_warn(dev, "coherent DMA mask is unset\n");
		return __any_ptr{nullptr};
	}
	auto bus = mm::board_alloc(size, order_align(size), limit);
	if (!bus) {
		if (!(gfp & __GFP_NOWARN))
			pr_warn("dma: out of board memory for %zu bytes\n", size);
		return __any_ptr{nullptr};
	}
	*handle = *bus;
	// The pointer leads straight into DRAM, so CPU and device see the same bytes and no copying is
	// needed.
	return __any_ptr{mm::bus_to_host(*bus)};
}

void dma_free_coherent(struct device *dev, size_t size, void *cpu_addr, dma_addr_t handle)
{
	if (!cpu_addr)
		return;
	// Both checks come before the free, so a pointer and bus address that do not belong together
	// release nothing.
	if (mm::bus_to_host(handle) != cpu_addr || !hw::find_ram_host(cpu_addr)) {
		WARN(1, "dma_free_coherent: %p is not the buffer of bus address 0x%08x\n", cpu_addr, handle);
		return;
	}
	uint32_t n = mm::board_free(handle);
	WARN(n == 0, "dma_free_coherent: bus address 0x%08x was not allocated\n", handle);
	// A wrong size is only reported, as the range is already freed. Sizes are compared in whole
	// pages: with 4 KiB pages, 5000 matches an allocation of 8192.
	WARN(n && PAGE_ALIGN(size) != n, "dma_free_coherent: size %zu, allocated %u\n", size, n);
}

__any_ptr dma_alloc_writecombine(struct device *dev, size_t size, dma_addr_t *handle, gfp_t gfp)
{
	return dma_alloc_coherent(dev, size, handle, gfp);
}

void dma_free_writecombine(struct device *dev, size_t size, void *cpu_addr, dma_addr_t handle)
{
	dma_free_coherent(dev, size, cpu_addr, handle);
}

dma_addr_t dma_map_single(struct device *dev, void *ptr, size_t size, enum dma_data_direction dir)
{
	hw::dram();
	// A buffer already in board RAM is used in place and no bounce is recorded; that absence is
	// how unmap and sync know there is nothing to copy. A size of 0 is looked up as one byte.
	if (hw::ram *r = hw::find_ram_host(ptr, size ? size : 1))
		return r->base() + (dma_addr_t)(static_cast<uint8_t *>(ptr) - r->data());
	auto bus = mm::board_alloc(size, PAGE_SIZE, streaming_limit(dev));
	if (!bus) {
		pr_err("dma: no board memory to bounce %zu bytes\n", size);
		return DMA_ERROR_CODE;
	}
	// For DMA_FROM_DEVICE nothing is copied in. The bounce memory starts zeroed, so bytes the
	// device leaves unwritten come back as zeros at unmap.
	if (dir == DMA_TO_DEVICE || dir == DMA_BIDIRECTIONAL)
		memcpy(mm::bus_to_host(*bus), ptr, size);
	dma_state &d = D();
	std::lock_guard g(d.lock);
	d.bounces[*bus] = {ptr, size};
	return *bus;
}

// The caller must hold d.lock, and the result is valid only until the entry is erased. Only the
// exact address returned by the mapping is found; a wrong size warns, and callers then copy the
// recorded size.
static bounce *find_bounce(dma_state &d, dma_addr_t addr, size_t size, const char *what)
{
	auto it = d.bounces.find(addr);
	if (it == d.bounces.end())
		return nullptr;
	WARN(size != it->second.size, "%s: size %zu, mapped %zu\n", what, size, it->second.size);
	return &it->second;
}

void dma_unmap_single(struct device *dev, dma_addr_t addr, size_t size, enum dma_data_direction dir)
{
	dma_state &d = D();
	std::unique_lock g(d.lock);
	bounce *b = find_bounce(d, addr, size, "dma_unmap_single");
	if (!b)
		return; // board memory: nothing was copied
	if (dir == DMA_FROM_DEVICE || dir == DMA_BIDIRECTIONAL)
		memcpy(b->cpu, mm::bus_to_host(addr), b->size);
	// The copy above must come first, as erasing invalidates b. The entry must go before the
	// memory is freed: after that another mapping may get the same bus address, and a late erase
	// would remove its entry.
	d.bounces.erase(addr);
	g.unlock();
	mm::board_free(addr);
}

void dma_sync_single_for_cpu(struct device *dev, dma_addr_t addr, size_t size,
			     enum dma_data_direction dir)
{
	dma_state &d = D();
	std::lock_guard g(d.lock);
	// The mapping stays in place, so the buffer can be handed back and forth repeatedly until it
	// is unmapped.
	if (bounce *b = find_bounce(d, addr, size, "dma_sync_single_for_cpu"))
		if (dir == DMA_FROM_DEVICE || dir == DMA_BIDIRECTIONAL)
			memcpy(b->cpu, mm::bus_to_host(addr), b->size);
}

void dma_sync_single_for_device(struct device *dev, dma_addr_t addr, size_t size,
				enum dma_data_direction dir)
{
	dma_state &d = D();
	std::lock_guard g(d.lock);
	if (bounce *b = find_bounce(d, addr, size, "dma_sync_single_for_device"))
		if (dir == DMA_TO_DEVICE || dir == DMA_BIDIRECTIONAL)
			memcpy(mm::bus_to_host(addr), b->cpu, b->size);
}

int dma_supported(struct device *dev, u64 mask)
{
	// The mask must reach the end of the first DRAM page. With DRAM at 0x10000000, a 24-bit mask
	// ends at 0x00FFFFFF and is refused.
	return mask >= hw::dram_base + PAGE_SIZE - 1;
}

int dma_set_mask(struct device *dev, u64 mask)
{
	// The streaming mask is stored through a pointer the device must already have; the coherent
	// mask lives in the device itself.
	if (!dev || !dev->dma_mask || !dma_supported(dev, mask))
		return -EIO;
	*dev->dma_mask = mask;
	return 0;
}

int dma_set_coherent_mask(struct device *dev, u64 mask)
{
	if (!dev || !dma_supported(dev, mask))
		return -EIO;
	dev->coherent_dma_mask = mask;
	return 0;
}
