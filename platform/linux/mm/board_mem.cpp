// Board DRAM: the allocator and the kernel's translation between board memory and bus
// addresses.
#include "board_mem.h"
#include "range_alloc.h"

#include <linux/kernel.h>
#include <linux/mm.h>

#include <hw/memory.h>

namespace vboard::mm {

namespace {

// The allocator is built on first use from the DRAM's base and size at that moment, so a size
// change has to come before the first allocation. It is never deleted and stays usable during
// static destruction.
range_alloc &A()
{
	static range_alloc *a = [] {
		hw::ram &d = hw::dram();
		return new range_alloc(d.base(), d.size(), PAGE_SIZE);
	}();
	return *a;
}

} // namespace

std::optional<uint32_t> board_alloc(size_t size, uint32_t align, uint64_t limit)
{
	// Keeps the cast to 32 bits and the rounding up to whole pages from overflowing.
	if (size > 0xFFFFFFFFu - PAGE_SIZE)
		return std::nullopt;
	// The whole rounded range is cleared, not just the requested bytes: with 4 KiB pages, 5000
	// bytes clear 8192.
	auto bus = A().alloc((uint32_t)size, std::max<uint32_t>(align, PAGE_SIZE), limit);
	if (bus)
		memset(bus_to_host(*bus), 0, A().size_of(*bus));
	return bus;
}

uint32_t board_free(uint32_t bus)
{
	// The size has to be read first, since freeing drops the record that holds it. A 0 means no
	// range starts at bus and nothing is freed.
	uint32_t n = A().size_of(bus);
	if (n)
		A().free(bus);
	return n;
}

uint32_t board_available() { return A().available(); }

// Plain offset arithmetic without a range check, so bus must lie in DRAM.
void *bus_to_host(uint32_t bus)
{
	hw::ram &d = hw::dram();
	return d.data() + (bus - d.base());
}

} // namespace vboard::mm

using namespace vboard;

phys_addr_t virt_to_phys(const volatile void *x)
{
	hw::dram();
	const void *p = const_cast<const void *>(x);
	// The search covers every registered RAM region, so on-chip RAM added for a pool translates
	// too.
	if (hw::ram *r = hw::find_ram_host(p))
		return r->base() + (phys_addr_t)(static_cast<const uint8_t *>(p) - r->data());
	pr_err("virt_to_phys: %p is not board memory (host heap has no bus address)\n", p);
	return 0;
}

__any_ptr phys_to_virt(phys_addr_t x)
{
	hw::dram();
	if (hw::ram *r = hw::find_ram(x))
		return __any_ptr{r->data() + (x - r->base())};
	pr_err("phys_to_virt: 0x%08x is not board memory\n", x);
	return __any_ptr{nullptr};
}

bool virt_addr_valid(const volatile void *x)
{
	hw::dram();
	return hw::find_ram_host(const_cast<const void *>(x)) != nullptr;
}

unsigned long __get_free_pages(gfp_t gfp_mask, unsigned int order)
{
	if (order > 16)
		return 0;
	// The block is aligned to one page only, whatever the order.
	auto bus = mm::board_alloc(PAGE_SIZE << order, PAGE_SIZE);
	if (!bus) {
		if (!(gfp_mask & __GFP_NOWARN))
			pr_warn("page allocation failure: order:%u, mode:0x%x\n", order, gfp_mask);
		return 0;
	}
	return (unsigned long)mm::bus_to_host(*bus);
}

unsigned long get_zeroed_page(gfp_t gfp_mask) { return __get_free_pages(gfp_mask, 0); }

void free_pages(unsigned long addr, unsigned int order)
{
	if (!addr)
		return;
	phys_addr_t bus = virt_to_phys((void *)addr);
	// An address outside board memory translates to 0 and ends in the warning. A wrong order is
	// warned about too, but by then the range has been freed at its real size.
	uint32_t n = bus ? mm::board_free(bus) : 0;
	WARN(n != (PAGE_SIZE << order), "free_pages: 0x%08lx (order %u) was not allocated so\n", addr, order);
}
