#pragma once
// Clock event devices: programmable timers that interrupt the CPU. The first one-shot
// device registered for a CPU becomes its tick device: the tick layer programs it for each
// jiffy boundary of the board's clock and counts the ticks it delivers. The jiffies count
// itself follows the board's clock; the tick checks it moved by one per tick.
#include <linux/compiler.h>
#include <linux/types.h>
#include <linux/cpumask.h>

enum clock_event_mode {
	CLOCK_EVT_MODE_UNUSED = 0,
	CLOCK_EVT_MODE_SHUTDOWN,
	CLOCK_EVT_MODE_PERIODIC,
	CLOCK_EVT_MODE_ONESHOT,
	CLOCK_EVT_MODE_RESUME,
};

#define CLOCK_EVT_FEAT_PERIODIC 0x000001
#define CLOCK_EVT_FEAT_ONESHOT 0x000002
#define CLOCK_EVT_FEAT_C3STOP 0x000008

struct clock_event_device {
	void (*event_handler)(struct clock_event_device *);
	int (*set_next_event)(unsigned long evt, struct clock_event_device *);
	u64 max_delta_ns;
	u64 min_delta_ns;
	u32 mult;
	u32 shift;
	enum clock_event_mode mode;
	unsigned int features;
	unsigned long retries;
	void (*set_mode)(enum clock_event_mode mode, struct clock_event_device *);
	unsigned long min_delta_ticks;
	unsigned long max_delta_ticks;
	const char *name;
	int rating;
	int irq;
	const struct cpumask *cpumask;
};

void clockevents_config_and_register(struct clock_event_device *dev, u32 freq, unsigned long min_delta,
				     unsigned long max_delta);
