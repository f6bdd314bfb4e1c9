// Clock sources, the scheduler clock's counter, and device-tree timers.
#include <asm/io.h>
#include <asm/sched_clock.h>
#include <linux/clocksource.h>
#include <linux/kernel.h>
#include <linux/of.h>
#include <linux/printk.h>
#include <linux/slab.h>
#include <vboard/tick.h>

#include <mutex>

// Keeps the best-rated clock source and the counter function of the scheduler clock. Timer drivers
// are started from the device tree by clocksource_of_init; a driver with a memory-mapped counter
// can call clocksource_mmio_init, which wraps the register in a clock source and registers it.
// Registration replaces the current source only with a higher-rated one. The vboard functions
// report that source's name and count.
extern const struct of_device_id *const __clksrc_of_table[] __attribute__((weak));

namespace {

struct clocksource_mmio {
	void __iomem *reg;
	struct clocksource clksrc;
};

std::mutex cs_lock;
struct clocksource *curr_clocksource;
u32 (*sched_clock_read)(void);

clocksource_mmio *to_mmio(struct clocksource *c)
{
	// Steps back from the embedded member to its record, so the mmio read functions work only on
	// clock sources that sit inside a clocksource_mmio.
	return (clocksource_mmio *)((char *)c - offsetof(clocksource_mmio, clksrc));
}

} // namespace

int clocksource_register_hz(struct clocksource *cs, u32 hz)
{
	if (!cs || !hz)
		return -EINVAL;
	bool switched = false;
	{
		std::lock_guard g(cs_lock);
		// The comparison is strict, so of two equal ratings the first registered stays.
		if (!curr_clocksource || cs->rating > curr_clocksource->rating) {
			curr_clocksource = cs;
			switched = true;
		}
	}
	if (switched)
		pr_info("Switched to clocksource %s\n", cs->name);
	return 0;
}

cycle_t clocksource_mmio_readl_up(struct clocksource *c) { return (cycle_t)readl_relaxed(to_mmio(c)->reg); }
cycle_t clocksource_mmio_readl_down(struct clocksource *c)
{
	// Inverting makes a falling counter rise, and the mask drops the unused high bits: with a
	// 16-bit mask, a reading of 0xFFFE becomes 1.
	return ~(cycle_t)readl_relaxed(to_mmio(c)->reg) & c->mask;
}

int clocksource_mmio_init(void __iomem *base, const char *name, unsigned long hz, int rating, unsigned bits,
			  cycle_t (*read)(struct clocksource *))
{
	// The register is read as one 32-bit word, so a wider counter cannot be served.
	if (bits > 32 || bits < 16)
		return -EINVAL;
	clocksource_mmio *cs = kzalloc(sizeof(*cs), GFP_KERNEL);
	if (!cs)
		return -ENOMEM;
	cs->reg = base;
	cs->clksrc.name = name;
	cs->clksrc.rating = rating;
	cs->clksrc.read = read;
	cs->clksrc.mask = CLOCKSOURCE_MASK(bits);
	cs->clksrc.flags = CLOCK_SOURCE_IS_CONTINUOUS;
	return clocksource_register_hz(&cs->clksrc, (u32)hz);
}

void setup_sched_clock(u32 (*read)(void), int bits, unsigned long rate)
{
	sched_clock_read = read;
	u64 res = rate ? 1000000000ull / rate : 0;
	// For 32 bits at 1000000 Hz the resolution is 1000 ns and the wrap comes after 4294967 ms. A
	// zero rate gives 0 for both instead of a division by zero.
	u64 wrap_ms = rate ? (((u64)1 << bits) * 1000) / rate : 0;
	pr_info("sched_clock: %u bits at %lu%cHz, resolution %lluns, wraps every %llums\n", (unsigned)bits,
		rate >= 4000000 ? rate / 1000000 : rate >= 4000 ? rate / 1000 : rate,
		rate >= 4000000 ? 'M' : rate >= 4000 ? 'k' : ' ', (unsigned long long)res,
		(unsigned long long)wrap_ms);
}

u32 sched_clock_counter(void) { return sched_clock_read ? sched_clock_read() : 0; }

void clocksource_of_init(void)
{
	// The table is a weak symbol, so its address is null when nothing linked in defines it.
	if (!__clksrc_of_table)
		return;
	for (const struct of_device_id *const *m = __clksrc_of_table; *m; m++) {
		struct device_node *np = NULL;
		// Each search resumes after the previous node, so several timers of one type are all
		// visited; disabled nodes are passed over.
		while ((np = of_find_compatible_node(np, NULL, (*m)->compatible))) {
			if (!of_device_is_available(np))
				continue;
			((clocksource_of_init_fn)(const void *)(*m)->data)(np);
		}
	}
}

namespace vboard {

std::string clocksource_name()
{
	std::lock_guard g(cs_lock);
	return curr_clocksource ? curr_clocksource->name : "";
}

uint64_t clocksource_cycles()
{
	struct clocksource *cs;
	{
		std::lock_guard g(cs_lock);
		// Only the pointer is fetched under the lock; the read callback runs after it is released.
		cs = curr_clocksource;
	}
	return cs ? cs->read(cs) : 0;
}

} // namespace vboard
