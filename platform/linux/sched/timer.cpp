// Timer-wheel timers and tasklets (softirq context) and high-resolution timers (hard-interrupt
// context), all on the board's clock.
#include "core.h"

#include <linux/hardirq.h>
#include <linux/hrtimer.h>
#include <linux/kernel.h>
#include <linux/tasklet.h>
#include <linux/timer.h>

#include <unordered_map>

using namespace vboard::sched;

namespace {

// Pending timers and the event that will run each; guarded by the scheduler lock.
std::unordered_map<const void *, uint64_t> *pending = new std::unordered_map<const void *, uint64_t>;
// The callback now running: slot 0 for timer-wheel timers, slot 1 for hrtimers, null when idle.
// Guarded by the scheduler lock.
const void *running_timer[2];
// Just an address to sleep on. Both slots share it, so a woken waiter has to look at its own slot
// again.
const int running_marker = 0;

uint64_t jiffies_deadline(unsigned long expires)
{
	uint64_t now = S().now;
	// The signed difference keeps the order right across the jiffies wrap. Zero or negative means
	// already due, so the timer fires at the current time.
	long delta = (long)(expires - jiffies);
	if (delta <= 0)
		return now;
	// Counts from the start of the current tick, so timers expire on tick edges: at 25 ms, a delta
	// of 1 gives 20 + 10 = 30 ms.
	return now - now % TICK_NSEC + (uint64_t)delta * TICK_NSEC;
}

// Removes the pending entry and its queued event together, so neither outlives the other. Returns
// whether the timer was pending; the caller holds the scheduler lock.
bool detach_locked(const void *timer)
{
	auto it = pending->find(timer);
	if (it == pending->end())
		return false;
	cancel_event_locked(it->second);
	pending->erase(it);
	return true;
}

void wait_not_running_locked(std::unique_lock<std::mutex> &lk, const void *timer, int slot)
{
	vtask *t = cur();
	// Checked again after each wake-up, since the shared marker is also signalled when another
	// timer finishes. sleep_locked gets the lock so that the callback can finish meanwhile.
	while (running_timer[slot] == timer) {
		t->wait_obj = &running_marker;
		t->reason = "del_timer_sync()";
		sleep_locked(lk, t, NEVER);
	}
}

void run_timer(struct timer_list *timer, uint64_t id)
{
	std::unique_lock<std::mutex> lk(S().m);
	auto it = pending->find(timer);
	// An event may already be on its way when the timer is changed. Comparing ids lets just the
	// latest arming run.
	if (it == pending->end() || it->second != id)
		return; // re-armed or deleted since this event was queued
	pending->erase(it);
	// Set under the same lock hold that removed the pending entry, so del_timer_sync sees the
	// timer as either pending or running, with no gap between.
	running_timer[0] = timer;
	// Function and data are copied before unlocking, because the callback may re-arm or free its
	// timer. Afterwards the timer is not dereferenced.
	void (*fn)(unsigned long) = timer->function;
	unsigned long data = timer->data;
	lk.unlock();
	fn(data);
	lk.lock();
	running_timer[0] = nullptr;
	wake_obj_locked(&running_marker, 0);
}

} // namespace

void init_timer(struct timer_list *timer)
{
	timer->entry.next = timer->entry.prev = NULL;
	timer->flags = 0;
	timer->base = NULL;
}

int mod_timer(struct timer_list *timer, unsigned long expires)
{
	start_executors();
	std::lock_guard<std::mutex> g(S().m);
	bool was = detach_locked(timer);
	timer->expires = expires;
	// The lambda needs its own event id before add_event_locked returns. Reading the next id ahead
	// works because the scheduler lock is held across both steps.
	uint64_t id = S().next_event_id; // the id add_event_locked will hand out
	uint64_t got = add_event_locked(jiffies_deadline(expires), executor::softirq,
					[timer, id] { run_timer(timer, id); }, "timer");
	(void)got;
	(*pending)[timer] = id;
	// 1 if the timer was pending and has been moved, 0 if it was idle.
	return was;
}

void add_timer(struct timer_list *timer) { mod_timer(timer, timer->expires); }

int mod_timer_pending(struct timer_list *timer, unsigned long expires)
{
	{
		std::lock_guard<std::mutex> g(S().m);
		if (!pending->count(timer))
			return 0;
	}
	return mod_timer(timer, expires);
}

int del_timer(struct timer_list *timer)
{
	std::lock_guard<std::mutex> g(S().m);
	return detach_locked(timer);
}

