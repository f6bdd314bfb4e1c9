#pragma once
#include <linux/types.h>
#include <linux/jiffies.h>
#include <linux/time.h>

// ktime_t as the kernel of this era: a union around the 64-bit nanosecond count.
union ktime {
	s64 tv64;
};
typedef union ktime ktime_t;

#define KTIME_MAX ((s64)~((u64)1 << 63))
static inline ktime_t ktime_set(const s64 secs, const unsigned long nsecs)
{
	return ktime_t{secs * NSEC_PER_SEC + (s64)nsecs};
}
static inline ktime_t ns_to_ktime(u64 ns) { return ktime_t{(s64)ns}; }
static inline ktime_t ms_to_ktime(u64 ms) { return ktime_t{(s64)(ms * NSEC_PER_MSEC)}; }
static inline ktime_t us_to_ktime(u64 us) { return ktime_t{(s64)(us * NSEC_PER_USEC)}; }
static inline s64 ktime_to_ns(const ktime_t kt) { return kt.tv64; }
static inline s64 ktime_to_us(const ktime_t kt) { return kt.tv64 / NSEC_PER_USEC; }
static inline s64 ktime_to_ms(const ktime_t kt) { return kt.tv64 / NSEC_PER_MSEC; }
static inline ktime_t ktime_add(ktime_t a, ktime_t b) { return ktime_t{a.tv64 + b.tv64}; }
static inline ktime_t ktime_sub(ktime_t a, ktime_t b) { return ktime_t{a.tv64 - b.tv64}; }
static inline ktime_t ktime_add_ns(ktime_t a, u64 ns) { return ktime_t{a.tv64 + (s64)ns}; }
static inline ktime_t ktime_add_us(ktime_t a, u64 us) { return ktime_t{a.tv64 + (s64)(us * NSEC_PER_USEC)}; }
static inline ktime_t ktime_sub_ns(ktime_t a, u64 ns) { return ktime_t{a.tv64 - (s64)ns}; }
static inline s64 ktime_us_delta(ktime_t later, ktime_t earlier) { return (later.tv64 - earlier.tv64) / NSEC_PER_USEC; }
static inline int ktime_compare(ktime_t a, ktime_t b) { return a.tv64 < b.tv64 ? -1 : a.tv64 > b.tv64 ? 1 : 0; }
static inline bool ktime_equal(ktime_t a, ktime_t b) { return a.tv64 == b.tv64; }
static inline struct timespec ktime_to_timespec(ktime_t kt)
{
	struct timespec ts;
	ts.tv_sec = (time_t)(kt.tv64 / NSEC_PER_SEC);
	ts.tv_nsec = (long)(kt.tv64 % NSEC_PER_SEC);
	return ts;
}
static inline struct timeval ktime_to_timeval(ktime_t kt)
{
	struct timeval tv;
	tv.tv_sec = (time_t)(kt.tv64 / NSEC_PER_SEC);
	tv.tv_usec = (suseconds_t)((kt.tv64 % NSEC_PER_SEC) / NSEC_PER_USEC);
	return tv;
}
static inline ktime_t timespec_to_ktime(struct timespec ts) { return ktime_set(ts.tv_sec, ts.tv_nsec); }

// CLOCK_MONOTONIC and CLOCK_REALTIME on the board's clock (realtime = boot wall time + it).
ktime_t ktime_get(void);
ktime_t ktime_get_real(void);
ktime_t ktime_get_boottime(void);
ktime_t ktime_get_monotonic_offset(void);
static inline u64 ktime_get_ns(void) { return (u64)ktime_get().tv64; }
