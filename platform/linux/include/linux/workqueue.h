/*
 * Declares the interface for deferring a function call to a worker context. A caller embeds a
 * work_struct in its own object, binds it to a function with an initializer and queues it, at once
 * or, wrapped in a delayed_work, after a delay. The function receives just the work_struct pointer
 * and finds its way back to the enclosing object from that. The queue-creating macros reduce to
 * alloc_workqueue with different flags and a max_active of 1.
 */
#pragma once
// Workqueues run their items on worker contexts of the layer; delayed work waits on a timer
// of the board's clock.
#include <linux/types.h>
#include <linux/list.h>
#include <linux/timer.h>

struct work_struct;
typedef void (*work_func_t)(struct work_struct *work);

struct work_struct {
	unsigned long data; /* pending bit and layer bookkeeping */
	struct list_head entry;
	work_func_t func;
	void *wq;           /* the queue it was last queued on */
};

struct delayed_work {
	struct work_struct work;
	struct timer_list timer;
	struct workqueue_struct *wq;
};

struct workqueue_struct;

#define WORK_STRUCT_PENDING_BIT 0
// LIST_HEAD_INIT makes entry point at itself, so n must name the very variable being initialised.
// A work_struct copied by assignment would keep list pointers into the original.
#define __WORK_INITIALIZER(n, f) { 0, LIST_HEAD_INIT((n).entry), (f), NULL }
#define DECLARE_WORK(n, f) struct work_struct n = __WORK_INITIALIZER(n, f)
#define DECLARE_DELAYED_WORK(n, f) \
	struct delayed_work n = { __WORK_INITIALIZER((n).work, (f)), TIMER_INITIALIZER(NULL, 0, 0), NULL }

void __init_work(struct work_struct *work, work_func_t func);
#define INIT_WORK(w, f) __init_work((w), (f))
#define INIT_WORK_ONSTACK INIT_WORK
void __init_delayed_work(struct delayed_work *dwork, work_func_t func);
#define INIT_DELAYED_WORK(w, f) __init_delayed_work((w), (f))
#define INIT_DEFERRABLE_WORK INIT_DELAYED_WORK
#define INIT_DELAYED_WORK_DEFERRABLE INIT_DELAYED_WORK
static inline struct delayed_work *to_delayed_work(struct work_struct *work)
{
	// Valid only for a work_struct that is the work member of a delayed_work; for a plain one the
	// result points at unrelated memory.
	return container_of(work, struct delayed_work, work);
}
#define work_pending(work) test_bit(WORK_STRUCT_PENDING_BIT, &(work)->data)
// Tests the bit of the embedded work; the timer itself is not looked at.
#define delayed_work_pending(w) work_pending(&(w)->work)

enum {
	WQ_NON_REENTRANT = 1 << 0,
	WQ_UNBOUND = 1 << 1,
	WQ_FREEZABLE = 1 << 2,
	WQ_MEM_RECLAIM = 1 << 3,
	WQ_HIGHPRI = 1 << 4,
	WQ_CPU_INTENSIVE = 1 << 5,
	WQ_SYSFS = 1 << 6,
	__WQ_ORDERED = 1 << 17,
	// A limit, not a flag, though it shares the enum; the default below it comes to 512 / 2 = 256.
	WQ_MAX_ACTIVE = 512,
	WQ_DFL_ACTIVE = WQ_MAX_ACTIVE / 2,
};

__printf(1, 4) struct workqueue_struct *alloc_workqueue(const char *fmt, unsigned int flags,
						       int max_active, ...);
#define alloc_ordered_workqueue(fmt, flags, ...) \
	alloc_workqueue(fmt, WQ_UNBOUND | __WQ_ORDERED | (flags), 1, ##__VA_ARGS__)
// The name goes through "%s", so a percent sign in it is not taken as a format directive.
#define create_workqueue(name) alloc_workqueue("%s", WQ_MEM_RECLAIM, 1, (name))
#define create_freezable_workqueue(name) alloc_workqueue("%s", WQ_FREEZABLE | WQ_UNBOUND | WQ_MEM_RECLAIM, 1, (name))
#define create_singlethread_workqueue(name) alloc_ordered_workqueue("%s", WQ_MEM_RECLAIM, (name))
void destroy_workqueue(struct workqueue_struct *wq);

extern struct workqueue_struct *system_wq;
extern struct workqueue_struct *system_long_wq;
extern struct workqueue_struct *system_unbound_wq;
extern struct workqueue_struct *system_freezable_wq;

bool queue_work(struct workqueue_struct *wq, struct work_struct *work);
bool queue_work_on(int cpu, struct workqueue_struct *wq, struct work_struct *work);
bool queue_delayed_work(struct workqueue_struct *wq, struct delayed_work *work, unsigned long delay);
bool queue_delayed_work_on(int cpu, struct workqueue_struct *wq, struct delayed_work *work, unsigned long delay);
bool mod_delayed_work(struct workqueue_struct *wq, struct delayed_work *dwork, unsigned long delay);
bool schedule_work(struct work_struct *work);
bool schedule_delayed_work(struct delayed_work *dwork, unsigned long delay);
bool cancel_work_sync(struct work_struct *work);
bool cancel_delayed_work(struct delayed_work *dwork);
bool cancel_delayed_work_sync(struct delayed_work *dwork);
bool flush_work(struct work_struct *work);
bool flush_delayed_work(struct delayed_work *dwork);
void flush_workqueue(struct workqueue_struct *wq);
void flush_scheduled_work(void);
void drain_workqueue(struct workqueue_struct *wq);
bool current_is_workqueue_rescuer(void);