int del_timer_sync(struct timer_list *timer)
{
	vtask *t = cur();
	std::unique_lock<std::mutex> lk(S().m);
	int was = detach_locked(timer);
	// Called from a softirq callback, waiting would block the very task that has to finish that
	// callback, so the wait is skipped there.
	if (S().executor_task[(int)executor::softirq] != t)
		wait_not_running_locked(lk, timer, 0);
	return was;
}

int timer_pending(const struct timer_list *timer)
{
	std::lock_guard<std::mutex> g(S().m);
	return pending->count(timer) != 0;
}

// ---- hrtimers ----

namespace {

// What a clock reads ahead of board time: the wall-clock offset for CLOCK_REALTIME, 0 for the
// others.
s64 clock_offset(clockid_t clk)
{
	return clk == CLOCK_REALTIME ? ktime_get_real().tv64 - ktime_get().tv64 : 0;
}

void arm_hrtimer_locked(struct hrtimer *timer);

void run_hrtimer(struct hrtimer *timer, uint64_t id)
{
	std::unique_lock<std::mutex> lk(S().m);
	auto it = pending->find(timer);
	if (it == pending->end() || it->second != id)
		return;
	pending->erase(it);
	running_timer[1] = timer;
	lk.unlock();
	// Marks hard-interrupt context around the callback, which is what makes in_irq() true inside
	// it.
	irq_enter();
	enum hrtimer_restart r = timer->function(timer);
	irq_exit();
	lk.lock();
	running_timer[1] = nullptr;
	// A callback may have started its own timer again. That arming wins, and a second event is not
	// queued.
	if (r == HRTIMER_RESTART && !pending->count(timer))
		arm_hrtimer_locked(timer);
	wake_obj_locked(&running_marker, 0);
}

void arm_hrtimer_locked(struct hrtimer *timer)
{
	// Expiries are kept in the timer's own clock, while events are queued in board time. An expiry
	// before boot would come out negative and is clamped to 0 below.
	s64 at = timer->_softexpires.tv64 - clock_offset(timer->clockid);
	uint64_t id = S().next_event_id;
	add_event_locked(at < 0 ? 0 : (uint64_t)at, executor::hw, [timer, id] { run_hrtimer(timer, id); }, "hrtimer");
	(*pending)[timer] = id;
}

} // namespace

void hrtimer_init(struct hrtimer *timer, clockid_t which_clock, enum hrtimer_mode mode)
{
	timer->_softexpires.tv64 = 0;
	timer->function = NULL;
	timer->clockid = which_clock;
	timer->state = 0;
	timer->base = NULL;
}

int hrtimer_start_range_ns(struct hrtimer *timer, ktime_t tim, unsigned long range_ns, const enum hrtimer_mode mode)
{
	start_executors();
	std::lock_guard<std::mutex> g(S().m);
	int was = detach_locked(timer);
	// Relative times become absolute here, in the timer's clock, so re-arming and hrtimer_forward
	// work from a fixed point. range_ns is ignored, so expiries are exact.
	if (mode & HRTIMER_MODE_REL)
		tim.tv64 += (s64)S().now + clock_offset(timer->clockid);
	timer->_softexpires = tim;
	arm_hrtimer_locked(timer);
	return was;
}

int hrtimer_start(struct hrtimer *timer, ktime_t tim, const enum hrtimer_mode mode)
{
	return hrtimer_start_range_ns(timer, tim, 0, mode);
}

int hrtimer_try_to_cancel(struct hrtimer *timer)
{
	std::lock_guard<std::mutex> g(S().m);
	// -1 means the callback is running and nothing was cancelled. Otherwise the result is 1 for a
	// pending timer and 0 for an idle one.
	if (running_timer[1] == timer)
		return -1;
	return detach_locked(timer);
}

int hrtimer_cancel(struct hrtimer *timer)
{
	vtask *t = cur();
	std::unique_lock<std::mutex> lk(S().m);
	// Removes the pending arming first, then waits for a callback in progress, except on the task
	// that runs hrtimer callbacks, which would wait for itself.
	int was = detach_locked(timer);
	if (S().executor_task[(int)executor::hw] != t)
		wait_not_running_locked(lk, timer, 1);
	return was;
}

int hrtimer_active(const struct hrtimer *timer)
{
	std::lock_guard<std::mutex> g(S().m);
	// A timer inside its callback counts as active although it is no longer in pending;
	// hrtimer_is_queued leaves that case out.
	return pending->count(timer) || running_timer[1] == timer;
}

int hrtimer_is_queued(struct hrtimer *timer)
{
	std::lock_guard<std::mutex> g(S().m);
	return pending->count(timer) != 0;
}

