// Clock event devices and the tick. The tick device of a CPU is programmed, one shot at a
// time, for the next jiffy boundary of the board's clock; each interrupt counts a tick and
// checks that jiffies (which the scheduler derives from the same clock) moved by one.
#include <linux/clockchips.h>
#include <linux/errno.h>
#include <linux/jiffies.h>
#include <linux/kernel.h>
#include <linux/ktime.h>
#include <linux/printk.h>
#include <linux/spinlock.h>
#include <vboard/clock.h>
#include <vboard/tick.h>

#include <mutex>

namespace {

constexpr u64 NSEC_PER_TICK = 1000000000ull / HZ;

struct tick_device {
	struct clock_event_device *dev = nullptr;
	u64 ticks = 0;
	u64 missed = 0;
	unsigned long last_jiffies = 0;
	bool have_last = false;
};

std::mutex tick_lock;
tick_device tick_dev[NR_CPUS];

// mult/shift so that ns * mult >> shift is cycles (as clockevents_calc_mult_shift does,
// for a conversion range of max_sec seconds).
void calc_mult_shift(u32 *mult, u32 *shift, u32 from, u32 to, u32 maxsec)
{
	u64 tmp;
	u32 sft, sftacc = 32;
	tmp = ((u64)maxsec * from) >> 32;
	while (tmp) {
		tmp >>= 1;
		sftacc--;
	}
	for (sft = 32; sft > 0; sft--) {
		tmp = (u64)to << sft;
		tmp += from / 2;
		tmp /= from;
		if ((tmp >> sftacc) == 0)
			break;
	}
	*mult = (u32)tmp;
	*shift = sft;
}

u64 delta_to_ns(unsigned long latch, struct clock_event_device *evt)
{
	u64 clc = (u64)latch << evt->shift;
	clc += evt->mult - 1;
	return clc / evt->mult;
}

// Programs the device delta_ns from now, retrying with the minimum when the point passed.
int program_event(struct clock_event_device *dev, u64 delta_ns)
{
	if (delta_ns > dev->max_delta_ns)
		delta_ns = dev->max_delta_ns;
	if (delta_ns < dev->min_delta_ns)
		delta_ns = dev->min_delta_ns;
	unsigned long clc = (unsigned long)((delta_ns * dev->mult) >> dev->shift);
	for (int i = 0; i < 10; i++) {
		int ret = dev->set_next_event(clc, dev);
		if (ret != -ETIME)
			return ret;
		dev->retries++;
		clc = dev->min_delta_ticks;
	}
	return -ETIME;
}

u64 ns_to_next_jiffy()
{
	u64 now = vboard::now_ns();
	return (now / NSEC_PER_TICK + 1) * NSEC_PER_TICK - now;
}

void tick_handle(struct clock_event_device *dev)
{
	unsigned int cpu = 0;
	for (; cpu < NR_CPUS; cpu++)
		if (tick_dev[cpu].dev == dev)
			break;
	if (cpu == NR_CPUS)
		return;
	{
		std::lock_guard g(tick_lock);
		tick_device &td = tick_dev[cpu];
		unsigned long j = jiffies;
		if (td.have_last && j - td.last_jiffies != 1)
			td.missed++;
		td.last_jiffies = j;
		td.have_last = true;
		td.ticks++;
	}
	program_event(dev, ns_to_next_jiffy());
}

} // namespace

void clockevents_config_and_register(struct clock_event_device *dev, u32 freq, unsigned long min_delta,
				     unsigned long max_delta)
{
	if (!freq) {
		pr_err("clockevents: %s has no rate; not registered\n", dev->name);
		return;
	}
	dev->min_delta_ticks = min_delta;
	dev->max_delta_ticks = max_delta;
	u64 sec = dev->max_delta_ticks / freq;
	if (!sec)
		sec = 1;
	else if (sec > 600 && dev->max_delta_ticks > UINT_MAX)
		sec = 600;
	calc_mult_shift(&dev->mult, &dev->shift, NSEC_PER_SEC, freq, (u32)sec);
	dev->min_delta_ns = delta_to_ns(dev->min_delta_ticks, dev);
	dev->max_delta_ns = delta_to_ns(dev->max_delta_ticks, dev);

	unsigned int cpu = dev->cpumask ? cpumask_first(dev->cpumask) : 0;
	if (cpu >= NR_CPUS)
		cpu = 0;
	{
		std::lock_guard g(tick_lock);
		if (tick_dev[cpu].dev && tick_dev[cpu].dev->rating >= dev->rating)
			return;
		tick_dev[cpu] = tick_device{};
		tick_dev[cpu].dev = dev;
	}
	if (!(dev->features & CLOCK_EVT_FEAT_ONESHOT)) {
		pr_warn("clockevents: %s has no one-shot mode; no tick from it\n", dev->name);
		return;
	}
	dev->event_handler = tick_handle;
	dev->mode = CLOCK_EVT_MODE_ONESHOT;
	dev->set_mode(CLOCK_EVT_MODE_ONESHOT, dev);
	program_event(dev, ns_to_next_jiffy());
}

namespace vboard {

tick_stats tick_state()
{
	std::lock_guard g(tick_lock);
	tick_stats s;
	const tick_device &td = tick_dev[0];
	if (td.dev)
		s.device = td.dev->name;
	s.ticks = td.ticks;
	s.jiffies_missed = td.missed;
	s.last_jiffies = td.last_jiffies;
	return s;
}

} // namespace vboard
