// Wait queues and completions.
//
// The wait-queue lists are guarded by the scheduler lock rather than each head's spinlock, so
// a wake-up and the sleeper's state change are one step. Custom wake functions run under that
// lock and must not call back into the scheduler.
#include "core.h"

#include <linux/completion.h>
#include <linux/jiffies.h>
#include <linux/kernel.h>
#include <linux/wait.h>

using namespace vboard::sched;

int __vboard_try_to_wake_up_locked(struct task_struct *p, unsigned int mode);

void __init_waitqueue_head(wait_queue_head_t *q, const char *name)
{
	__spin_lock_init(&q->lock, name);
	INIT_LIST_HEAD(&q->task_list);
}

int default_wake_function(wait_queue_t *wait, unsigned mode, int flags, void *key)
{
	return __vboard_try_to_wake_up_locked((struct task_struct *)wait->priv, mode);
}

int autoremove_wake_function(wait_queue_t *wait, unsigned mode, int flags, void *key)
{
	int ret = default_wake_function(wait, mode, flags, key);
	// Unlinks the entry only if the task was really woken; otherwise it stays queued for a later
	// wake-up.
	if (ret)
		list_del_init(&wait->task_list);
	return ret;
}

static void add_locked(wait_queue_head_t *q, wait_queue_t *wait, bool exclusive)
{
	// Exclusive waiters go to the tail and others to the head, so __wake_up reaches the
	// non-exclusive ones before it can stop at an exclusive one.
	if (exclusive) {
		wait->flags |= WQ_FLAG_EXCLUSIVE;
		list_add_tail(&wait->task_list, &q->task_list);
	} else {
		wait->flags &= ~WQ_FLAG_EXCLUSIVE;
		list_add(&wait->task_list, &q->task_list);
	}
}

void add_wait_queue(wait_queue_head_t *q, wait_queue_t *wait)
{
	std::lock_guard<std::mutex> g(S().m);
	add_locked(q, wait, false);
}

void add_wait_queue_exclusive(wait_queue_head_t *q, wait_queue_t *wait)
{
	std::lock_guard<std::mutex> g(S().m);
	add_locked(q, wait, true);
}

void remove_wait_queue(wait_queue_head_t *q, wait_queue_t *wait)
{
	std::lock_guard<std::mutex> g(S().m);
	list_del_init(&wait->task_list);
}

static void prepare(wait_queue_head_t *q, wait_queue_t *wait, int state, bool exclusive)
{
	vtask *t = cur();
	std::lock_guard<std::mutex> g(S().m);
	// Wait loops call this on each pass, so an entry already linked is left where it is. A null
	// next means the entry has not been set up yet.
	if (!wait->task_list.next || list_empty(&wait->task_list))
		add_locked(q, wait, exclusive);
	// Set under the lock that wakers take. The caller must test its condition after this; a
	// wake-up in between then puts the task back to running and is not lost.
	t->ts.state = state;
}

void prepare_to_wait(wait_queue_head_t *q, wait_queue_t *wait, int state) { prepare(q, wait, state, false); }
void prepare_to_wait_exclusive(wait_queue_head_t *q, wait_queue_t *wait, int state) { prepare(q, wait, state, true); }

void finish_wait(wait_queue_head_t *q, wait_queue_t *wait)
{
	vtask *t = cur();
	std::lock_guard<std::mutex> g(S().m);
	t->ts.state = TASK_RUNNING;
	// autoremove_wake_function may have unlinked the entry already.
	if (wait->task_list.next && !list_empty(&wait->task_list))
		list_del_init(&wait->task_list);
}

int waitqueue_active(wait_queue_head_t *q)
{
	std::lock_guard<std::mutex> g(S().m);
	return !list_empty(&q->task_list);
}

