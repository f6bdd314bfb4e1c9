// The board's time: jiffies conversions, ktime, time of day and delays.
#include "core.h"

#include <linux/delay.h>
#include <linux/jiffies.h>
#include <linux/ktime.h>
#include <linux/sched.h>
#include <linux/time.h>

using namespace vboard::sched;

// The board's wall clock starts at a fixed date so runs repeat exactly.
static const s64 boot_wall_ns = 1388534400LL * NSEC_PER_SEC; // 2014-01-01 00:00:00 UTC

// There is no tick counter to update: 25 ms of board time gives INITIAL_JIFFIES + 2. Starting near
// the wrap exposes code that compares jiffies directly.
u64 get_jiffies_64(void) { return (u64)INITIAL_JIFFIES + S().now / TICK_NSEC; }

unsigned long msecs_to_jiffies(const unsigned int m)
{
	// Values that are negative as an int mean an infinite timeout, which becomes the largest
	// offset that jiffies comparisons can handle.
	if ((int)m < 0)
		return MAX_JIFFY_OFFSET;
	// Rounds up so a timeout is not shorter than asked. With 10 ms ticks, 11 gives (11 + 9) / 10 =
	// 2, and 0 stays 0.
	return (m + (MSEC_PER_SEC / HZ) - 1) / (MSEC_PER_SEC / HZ);
}

unsigned long usecs_to_jiffies(const unsigned int u)
{
	if (u > jiffies_to_usecs(MAX_JIFFY_OFFSET))
		return MAX_JIFFY_OFFSET;
	return (u + (USEC_PER_SEC / HZ) - 1) / (USEC_PER_SEC / HZ);
}

unsigned int jiffies_to_msecs(const unsigned long j) { return (MSEC_PER_SEC / HZ) * j; }
unsigned int jiffies_to_usecs(const unsigned long j) { return (USEC_PER_SEC / HZ) * j; }
// Rounds down, unlike the millisecond and microsecond conversions above.
u64 nsecs_to_jiffies64(u64 n) { return n / TICK_NSEC; }
unsigned long nsecs_to_jiffies(u64 n) { return (unsigned long)(n / TICK_NSEC); }

unsigned long round_jiffies(unsigned long j)
{
	// Whole seconds, as the kernel rounds (to the nearest).
	unsigned long rem = j % HZ;
	// Values less than a quarter second past a whole second go down, the rest go up. With HZ at
	// 100, 124 becomes 100 and 125 becomes 200.
	return rem < HZ / 4 ? j - rem : j - rem + HZ;
}
// Whole seconds are counted on absolute jiffies, so the current value is added for rounding and
// taken off again.
unsigned long round_jiffies_relative(unsigned long j) { return round_jiffies(j + jiffies) - jiffies; }
unsigned long round_jiffies_up(unsigned long j) { return roundup(j, HZ); }

ktime_t ktime_get(void) { return ktime_t{(s64)S().now.load()}; }
ktime_t ktime_get_real(void) { return ktime_t{boot_wall_ns + (s64)S().now.load()}; }
ktime_t ktime_get_boottime(void) { return ktime_get(); }
// The value to add to wall time to get monotonic time, hence negative.
ktime_t ktime_get_monotonic_offset(void) { return ktime_t{-boot_wall_ns}; }

struct timespec ns_to_timespec(const s64 nsec)
{
	struct timespec ts;
	s64 sec = nsec / NSEC_PER_SEC;
	s64 rem = nsec % NSEC_PER_SEC;
	// Division truncates toward zero, while tv_nsec must lie in 0 to 999999999. For -1 ns, sec 0
	// and rem -1 become -1 and 999999999.
	if (rem < 0) {
		sec--;
		rem += NSEC_PER_SEC;
	}
	ts.tv_sec = (time_t)sec;
	ts.tv_nsec = (long)rem;
	return ts;
}

struct timeval ns_to_timeval(const s64 nsec)
{
	struct timespec ts = ns_to_timespec(nsec);
	struct timeval tv;
	tv.tv_sec = ts.tv_sec;
	tv.tv_usec = ts.tv_nsec / 1000;
	return tv;
}

void getnstimeofday(struct timespec *ts) { *ts = ns_to_timespec(ktime_get_real().tv64); }
void do_gettimeofday(struct timeval *tv) { *tv = ns_to_timeval(ktime_get_real().tv64); }
void getrawmonotonic(struct timespec *ts) { *ts = ns_to_timespec(ktime_get().tv64); }
void ktime_get_ts(struct timespec *ts) { *ts = ns_to_timespec(ktime_get().tv64); }
struct timespec current_kernel_time(void)
{
	// Tick resolution, like the kernel's.
	s64 now = ktime_get_real().tv64;
	// The wall clock starts on a whole second, so these steps line up with jiffies changes.
	return ns_to_timespec(now - now % TICK_NSEC);
}

// ---- delays ----

void udelay(unsigned long usecs) { sleep_ns((u64)usecs * NSEC_PER_USEC, true, "udelay()"); }
void ndelay(unsigned long nsecs) { sleep_ns(nsecs, true, "ndelay()"); }
void mdelay(unsigned long msecs) { sleep_ns((u64)msecs * NSEC_PER_MSEC, true, "mdelay()"); }
// Moves the clock by 1 us, so a loop polling a register against a jiffies deadline gets there.
void cpu_relax(void) { sleep_ns(NSEC_PER_USEC, true, "cpu_relax()"); }

void msleep(unsigned int msecs)
{
	// The current tick may be nearly over, so one more is added. msleep(20) waits 3 ticks, between
	// 20 and 30 ms.
	unsigned long timeout = msecs_to_jiffies(msecs) + 1;
	// An early wake-up returns the ticks left, and the loop sleeps again for those.
	while (timeout)
		timeout = schedule_timeout_uninterruptible(timeout);
}

unsigned long msleep_interruptible(unsigned int msecs)
{
	unsigned long timeout = msecs_to_jiffies(msecs) + 1;
	while (timeout && !signal_pending(current))
		timeout = schedule_timeout_interruptible(timeout);
	// Time left in whole ticks, or 0 after a full sleep. Because of the added tick it can exceed
	// the time requested.
	return jiffies_to_msecs(timeout);
}

void ssleep(unsigned int seconds) { msleep(seconds * 1000); }

// The kernel sleeps somewhere in [min, max]; here exactly min, so runs repeat.
void usleep_range(unsigned long min, unsigned long max)
{
	sleep_ns((u64)min * NSEC_PER_USEC, false, "usleep_range()");
}
