#pragma once
// Clock sources: free-running counters the kernel reads time from.
#include <linux/compiler.h>
#include <linux/types.h>
#include <linux/mod_devicetable.h>

struct clocksource;
typedef u64 cycle_t;

#define CLOCK_SOURCE_IS_CONTINUOUS 0x01
#define CLOCKSOURCE_MASK(bits) (cycle_t)((bits) < 64 ? ((1ULL << (bits)) - 1) : -1)

struct clocksource {
	cycle_t (*read)(struct clocksource *cs);
	cycle_t mask;
	u32 mult;
	u32 shift;
	const char *name;
	int rating;
	unsigned long flags;
};

int clocksource_register_hz(struct clocksource *cs, u32 hz);
// A memory-mapped counter: read with the given accessor (readl up or down counting).
int clocksource_mmio_init(void __iomem *base, const char *name, unsigned long hz, int rating,
			  unsigned bits, cycle_t (*read)(struct clocksource *));
cycle_t clocksource_mmio_readl_up(struct clocksource *cs);
cycle_t clocksource_mmio_readl_down(struct clocksource *cs);

// Timers set up from the device tree: CLOCKSOURCE_OF_DECLARE defines the record
// __clksrc_of_table_<name>; the image's link-order table lists the records in
// __clksrc_of_table (NULL-terminated), which clocksource_of_init() runs for the tree's
// matching nodes.
typedef void (*clocksource_of_init_fn)(struct device_node *);
#define CLOCKSOURCE_OF_DECLARE(name, compat, fn)                                     \
	extern const struct of_device_id __clksrc_of_table_##name;                   \
	const struct of_device_id __clksrc_of_table_##name = { .compatible = compat, \
							      .data = (const void *)(clocksource_of_init_fn)(fn) }
void clocksource_of_init(void);
