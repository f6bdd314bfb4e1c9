// The physical address map. Lookups are lock-free: a page-granular table (one entry per
// 4 KiB of the 32-bit physical space) points at the immutable list of attachments that
// touch the page, almost always one. Attaching or detaching republishes the pages of the
// range; old lists are kept, since an access on another thread may still be reading one.
#include <hw/bus.h>

#include "observe.h"

#include <linux/printk.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vboard::hw {

namespace {

constexpr unsigned page_shift = 12;
constexpr uint64_t page_size = 1u << page_shift;
using page_list = std::vector<slot>;

// Indexed by phys >> 12, so 0x020C4004 looks in entry 0x20C4. A null entry means that nothing is
// attached in that page.
std::atomic<const page_list *> pages[1u << (32 - page_shift)];

struct map_state {
	std::mutex lock;
	std::vector<slot> attached;
	// One-element list per attached device, shared by every page the device covers whole. The
	// lists belong to kept.
	std::unordered_map<device *, const page_list *> solo;
	std::vector<std::unique_ptr<page_list>> kept;
	std::mutex unhandled_lock;
	std::unordered_set<uint64_t> unhandled_seen;
};

map_state &M()
{
	static map_state *m = new map_state; // outlives static destructors of models
	return *m;
}

// Exclusive end in 64 bits: a range that reaches the top of the address space ends at 0x100000000
// instead of wrapping to 0.
uint64_t end_of(const slot &s) { return (uint64_t)s.base + s.size; }

// Recomputes one page from the attachment list (edge pages shared by small blocks).
void republish_page(map_state &m, uint32_t page)
{
	uint64_t lo = (uint64_t)page << page_shift, hi = lo + page_size;
	page_list list;
	for (const slot &s : m.attached)
		if (s.base < hi && end_of(s) > lo)
			list.push_back(s);
	const page_list *p = nullptr;
	// A lone device that fills the page reuses its solo list; a partly covered or shared page gets
	// a new one.
	if (list.size() == 1 && list[0].base <= lo && end_of(list[0]) >= hi) {
		p = m.solo[list[0].dev];
	} else if (!list.empty()) {
		m.kept.push_back(std::make_unique<page_list>(std::move(list)));
		p = m.kept.back().get();
	}
	// Pairs with the acquire load in find(), so a reader that sees the pointer also sees the
	// finished list.
	pages[page].store(p, std::memory_order_release);
}

// Call with the lock held and attached already updated, since edge pages are rebuilt from it. For
// base 0x1000 and size 0x1800, page 1 is whole and gets the solo list or null, while page 2 is
// covered only up to 0x2800 and is recomputed.
void republish(map_state &m, const slot &s, bool present)
{
	uint32_t first = s.base >> page_shift;
	uint32_t last = (uint32_t)((end_of(s) - 1) >> page_shift);
	const page_list *interior = present ? m.solo[s.dev] : nullptr;
	for (uint64_t pg = first; pg <= last; pg++) {
		uint64_t lo = pg << page_shift;
		bool whole = lo >= s.base && lo + page_size <= end_of(s);
		if (whole)
			pages[pg].store(interior, std::memory_order_release);
		else
			republish_page(m, (uint32_t)pg);
	}
}

void unhandled(bool write, uint32_t phys, uint32_t value, unsigned width)
{
	map_state &m = M();
	{
		std::lock_guard g(m.unhandled_lock);
		// The key is address and direction, so each pair is logged once, whatever the width: at
		// 0x10 a read gives 0x20 and a write 0x21.
		if (!m.unhandled_seen.insert(((uint64_t)phys << 1) | write).second)
			return;
	}
	if (write)
		pr_warn("hw: unhandled write at physical 0x%08x (%u-bit, 0x%08x)\n", phys, width * 8, value);
	else
		pr_warn("hw: unhandled read at physical 0x%08x (%u-bit)\n", phys, width * 8);
}

} // namespace

device::~device() { detach(*this); }

bool attach(uint32_t base, uint32_t size, device &dev)
{
	map_state &m = M();
	std::lock_guard g(m.lock);
	slot s{base, size, &dev};
	// A zero size must be refused here, because republish() takes end - 1 as the last byte.
	if (!size || end_of(s) > (1ull << 32)) {
		pr_err("hw: %s: bad range 0x%08x+0x%x\n", dev.name(), base, size);
		return false;
	}
	for (const slot &o : m.attached) {
		// solo and detach() are keyed by device, so a device can hold only one range.
		if (o.dev == &dev) {
			pr_err("hw: %s is already attached at 0x%08x\n", dev.name(), o.base);
			return false;
		}
		if (o.base < end_of(s) && end_of(o) > s.base) {
			pr_err("hw: %s at 0x%08x+0x%x overlaps %s at 0x%08x+0x%x\n", dev.name(), base,
			       size, o.dev->name(), o.base, o.size);
			return false;
		}
	}
	m.attached.push_back(s);
	m.kept.push_back(std::make_unique<page_list>(page_list{s}));
	m.solo[&dev] = m.kept.back().get();
	republish(m, s, true);
	return true;
}

// Does nothing for a device that is not attached, so the destructor can follow an explicit detach.
void detach(device &dev)
{
	map_state &m = M();
	std::lock_guard g(m.lock);
	for (auto it = m.attached.begin(); it != m.attached.end(); ++it) {
		if (it->dev != &dev)
			continue;
		slot s = *it;
		m.attached.erase(it);
		republish(m, s, false);
		m.solo.erase(&dev);
		return;
	}
}

slot find(uint32_t phys)
{
	const page_list *l = pages[phys >> page_shift].load(std::memory_order_acquire);
	if (l) {
		// The unsigned subtraction checks both bounds: for base 0x2000, address 0x1FF0 wraps to
		// 0xFFFFFFF0, which is no less than the size.
		for (const slot &s : *l)
			if (phys - s.base < s.size)
				return s;
	}
	return {};
}

uint32_t bus_read(uint32_t phys, unsigned width)
{
	slot s = find(phys);
	uint32_t v = 0;
	if (s.dev)
		v = s.dev->read(phys - s.base, width);
	else
		unhandled(false, phys, 0, width);
	if (detail::observers.load(std::memory_order_relaxed))
		detail::observe({false, width, phys, v}, s.dev ? s.dev->name() : nullptr);
	return v;
}

void bus_write(uint32_t phys, uint32_t value, unsigned width)
{
	slot s = find(phys);
	// Reported before the device acts, so accesses made from its write handler are observed after
	// this one.
	if (detail::observers.load(std::memory_order_relaxed))
		detail::observe({true, width, phys, value}, s.dev ? s.dev->name() : nullptr);
	if (s.dev)
		s.dev->write(phys - s.base, value, width);
	else
		unhandled(true, phys, value, width);
}

} // namespace vboard::hw