u64 hrtimer_forward(struct hrtimer *timer, ktime_t now, ktime_t interval)
{
	s64 delta = now.tv64 - timer->_softexpires.tv64;
	// Not yet expired, or an interval that cannot advance the expiry. The second test also keeps
	// the division below from dividing by zero.
	if (delta < 0 || interval.tv64 <= 0)
		return 0;
	// Skips missed periods and lands past now: expiry 10 ms, now 15, interval 2 gives 5 / 2 + 1 =
	// 3 periods and a new expiry of 16. Only the field changes; an event already queued keeps its
	// time.
	u64 orun = (u64)(delta / interval.tv64) + 1;
	timer->_softexpires.tv64 += (s64)orun * interval.tv64;
	return orun;
}

ktime_t hrtimer_cb_get_time(struct hrtimer *timer)
{
	return ktime_t{ktime_get().tv64 + clock_offset(timer->clockid)};
}

u64 hrtimer_forward_now(struct hrtimer *timer, ktime_t interval)
{
	return hrtimer_forward(timer, hrtimer_cb_get_time(timer), interval);
}

ktime_t hrtimer_get_remaining(const struct hrtimer *timer)
{
	// Negative once the expiry has passed.
	return ktime_t{timer->_softexpires.tv64 - hrtimer_cb_get_time((struct hrtimer *)timer).tv64};
}

// ---- tasklets ----

namespace {

void run_tasklet(struct tasklet_struct *t)
{
	{
		std::lock_guard<std::mutex> g(S().m);
		if (t->count > 0)
			return; // disabled: tasklet_enable() queues it again
		set_bit(TASKLET_STATE_RUN, &t->state);
		// Cleared before the function runs, so a schedule made during the run queues another one.
		clear_bit(TASKLET_STATE_SCHED, &t->state);
	}
	// Runs without the scheduler lock, so the function can call complete() or schedule tasklets,
	// which take it.
	t->func(t->data);
	std::lock_guard<std::mutex> g(S().m);
	clear_bit(TASKLET_STATE_RUN, &t->state);
	// RUN is cleared and waiters are woken under one lock hold, so wait_tasklet_idle cannot miss
	// the change.
	wake_obj_locked(t, 0);
}

void queue_tasklet_locked(struct tasklet_struct *t)
{
	run_now_locked(executor::softirq, [t] { run_tasklet(t); });
}

void wait_tasklet_idle(struct tasklet_struct *t, bool sched_too)
{
	vtask *self = cur();
	std::unique_lock<std::mutex> lk(S().m);
	// Disabling waits for a run in progress; killing passes sched_too and also waits for a
	// scheduled run to be used up.
	while (test_bit(TASKLET_STATE_RUN, &t->state) || (sched_too && test_bit(TASKLET_STATE_SCHED, &t->state))) {
		self->wait_obj = t;
		self->reason = "tasklet_kill()";
		sleep_locked(lk, self, NEVER);
	}
}

} // namespace

void tasklet_init(struct tasklet_struct *t, void (*func)(unsigned long), unsigned long data)
{
	t->next = NULL;
	t->state = 0;
	t->count = 0;
	t->func = func;
	t->data = data;
}

void tasklet_schedule(struct tasklet_struct *t)
{
	start_executors();
	std::lock_guard<std::mutex> g(S().m);
	// The bit merges repeated schedules into one queued run until that run starts.
	if (!test_and_set_bit(TASKLET_STATE_SCHED, &t->state))
		queue_tasklet_locked(t);
}

void tasklet_hi_schedule(struct tasklet_struct *t) { tasklet_schedule(t); }

void tasklet_disable_nosync(struct tasklet_struct *t)
{
	std::lock_guard<std::mutex> g(S().m);
	t->count++;
}

void tasklet_disable(struct tasklet_struct *t)
{
	// The count goes up before the wait, so no new run can start once the current one has
	// finished.
	tasklet_disable_nosync(t);
	wait_tasklet_idle(t, false);
}

void tasklet_enable(struct tasklet_struct *t)
{
	std::lock_guard<std::mutex> g(S().m);
	// Disables nest, so only the last enable counts. A schedule made meanwhile left SCHED set, and
	// that run is queued now.
	if (--t->count == 0 && test_bit(TASKLET_STATE_SCHED, &t->state))
		queue_tasklet_locked(t);
}

void tasklet_kill(struct tasklet_struct *t)
{
	might_sleep();
	// A disabled tasklet that is scheduled never runs; kill just drops it.
	{
		std::lock_guard<std::mutex> g(S().m);
		if (t->count > 0)
			clear_bit(TASKLET_STATE_SCHED, &t->state);
	}
	wait_tasklet_idle(t, true);
}
