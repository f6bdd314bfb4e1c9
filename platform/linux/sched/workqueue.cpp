// Workqueues: each queue has its own worker contexts (one for ordered queues, up to four
// otherwise); an item never runs on two workers at once, as in the kernel.
#include "core.h"

#include <linux/kernel.h>
#include <linux/kthread.h>
#include <linux/slab.h>
#include <linux/workqueue.h>
#include <vboard/sched.h>

#include <cstdarg>
#include <set>

using namespace vboard::sched;

struct workqueue_struct {
	char name[32];
	unsigned int flags;
	int nr_workers;
	std::deque<std::pair<struct work_struct *, uint64_t>> queue; // item, flush sequence
	std::set<struct work_struct *> running;
	// Sorted, so the first element is the oldest unfinished item, which flush_workqueue compares
	// with its target.
	std::multiset<uint64_t> outstanding; // sequences queued or running
	uint64_t seq = 0;
	bool dying = false;
	// Workers still inside worker_fn's loop; destroy_workqueue waits for 0.
	int alive = 0;
	std::vector<struct task_struct *> workers;
};

// Null until init_system_queues runs; passing one of these earlier means passing null, which
// resolve() turns into system_wq.
struct workqueue_struct *system_wq;
struct workqueue_struct *system_long_wq;
struct workqueue_struct *system_unbound_wq;
struct workqueue_struct *system_freezable_wq;

namespace {

// Shared by the waiters of all queues, so a wake-up may concern another queue and wait_locked
// tests its condition again.
const int wq_event = 0; // wait object for flushers and cancellers

// Every queue ever made: destroyed queues keep their record (work items may point at it).
std::vector<struct workqueue_struct *> *all_queues = new std::vector<struct workqueue_struct *>;

int worker_fn(void *data)
{
	struct workqueue_struct *wq = (struct workqueue_struct *)data;
	vtask *t = cur();
	t->daemon = true;
	std::unique_lock<std::mutex> lk(S().m);
	for (;;) {
		// Takes the oldest item that is not running on this queue; an item requeued during its own
		// run stays queued until that run ends.
		auto it = std::find_if(wq->queue.begin(), wq->queue.end(),
				       [&](auto &e) { return !wq->running.count(e.first); });
		// The dying flag counts only when nothing is runnable, so remaining items still run. An
		// item passed over because it is running is picked up later by the worker running it,
		// which loops once more.
		if (it == wq->queue.end()) {
			if (wq->dying)
				break;
			t->wait_obj = wq;
			t->reason = "waiting for work";
			sleep_locked(lk, t, NEVER);
			continue;
		}
		struct work_struct *work = it->first;
		uint64_t seq = it->second;
		wq->queue.erase(it);
		// Cleared before the call, so the function can queue its own item again; queue_work would
		// refuse it while the bit was set.
		clear_bit(WORK_STRUCT_PENDING_BIT, &work->data);
		wq->running.insert(work);
		work_func_t fn = work->func;
		// The function runs unlocked because it may sleep or call queue_work, which takes the same
		// mutex.
		lk.unlock();
		fn(work);
		lk.lock();
		// From here the pointer is only a set key and is not dereferenced, so a function that
		// frees its own item does not upset this bookkeeping.
		wq->running.erase(work);
		wq->outstanding.erase(wq->outstanding.find(seq));
		wake_obj_locked(&wq_event, 0);
		// An item skipped while it was running may be runnable now, and its enqueue wake-up has
		// already been spent.
		if (!wq->queue.empty())
			wake_obj_locked(wq, 1);
	}
	wq->alive--;
	wake_obj_locked(&wq_event, 0);
	return 0;
}

// The caller has already set the pending bit, which keeps an item from being queued twice. The
// constant true lets queuing calls return the result directly.
bool enqueue_locked(struct workqueue_struct *wq, struct work_struct *work)
{
	uint64_t seq = ++wq->seq;
	wq->queue.emplace_back(work, seq);
	wq->outstanding.insert(seq);
	work->wq = wq;
	wake_obj_locked(wq, 1);
	return true;
}

void wait_locked(std::unique_lock<std::mutex> &lk, const char *why, const std::function<bool()> &done)
{
	vtask *t = cur();
	while (!done()) {
		t->wait_obj = &wq_event;
		t->reason = why;
		sleep_locked(lk, t, NEVER);
	}
}

void delayed_work_timer_fn(unsigned long data)
{
	struct delayed_work *dwork = (struct delayed_work *)data;
	std::lock_guard<std::mutex> g(S().m);
	// A cancel may have cleared the bit after the timer expired but before this lock was taken;
	// the item must then stay out of the queue.
	if (test_bit(WORK_STRUCT_PENDING_BIT, &dwork->work.data) && dwork->wq)
		enqueue_locked(dwork->wq, &dwork->work);
}

// Removes a queued item and its sequence number together, since a number left behind would block
// flushes for good. Returns false when the item was never queued, has already been taken by a
// worker, or is still waiting on its timer.
bool dequeue_locked(struct work_struct *work)
{
	struct workqueue_struct *wq = (struct workqueue_struct *)work->wq;
	if (!wq)
		return false;
	for (auto it = wq->queue.begin(); it != wq->queue.end(); ++it) {
		if (it->first == work) {
			wq->outstanding.erase(wq->outstanding.find(it->second));
			wq->queue.erase(it);
			wake_obj_locked(&wq_event, 0);
			return true;
		}
	}
	return false;
}

struct workqueue_struct *make_wq(const char *name, unsigned int flags, int max_active)
{
	struct workqueue_struct *wq = new workqueue_struct;
	{
		std::lock_guard<std::mutex> g(S().m);
		all_queues->push_back(wq);
	}
	snprintf(wq->name, sizeof(wq->name), "%s", name);
	wq->flags = flags;
	// Ordered queues and a limit of 1 get one worker, so items run one after another. Otherwise 0
	// gives 4 workers, 3 gives 3 and 16 gives 4.
	if ((flags & __WQ_ORDERED) || max_active == 1)
		wq->nr_workers = 1;
	else
		wq->nr_workers = max_active <= 0 ? 4 : std::min(max_active, 4);
	for (int i = 0; i < wq->nr_workers; i++) {
		struct task_struct *k = kthread_create(worker_fn, wq, "kworker/%s:%d", wq->name, i);
		wq->workers.push_back(k);
		wq->alive++;
		vboard::set_daemon(k);
		wake_up_process(k);
	}
	return wq;
}

std::once_flag system_once;

void init_system_queues()
{
	std::call_once(system_once, [] {
		system_wq = make_wq("events", 0, 0);
		system_long_wq = make_wq("events_long", 0, 0);
		system_unbound_wq = make_wq("events_unbound", WQ_UNBOUND, 0);
		system_freezable_wq = make_wq("events_freezable", WQ_FREEZABLE, 0);
	});
}

struct workqueue_struct *resolve(struct workqueue_struct *wq)
{
	if (!wq) {
		init_system_queues();
		return system_wq;
	}
	return wq;
}

} // namespace

