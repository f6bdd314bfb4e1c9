/*
 * Declares clock reads and conversions to and from signed nanoseconds.
 */
#pragma once
// struct timespec and timeval are the C library's (the same layout on the 32-bit board).
#include <linux/types.h>
#include <sys/time.h>
#include <time.h>

void getnstimeofday(struct timespec *ts);
void do_gettimeofday(struct timeval *tv);
void getrawmonotonic(struct timespec *ts);
void ktime_get_ts(struct timespec *ts);
struct timespec current_kernel_time(void);
// The cast comes before the multiplication: 3 s is already 3,000,000,000 ns, too much for 32
// signed bits.
static inline s64 timespec_to_ns(const struct timespec *ts) { return (s64)ts->tv_sec * 1000000000LL + ts->tv_nsec; }
static inline s64 timeval_to_ns(const struct timeval *tv) { return (s64)tv->tv_sec * 1000000000LL + tv->tv_usec * 1000LL; }
struct timespec ns_to_timespec(const s64 nsec);
struct timeval ns_to_timeval(const s64 nsec);
// Going through nanoseconds takes care of the borrow: 2 s 100 ns minus 1 s 200 ns gives
// 999,999,900 ns.
static inline struct timespec timespec_sub(struct timespec lhs, struct timespec rhs)
{
	return ns_to_timespec(timespec_to_ns(&lhs) - timespec_to_ns(&rhs));
}
