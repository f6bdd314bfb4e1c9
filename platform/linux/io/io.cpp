// Register accessors, ioremap and the static I/O mappings.
//
// Cookies are translated by a page-granular table over the 32-bit host address space: each
// 4 KiB page of a mapping points at its window (virtual start, size, physical start), so an
// access costs one table load before the bus dispatch. Cookies of ioremap come from a
// reserved, inaccessible host range; static mappings sit at the SoC code's own addresses in
// 0xF4000000-0xF7FFFFFF, reserved inaccessible at the layer's first use.
#include <linux/kernel.h>
#include <linux/io.h>
#include <linux/mm.h>
#include <asm/mach/map.h>

#include <hw/bus.h>
#include <hw/memory.h>

#include "../mm/range_alloc.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <sys/mman.h>
#include <vector>

namespace {

using namespace vboard;

constexpr unsigned page_shift = 12;
constexpr uint32_t page_size = 1u << page_shift;
constexpr uintptr_t static_base = 0xF4000000;
constexpr uint32_t static_size = 0x04000000;
constexpr uint32_t dynamic_size = 128u << 20;

// One contiguous mapping. virt and phys both refer to the start of its first page, so a single
// subtraction translates every address inside it.
struct window {
	uintptr_t virt;
	uint32_t size;
	uint32_t phys;
	bool is_static;
};

// One entry for each of the 2^20 pages, null where nothing is mapped: address 0xF4001234 uses
// entry 0xF4001. The entries are atomic so that accessors can look them up without taking the
// lock.
std::atomic<const window *> cookie_pages[1u << (32 - page_shift)];

struct io_state {
	std::mutex lock;
	std::vector<std::unique_ptr<window>> windows; // kept: a racing access may hold one
	mm::range_alloc cookies;
	bool static_reserved = false;
	bool dynamic_ok = false;
};

// Makes both address reservations once, on first use. A failed reservation is logged and
// remembered in its flag rather than stopping the start-up. The state is never deleted, so it
// stays usable while the process exits.
io_state &S()
{
	static io_state *s = [] {
		auto *st = new io_state;
		void *want = reinterpret_cast<void *>(static_base);
		void *p = mmap(want, static_size, PROT_NONE,
			       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
		if (p == want) {
			st->static_reserved = true;
		} else {
			// A host kernel that does not know MAP_FIXED_NOREPLACE treats the address as a hint
			// and may map somewhere else; that mapping is of no use and is given back.
			if (p != MAP_FAILED)
				munmap(p, static_size);
			pr_warn("io: cannot reserve the static I/O window 0x%08x-0x%08x; direct access "
				"to static mappings will not fault\n",
				(unsigned)static_base, (unsigned)(static_base + static_size - 1));
		}
		// Only the address range is wanted, not memory: with PROT_NONE, a direct dereference of a
		// cookie faults instead of silently bypassing the bus.
		void *d = mmap(nullptr, dynamic_size, PROT_NONE,
			       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
		if (d != MAP_FAILED) {
			st->cookies.init((uint32_t)reinterpret_cast<uintptr_t>(d), dynamic_size, page_size);
			st->dynamic_ok = true;
		} else {
			pr_err("io: no host address space for ioremap cookies\n");
		}
		return st;
	}();
	return *s;
}

// Sets or clears the table entries of a window. The release store pairs with the acquire load in
// window_of, so a reader that sees the pointer also sees the filled-in fields. The counter has 64
// bits because a window may end at 4 GiB, where a 32-bit one would wrap to 0 and never finish.
void publish(const window *w, bool present)
{
	for (uint64_t a = w->virt; a < (uint64_t)w->virt + w->size; a += page_size)
		cookie_pages[a >> page_shift].store(present ? w : nullptr, std::memory_order_release);
}

const window *window_of(const volatile void *addr)
{
	return cookie_pages[reinterpret_cast<uintptr_t>(addr) >> page_shift].load(std::memory_order_acquire);
}

__noreturn void bad_access(const char *what, const volatile void *addr)
{
	printk(KERN_EMERG "Unable to handle kernel paging request at virtual address %08lx\n",
	       (unsigned long)reinterpret_cast<uintptr_t>(addr));
	printk(KERN_EMERG "%s of an address that is no I/O mapping\n", what);
	BUG();
}

// Physical address of an accessor's address: a cookie, or board RAM used as memory.
uint32_t to_phys(const volatile void *addr, const char *what)
{
	uintptr_t a = reinterpret_cast<uintptr_t>(addr);
	if (const window *w = window_of(addr))
		return w->phys + (uint32_t)(a - w->virt);
	// ioremap returns plain host pointers for RAM and publishes no window for them, so the
	// accessors must accept such pointers too.
	if (hw::ram *r = hw::find_ram_host(const_cast<const void *>(addr)))
		return r->base() + (uint32_t)(a - reinterpret_cast<uintptr_t>(r->data()));
	bad_access(what, addr);
}

// Types whose mappings should also work through ordinary pointers; iotable_init places host RAM
// behind them where it holds the address range.
bool is_memory_type(unsigned int type)
{
	switch (type) {
	case MT_MEMORY:
	case MT_MEMORY_NONCACHED:
	case MT_MEMORY_DTCM:
	case MT_MEMORY_ITCM:
	case MT_MEMORY_DMA_READY:
	case MT_ROM:
		return true;
	default:
		return false;
	}
}

// Host memory behind [phys, phys + len) when it is all RAM, else nullptr.
uint8_t *ram_at(uint32_t phys, size_t len)
{
	// host() takes a 32-bit length, so a longer one would be cut short and could wrongly pass as
	// RAM.
	if (len > 0xFFFFFFFFu)
		return nullptr;
	hw::slot s = hw::find(phys);
	return s.dev ? s.dev->host(phys - s.base, (uint32_t)len) : nullptr;
}

// Calls fn(phys, len) for the physically contiguous pieces of [addr, addr + count).
template <class F> void for_each_piece(const volatile void *addr, size_t count, const char *what, F fn)
{
	uintptr_t a = reinterpret_cast<uintptr_t>(addr);
	// Each piece is translated afresh, so a transfer may run from one window into a neighbouring
	// one. If a later piece is unmapped, bad_access stops there with the earlier pieces already
	// transferred.
	while (count) {
		const volatile void *p = reinterpret_cast<const volatile void *>(a);
		uint32_t phys = to_phys(p, what);
		size_t len = count;
		// A window is contiguous to its end, but a bare RAM pointer is only followed to the end of
		// its page. With page offset 0xFF0 and count 0x40, the pieces are 0x10 and 0x30 bytes.
		if (const window *w = window_of(p))
			len = std::min<size_t>(count, w->virt + w->size - a);
		else
			len = std::min<size_t>(count, page_size - (a & (page_size - 1)));
		fn(phys, len, a);
		a += len;
		count -= len;
	}
}

} // namespace

u32 __vboard_io_read(const volatile void __iomem *addr, unsigned width)
{
	// The common case, a mapped cookie, is translated right here; RAM pointers and bad addresses
	// take the longer way through to_phys, which does not return for the latter.
	const window *w = window_of(addr);
	uint32_t phys = w ? w->phys + (uint32_t)(reinterpret_cast<uintptr_t>(addr) - w->virt)
			  : to_phys(addr, "read");
	return hw::bus_read(phys, width);
}

void __vboard_io_write(u32 value, volatile void __iomem *addr, unsigned width)
{
	const window *w = window_of(addr);
	uint32_t phys = w ? w->phys + (uint32_t)(reinterpret_cast<uintptr_t>(addr) - w->virt)
			  : to_phys(addr, "write");
	hw::bus_write(phys, value, width);
}

void memcpy_fromio(void *to, const volatile void __iomem *from, size_t count)
{
	auto *dst = static_cast<uint8_t *>(to);
	for_each_piece(from, count, "memcpy_fromio", [&](uint32_t phys, size_t len, uintptr_t) {
		if (uint8_t *m = ram_at(phys, len)) {
			memcpy(dst, m, len);
		} else {
			// Outside RAM each byte is a bus access of width 1, in rising address order, whatever
			// the alignment or length.
			for (size_t i = 0; i < len; i++)
				dst[i] = (uint8_t)hw::bus_read(phys + (uint32_t)i, 1);
		}
		dst += len;
	});
}

void memcpy_toio(volatile void __iomem *to, const void *from, size_t count)
{
	auto *src = static_cast<const uint8_t *>(from);
	for_each_piece(to, count, "memcpy_toio", [&](uint32_t phys, size_t len, uintptr_t) {
		if (uint8_t *m = ram_at(phys, len)) {
			memcpy(m, src, len);
		} else {
			for (size_t i = 0; i < len; i++)
				hw::bus_write(phys + (uint32_t)i, src[i], 1);
		}
		src += len;
	});
}

void memset_io(volatile void __iomem *dst, int c, size_t count)
{
	for_each_piece(dst, count, "memset_io", [&](uint32_t phys, size_t len, uintptr_t) {
		if (uint8_t *m = ram_at(phys, len)) {
			memset(m, c, len);
		} else {
			// The value is cut to its low byte, as memset does for RAM: 0x1FF writes 0xFF.
			for (size_t i = 0; i < len; i++)
				hw::bus_write(phys + (uint32_t)i, (uint8_t)c, 1);
		}
	});
}

// Returns a host pointer when the whole range is RAM, otherwise a cookie that only the accessors
// can use. NULL means an empty or too long range, or no cookie space left.
void __iomem *ioremap(phys_addr_t phys, size_t size)
{
	io_state &s = S();
	// The sum is formed in 64 bits, so a range ending exactly at 4 GiB passes and one byte more is
	// refused.
	if (!size || (uint64_t)phys + size > (1ull << 32)) {
		pr_err("ioremap: bad range 0x%08x+0x%zx\n", phys, size);
		return NULL;
	}
	hw::dram(); // so a range of DRAM is seen as such
	if (uint8_t *m = ram_at(phys, size))
		return m;
	// Windows cover whole pages and the offset is added back to the result. For phys 0x10001F80
	// and size 0x100, offset is 0xF80 and len 0x2000: the range straddles two pages, and the
	// window starts at 0x10001000.
	uint32_t offset = phys & (page_size - 1);
	uint64_t len = ((uint64_t)offset + size + page_size - 1) & ~(uint64_t)(page_size - 1);
	std::optional<uint32_t> at;
	if (s.dynamic_ok && len <= dynamic_size)
		at = s.cookies.alloc((uint32_t)len);
	if (!at) {
		pr_err("ioremap: no cookie space for 0x%08x+0x%zx\n", phys, size);
		return NULL;
	}
	auto w = std::make_unique<window>(window{*at, (uint32_t)len, phys - offset, false});
	std::lock_guard g(s.lock);
	// The table keeps the raw pointer. It stays good when the unique_ptr moves into the vector,
	// since the window itself does not move.
	publish(w.get(), true);
	s.windows.push_back(std::move(w));
	return reinterpret_cast<void __iomem *>(*at + offset);
}

// Caching attributes make no difference here; the variants return exactly what ioremap does.
void __iomem *ioremap_nocache(phys_addr_t phys, size_t size) { return ioremap(phys, size); }
void __iomem *ioremap_wc(phys_addr_t phys, size_t size) { return ioremap(phys, size); }
void __iomem *ioremap_cached(phys_addr_t phys, size_t size) { return ioremap(phys, size); }

// Accepts any address within the window, not just the one ioremap returned. Null, RAM pointers and
// static mappings are left alone without a warning.
void iounmap(volatile void __iomem *addr)
{
	if (!addr)
		return;
	io_state &s = S();
	std::lock_guard g(s.lock);
	const window *w = window_of(addr);
	if (!w) {
		if (!hw::find_ram_host(const_cast<const void *>(addr)))
			WARN(1, "iounmap: bad address %p\n", const_cast<const void *>(addr));
		return;
	}
	if (w->is_static)
		return;
	// The entries are cleared before the range returns to the allocator, so its next owner starts
	// from empty pages.
	publish(w, false);
	s.cookies.free((uint32_t)w->virt);
}

// Adds the static mappings of a board. A bad or overlapping entry is logged and skipped, and the
// remaining ones are still mapped.
void iotable_init(struct map_desc *io_desc, int nr)
{
	io_state &s = S();
	std::lock_guard g(s.lock);
	for (int i = 0; i < nr; i++) {
		const map_desc &d = io_desc[i];
		uint32_t phys = __pfn_to_phys(d.pfn);
		uint64_t len = ((uint64_t)d.length + page_size - 1) & ~(uint64_t)(page_size - 1);
		if (!len || (d.virtual_ & (page_size - 1)) || d.virtual_ + len > (1ull << 32)) {
			pr_err("iotable: bad mapping of 0x%08x at 0x%08lx (0x%lx bytes)\n", phys,
			       d.virtual_, d.length);
			continue;
		}
		// The whole range is checked before anything is published, so a refused entry leaves no
		// partial mapping. Entries accepted earlier in the same call count as well.
		bool taken = false;
		for (uint64_t a = d.virtual_; a < d.virtual_ + len; a += page_size)
			taken |= cookie_pages[a >> page_shift].load() != nullptr;
		if (taken) {
			pr_err("iotable: mapping of 0x%08x at 0x%08lx overlaps an existing one\n", phys,
			       d.virtual_);
			continue;
		}
		bool inside = s.static_reserved && d.virtual_ >= static_base &&
			      d.virtual_ + len <= static_base + static_size;
		bool reserved = inside;
		// Inside the reserved window the pages are already held, and asking for them again with
		// MAP_FIXED_NOREPLACE would fail. Elsewhere each mapping tries to reserve its own range.
		if (!inside) {
			void *want = reinterpret_cast<void *>(d.virtual_);
			void *p = mmap(want, len, PROT_NONE,
				       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
			reserved = p == want;
			if (!reserved) {
				if (p != MAP_FAILED)
					munmap(p, len);
				pr_warn("iotable: 0x%08lx-0x%08lx is not reserved; direct access will not fault\n",
					d.virtual_, (unsigned long)(d.virtual_ + len - 1));
			}
		}
		// Aliasing replaces what is mapped there: only over our own reservation.
		if (is_memory_type(d.type) && reserved) {
			hw::dram();
			hw::ram *r = hw::find_ram(phys);
			if (!r) {
				// Memory the board description has not added yet (the on-chip RAM is
				// mapped before its DT node is looked at): it becomes RAM of this size.
				r = hw::add_ram("static ram", phys, (uint32_t)len);
			}
			if (r) {
				uint32_t off = phys - r->base();
				// Only whole pages that the RAM really has can be aliased: with len 0x3000, off 0
				// and a RAM of 0x2800 bytes, n is 0x2000.
				uint32_t n = (uint32_t)std::min<uint64_t>(len, r->size() - off) & ~(page_size - 1);
				if (n && !r->map_alias(reinterpret_cast<void *>(d.virtual_), off, n))
					pr_warn("iotable: cannot map RAM at 0x%08lx; use the accessors\n", d.virtual_);
			}
		}
		// Published even without a reservation or RAM alias, because the accessors depend on the
		// table alone.
		auto w = std::make_unique<window>(window{d.virtual_, (uint32_t)len, phys, true});
		publish(w.get(), true);
		s.windows.push_back(std::move(w));
	}
}