struct workqueue_struct *alloc_workqueue(const char *fmt, unsigned int flags, int max_active, ...)
{
	char name[32];
	va_list ap;
	va_start(ap, max_active);
	vsnprintf(name, sizeof(name), fmt, ap);
	va_end(ap);
	return make_wq(name, flags, max_active);
}

void destroy_workqueue(struct workqueue_struct *wq)
{
	if (!wq)
		return;
	// Draining comes before dying is set, so the workers are still there to finish the queued
	// items.
	drain_workqueue(wq);
	std::unique_lock<std::mutex> lk(S().m);
	wq->dying = true;
	wake_obj_locked(wq, 0);
	wait_locked(lk, "destroy_workqueue()", [&] { return wq->alive == 0; });
	// The workers' threads have ended; the record stays (work items may still point at it).
}

void __init_work(struct work_struct *work, work_func_t func)
{
	work->data = 0;
	INIT_LIST_HEAD(&work->entry);
	work->func = func;
	work->wq = NULL;
}

void __init_delayed_work(struct delayed_work *dwork, work_func_t func)
{
	__init_work(&dwork->work, func);
	init_timer(&dwork->timer);
	dwork->timer.function = delayed_work_timer_fn;
	dwork->timer.data = (unsigned long)dwork;
	dwork->wq = NULL;
}

bool queue_work(struct workqueue_struct *wq, struct work_struct *work)
{
	wq = resolve(wq);
	std::lock_guard<std::mutex> g(S().m);
	// An item that is already pending keeps its place, and the caller gets false.
	if (test_and_set_bit(WORK_STRUCT_PENDING_BIT, &work->data))
		return false;
	return enqueue_locked(wq, work);
}

bool queue_work_on(int cpu, struct workqueue_struct *wq, struct work_struct *work) { return queue_work(wq, work); }

