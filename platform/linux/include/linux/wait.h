/*
 * Lets a context sleep until a condition holds and lets others wake it through a shared queue
 * head. Each wait_event form tests the condition once, then enters the common loop, which queues
 * the caller, retests, checks for a signal if interruptible, checks the time left and only then
 * sleeps. A waker has to make the condition true before it calls a wake_up form, because a woken
 * waiter tests again and goes back to sleep if the condition is still false.
 */
#pragma once
// Wait queues and the wait_event family, the kernel's pattern: the waiter marks itself
// sleeping before it tests the condition, so a wake-up between test and sleep is not lost.
#include <linux/compiler.h>
#include <linux/types.h>
#include <linux/list.h>
#include <linux/spinlock.h>
#include <linux/sched.h>
#include <linux/errno.h>
#include <climits>

typedef struct __wait_queue wait_queue_t;
typedef int (*wait_queue_func_t)(wait_queue_t *wait, unsigned mode, int flags, void *key);

#define WQ_FLAG_EXCLUSIVE 0x01

// One waiter's entry on a queue: func is the callback for a wake-up, priv holds the task and
// task_list links the entry into the head's list. The DEFINE_WAIT forms place it on the waiter's
// stack when used inside a function, so it must be off the queue before that scope ends;
// finish_wait does this for the loop below.
struct __wait_queue {
	unsigned int flags;
	void *priv;
	wait_queue_func_t func;
	struct list_head task_list;
};

struct __wait_queue_head {
	spinlock_t lock;
	struct list_head task_list;
};
typedef struct __wait_queue_head wait_queue_head_t;

// An empty circular list points at itself, so both links take the head's own address. That is why
// name must be the variable being initialised.
#define __WAIT_QUEUE_HEAD_INITIALIZER(name) { __SPIN_LOCK_UNLOCKED(name.lock), { &(name).task_list, &(name).task_list } }
#define DECLARE_WAIT_QUEUE_HEAD(name) wait_queue_head_t name = __WAIT_QUEUE_HEAD_INITIALIZER(name)
void __init_waitqueue_head(wait_queue_head_t *q, const char *name);
#define init_waitqueue_head(q) __init_waitqueue_head(q, #q)

int default_wake_function(wait_queue_t *wait, unsigned mode, int flags, void *key);
int autoremove_wake_function(wait_queue_t *wait, unsigned mode, int flags, void *key);
#define DEFINE_WAIT_FUNC(name, function) \
	wait_queue_t name = { 0, current, function, LIST_HEAD_INIT((name).task_list) }
#define DEFINE_WAIT(name) DEFINE_WAIT_FUNC(name, autoremove_wake_function)
// Unlike DEFINE_WAIT, this leaves the links NULL, so the entry is no list of its own and has to go
// through an add_wait_queue call first.
#define DECLARE_WAITQUEUE(name, tsk) \
	wait_queue_t name = { 0, tsk, default_wake_function, { NULL, NULL } }
// Leaves task_list untouched; linking the entry is the job of add_wait_queue.
static inline void init_waitqueue_entry(wait_queue_t *q, struct task_struct *p)
{
	q->flags = 0;
	q->priv = p;
	q->func = default_wake_function;
}

void add_wait_queue(wait_queue_head_t *q, wait_queue_t *wait);
void add_wait_queue_exclusive(wait_queue_head_t *q, wait_queue_t *wait);
void remove_wait_queue(wait_queue_head_t *q, wait_queue_t *wait);
void prepare_to_wait(wait_queue_head_t *q, wait_queue_t *wait, int state);
void prepare_to_wait_exclusive(wait_queue_head_t *q, wait_queue_t *wait, int state);
void finish_wait(wait_queue_head_t *q, wait_queue_t *wait);
int waitqueue_active(wait_queue_head_t *q);

// mode is a mask of the sleep states to wake, and nr limits the exclusive waiters woken, with 0 in
// the _all forms meaning no limit. A waiter in wait_event() sleeps uninterruptibly, so the
// interruptible forms do not reach it.
void __wake_up(wait_queue_head_t *q, unsigned int mode, int nr, void *key);
#define wake_up(x) __wake_up(x, TASK_NORMAL, 1, NULL)
#define wake_up_nr(x, nr) __wake_up(x, TASK_NORMAL, nr, NULL)
#define wake_up_all(x) __wake_up(x, TASK_NORMAL, 0, NULL)
#define wake_up_interruptible(x) __wake_up(x, TASK_INTERRUPTIBLE, 1, NULL)
#define wake_up_interruptible_all(x) __wake_up(x, TASK_INTERRUPTIBLE, 0, NULL)
#define wake_up_interruptible_nr(x, nr) __wake_up(x, TASK_INTERRUPTIBLE, nr, NULL)
#define wake_up_locked(x) wake_up(x)
#define TASK_NORMAL (TASK_INTERRUPTIBLE | TASK_UNINTERRUPTIBLE)

// What the current context waits for, for the board's stuck report.
void __vboard_wait_reason(const char *what, const void *obj);

