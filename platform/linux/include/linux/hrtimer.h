/*
 * Describes a timer held in the caller's own struct hrtimer, with calls to initialise, start,
 * cancel, query and forward it. The expiry is a single ktime_t field, which the inline accessors
 * read or overwrite directly without touching the layer's state and base fields.
 */
#pragma once
// High-resolution timers on the board's clock; callbacks run in hard-interrupt context on the
// board's timer context.
#include <linux/types.h>
#include <linux/ktime.h>

// Bit 0 chooses relative time and bit 1 pinning, so REL_PINNED is 0x01 | 0x02 = 0x03. PINNED and
// ABS_PINNED are equal because absolute is the zero case.
enum hrtimer_mode {
	HRTIMER_MODE_ABS = 0x0,
	HRTIMER_MODE_REL = 0x1,
	HRTIMER_MODE_PINNED = 0x02,
	HRTIMER_MODE_ABS_PINNED = 0x02,
	HRTIMER_MODE_REL_PINNED = 0x03,
};
enum hrtimer_restart {
	HRTIMER_NORESTART,
	HRTIMER_RESTART,
};
#ifndef CLOCK_REALTIME
#define CLOCK_REALTIME 0
#define CLOCK_MONOTONIC 1
#endif

struct hrtimer {
	ktime_t _softexpires; /* absolute expiry on the timer's clock */
	enum hrtimer_restart (*function)(struct hrtimer *);
	clockid_t clockid;
	unsigned long state;  /* layer bookkeeping */
	void *base;           /* layer bookkeeping */
};

void hrtimer_init(struct hrtimer *timer, clockid_t which_clock, enum hrtimer_mode mode);
int hrtimer_start(struct hrtimer *timer, ktime_t tim, const enum hrtimer_mode mode);
int hrtimer_start_range_ns(struct hrtimer *timer, ktime_t tim, unsigned long range_ns,
			   const enum hrtimer_mode mode);
int hrtimer_cancel(struct hrtimer *timer);
int hrtimer_try_to_cancel(struct hrtimer *timer);
int hrtimer_active(const struct hrtimer *timer);
int hrtimer_is_queued(struct hrtimer *timer);
u64 hrtimer_forward(struct hrtimer *timer, ktime_t now, ktime_t interval);
u64 hrtimer_forward_now(struct hrtimer *timer, ktime_t interval);
ktime_t hrtimer_get_remaining(const struct hrtimer *timer);
ktime_t hrtimer_cb_get_time(struct hrtimer *timer);
static inline ktime_t hrtimer_get_expires(const struct hrtimer *timer) { return timer->_softexpires; }
// A bare store: it neither queues the timer nor takes a lock.
static inline void hrtimer_set_expires(struct hrtimer *timer, ktime_t time) { timer->_softexpires = time; }
static inline s64 hrtimer_get_expires_ns(const struct hrtimer *timer) { return timer->_softexpires.tv64; }