bool queue_delayed_work(struct workqueue_struct *wq, struct delayed_work *dwork, unsigned long delay)
{
	wq = resolve(wq);
	{
		std::lock_guard<std::mutex> g(S().m);
		if (test_and_set_bit(WORK_STRUCT_PENDING_BIT, &dwork->work.data))
			return false;
		dwork->wq = wq;
		dwork->work.wq = wq;
		// With no delay the item skips the timer and is queued under the same lock that set its
		// pending bit.
		if (!delay)
			return enqueue_locked(wq, &dwork->work);
	}
	// DECLARE_DELAYED_WORK leaves the timer bare.
	dwork->timer.function = delayed_work_timer_fn;
	dwork->timer.data = (unsigned long)dwork;
	mod_timer(&dwork->timer, jiffies + delay);
	return true;
}

bool queue_delayed_work_on(int cpu, struct workqueue_struct *wq, struct delayed_work *dwork, unsigned long delay)
{
	return queue_delayed_work(wq, dwork, delay);
}

bool mod_delayed_work(struct workqueue_struct *wq, struct delayed_work *dwork, unsigned long delay)
{
	// Without the cancel, a pending item would make queue_delayed_work return false and keep its
	// old delay.
	bool was = cancel_delayed_work(dwork);
	queue_delayed_work(wq, dwork, delay);
	return was;
}

bool schedule_work(struct work_struct *work) { return queue_work(NULL, work); }
bool schedule_delayed_work(struct delayed_work *dwork, unsigned long delay) { return queue_delayed_work(NULL, dwork, delay); }

static bool running_anywhere_locked(struct work_struct *work)
{
	struct workqueue_struct *wq = (struct workqueue_struct *)work->wq;
	return wq && wq->running.count(work);
}

// Waits until the item is neither pending nor running, and returns whether it had to wait. It must
// not be called from the item's own function, which counts as running until it returns.
bool flush_work(struct work_struct *work)
{
	might_sleep();
	std::unique_lock<std::mutex> lk(S().m);
	bool busy = test_bit(WORK_STRUCT_PENDING_BIT, &work->data) || running_anywhere_locked(work);
	wait_locked(lk, "flush_work()", [&] {
		return !test_bit(WORK_STRUCT_PENDING_BIT, &work->data) && !running_anywhere_locked(work);
	});
	return busy;
}

bool cancel_work_sync(struct work_struct *work)
{
	might_sleep();
	std::unique_lock<std::mutex> lk(S().m);
	bool was = test_and_clear_bit(WORK_STRUCT_PENDING_BIT, &work->data);
	if (was)
		dequeue_locked(work);
	wait_locked(lk, "cancel_work_sync()", [&] { return !running_anywhere_locked(work); });
	return was;
}

bool cancel_delayed_work(struct delayed_work *dwork)
{
	bool timer_was = del_timer(&dwork->timer);
	std::lock_guard<std::mutex> g(S().m);
	bool queued = dequeue_locked(&dwork->work);
	bool was = test_and_clear_bit(WORK_STRUCT_PENDING_BIT, &dwork->work.data);
	return was && (timer_was || queued);
}

bool cancel_delayed_work_sync(struct delayed_work *dwork)
{
	// The timer goes first, without S().m held: del_timer_sync waits for a running handler, and
	// that handler takes the same mutex.
	bool timer_was = del_timer_sync(&dwork->timer);
	bool work_was = cancel_work_sync(&dwork->work);
	return timer_was || work_was;
}

bool flush_delayed_work(struct delayed_work *dwork)
{
	// Stopping an armed timer and queuing the item at once spares flush_work the rest of the
	// delay, since the pending bit stays set throughout it.
	if (del_timer_sync(&dwork->timer)) {
		std::lock_guard<std::mutex> g(S().m);
		if (test_bit(WORK_STRUCT_PENDING_BIT, &dwork->work.data) && dwork->wq)
			enqueue_locked(dwork->wq, &dwork->work);
	}
	return flush_work(&dwork->work);
}

void flush_workqueue(struct workqueue_struct *wq)
{
	might_sleep();
	wq = resolve(wq);
	std::unique_lock<std::mutex> lk(S().m);
	// Only items queued up to now count. With seq at 7 and 5 and 7 outstanding, the wait ends once
	// both are gone, even if 8 has been queued meanwhile.
	uint64_t target = wq->seq;
	wait_locked(lk, "flush_workqueue()", [&] {
		return wq->outstanding.empty() || *wq->outstanding.begin() > target;
	});
}

void flush_scheduled_work(void) { flush_workqueue(NULL); }

// Unlike flush_workqueue, this also waits for items added during the wait, and wq must not be
// null.
void drain_workqueue(struct workqueue_struct *wq)
{
	might_sleep();
	std::unique_lock<std::mutex> lk(S().m);
	wait_locked(lk, "drain_workqueue()", [&] { return wq->outstanding.empty(); });
}

bool current_is_workqueue_rescuer(void) { return false; }