void __wake_up(wait_queue_head_t *q, unsigned int mode, int nr_exclusive, void *key)
{
	std::lock_guard<std::mutex> g(S().m);
	wait_queue_t *curr, *next;
	// The safe form is needed because a wake function may unlink the current entry.
	list_for_each_entry_safe(curr, next, &q->task_list, task_list) {
		unsigned flags = curr->flags;
		// Only exclusive waiters that were actually woken use up the quota. Starting from 0, the
		// decrement gives -1 and does not hit zero, so the whole list is woken.
		if (curr->func(curr, mode, 0, key) && (flags & WQ_FLAG_EXCLUSIVE) && !--nr_exclusive)
			break;
	}
}

// ---- completions ----

void init_completion(struct completion *x)
{
	x->done = 0;
	init_waitqueue_head(&x->wait);
}

// Waits on the completion itself: done is counted under the scheduler lock.
static long wait_common(struct completion *x, long timeout, bool interruptible)
{
	might_sleep();
	vtask *t = cur();
	std::unique_lock<std::mutex> lk(S().m);
	uint64_t deadline = NEVER;
	unsigned long expire = jiffies + timeout;
	if (timeout != MAX_SCHEDULE_TIMEOUT) {
		uint64_t now = S().now;
		// Measured from the start of the current tick: at 25 ms, a timeout of 2 ends at 40 ms.
		deadline = now - now % TICK_NSEC + (uint64_t)timeout * TICK_NSEC;
	}
	// done is tested before the signal and the deadline, so a completion that has arrived wins
	// over both.
	while (!x->done) {
		if (interruptible && t->sigpending)
			return -ERESTARTSYS;
		if (timeout != MAX_SCHEDULE_TIMEOUT && S().now >= deadline)
			return 0;
		t->wait_obj = x;
		t->reason = "wait_for_completion()";
		t->reason_obj = x;
		// The task's earlier state is put back after sleeping, so a wait nested inside a
		// prepare_to_wait loop does not change it.
		long saved = t->ts.state;
		t->ts.state = interruptible ? TASK_INTERRUPTIBLE : TASK_UNINTERRUPTIBLE;
		sleep_locked(lk, t, deadline);
		t->ts.state = saved;
	}
	// UINT_MAX marks complete_all and is not used up, so later waiters pass too.
	if (x->done != UINT_MAX)
		x->done--;
	if (timeout == MAX_SCHEDULE_TIMEOUT)
		return timeout;
	long left = (long)(expire - jiffies);
	// At least 1 on success, even on the last tick, because 0 means timed out.
	return left > 0 ? left : 1;
}

void wait_for_completion(struct completion *x) { wait_common(x, MAX_SCHEDULE_TIMEOUT, false); }
int wait_for_completion_interruptible(struct completion *x)
{
	long r = wait_common(x, MAX_SCHEDULE_TIMEOUT, true);
	return r < 0 ? (int)r : 0;
}
// Any pending signal ends this wait, not just a fatal one.
int wait_for_completion_killable(struct completion *x) { return wait_for_completion_interruptible(x); }
unsigned long wait_for_completion_timeout(struct completion *x, unsigned long timeout)
{
	return (unsigned long)wait_common(x, (long)timeout, false);
}
long wait_for_completion_interruptible_timeout(struct completion *x, unsigned long timeout)
{
	return wait_common(x, (long)timeout, true);
}

bool try_wait_for_completion(struct completion *x)
{
	std::lock_guard<std::mutex> g(S().m);
	if (!x->done)
		return false;
	if (x->done != UINT_MAX)
		x->done--;
	return true;
}

bool completion_done(struct completion *x)
{
	std::lock_guard<std::mutex> g(S().m);
	return x->done != 0;
}

void complete(struct completion *x)
{
	std::lock_guard<std::mutex> g(S().m);
	// Stops at UINT_MAX, so a complete() after complete_all() does not wrap the count to 0.
	if (x->done != UINT_MAX)
		x->done++;
	// Wakes one waiter for the one count added. If nobody is waiting, the count remains for the
	// next wait.
	wake_obj_locked(x, 1);
}

void complete_all(struct completion *x)
{
	std::lock_guard<std::mutex> g(S().m);
	x->done = UINT_MAX;
	// Here 0 wakes all waiters, and each finds done set.
	wake_obj_locked(x, 0);
}