// One loop for every form: state is TASK_UNINTERRUPTIBLE or TASK_INTERRUPTIBLE, tmo is the
// jiffies left (MAX_SCHEDULE_TIMEOUT: none). Evaluates to the jiffies left (at least 1 when
// the condition held), 0 when the time ran out, or -ERESTARTSYS on a signal.
#define ___wait_event(wq, condition, state, exclusive, timeout, before, after)         \
	({                                                                              \
		DEFINE_WAIT(__wait);                                                    \
		long __tmo = (timeout);                                                 \
		for (;;) {                                                              \
			if (exclusive)                                                  \
				prepare_to_wait_exclusive(&(wq), &__wait, state);       \
			else                                                            \
				prepare_to_wait(&(wq), &__wait, state);                 \
			if (condition) {                                                \
				if (!__tmo)                                             \
					__tmo = 1;                                      \
				break;                                                  \
			}                                                               \
			if ((state) == TASK_INTERRUPTIBLE && signal_pending(current)) { \
				__tmo = -ERESTARTSYS;                                   \
				break;                                                  \
			}                                                               \
			if (!__tmo)                                                     \
				break;                                                  \
			__vboard_wait_reason("wait_event(" #wq ", " #condition ")", &(wq)); \
			before;                                                         \
			__tmo = schedule_timeout(__tmo);                                \
			after;                                                          \
		}                                                                       \
		finish_wait(&(wq), &__wait);                                            \
		__tmo;                                                                  \
	})

// The first test avoids the queue altogether when the condition already holds. Otherwise the
// condition is evaluated again on every pass, so it must bear repetition, and it should not sleep,
// because the loop evaluates it with the task already marked as sleeping.
#define wait_event(wq, condition)                                                        \
	do {                                                                             \
		if (!(condition))                                                        \
			(void)___wait_event(wq, condition, TASK_UNINTERRUPTIBLE, 0,      \
					    MAX_SCHEDULE_TIMEOUT, , );                   \
	} while (0)

// Gives 0 only on a timeout. With 100 jiffies and a wake-up after 30 that makes the condition
// true, the result is 70. When the time runs out, the loop still tests the condition once more,
// and a late success gives 1 instead of 0. The local is __r because the loop declares __tmo from
// its timeout argument; sharing one name would make that variable initialise itself.
#define wait_event_timeout(wq, condition, timeout)                                       \
	({                                                                               \
		long __r = (timeout);                                                    \
		if (condition)                                                           \
			__r = __r ? __r : 1;                                             \
		else                                                                     \
			__r = ___wait_event(wq, condition, TASK_UNINTERRUPTIBLE, 0, __r, , ); \
		__r;                                                                     \
	})

// Folds the jiffies left into 0, so callers see 0 for success or -ERESTARTSYS. The loop tests the
// condition before the signal, so success wins when both are present.
#define wait_event_interruptible(wq, condition)                                          \
	({                                                                               \
		int __r = 0;                                                             \
		if (!(condition))                                                        \
			__r = (int)___wait_event(wq, condition, TASK_INTERRUPTIBLE, 0,   \
						 MAX_SCHEDULE_TIMEOUT, , );              \
		__r < 0 ? __r : 0;                                                       \
	})

// Queues through prepare_to_wait_exclusive, for events that only one waiter can consume:
// wake_up_interruptible() passes nr 1 and so need not rouse every such waiter.
#define wait_event_interruptible_exclusive(wq, condition)                                \
	({                                                                               \
		int __r = 0;                                                             \
		if (!(condition))                                                        \
			__r = (int)___wait_event(wq, condition, TASK_INTERRUPTIBLE, 1,   \
						 MAX_SCHEDULE_TIMEOUT, , );              \
		__r < 0 ? __r : 0;                                                       \
	})

// Three outcomes: positive jiffies left, 0 for a timeout, negative for a signal. A plain truth
// test would take a signal for success.
#define wait_event_interruptible_timeout(wq, condition, timeout)                         \
	({                                                                               \
		long __r = (timeout);                                                    \
		if (condition)                                                           \
			__r = __r ? __r : 1;                                             \
		else                                                                     \
			__r = ___wait_event(wq, condition, TASK_INTERRUPTIBLE, 0, __r, , ); \
		__r;                                                                     \
	})

// Killable waits are interruptible ones here, so whatever signal_pending() reports ends them.
#define wait_event_killable(wq, condition) wait_event_interruptible(wq, condition)

// Enter with lock held through spin_lock_irq. The lock is dropped only around schedule_timeout,
// after the task has been queued, and taken again before the next test, so the condition is always
// read under it and the caller still holds it afterwards. Pass the lock itself, not a pointer,
// since the macro takes its address.
#define wait_event_lock_irq(wq, condition, lock)                                         \
	do {                                                                             \
		if (!(condition))                                                        \
			(void)___wait_event(wq, condition, TASK_UNINTERRUPTIBLE, 0,      \
					    MAX_SCHEDULE_TIMEOUT, spin_unlock_irq(&(lock)), \
					    spin_lock_irq(&(lock)));                     \
	} while (0)
