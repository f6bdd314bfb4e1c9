/*
 * Declares the spinlock and rwlock types with their static and run-time initialisers. Raw and
 * ordinary spinlocks are one type here, so the raw names are aliases of the plain calls. The
 * irqsave forms yield a flags word that the matching irqrestore call takes back.
 */
#pragma once
// Spinlocks and rwlocks. A contended lock blocks its context in the scheduler (so the board's
// clock can move while the holder busy-waits), and holding one counts as atomic context.
#include <linux/compiler.h>
#include <linux/types.h>
#include <linux/preempt.h>

struct task_struct;

typedef struct raw_spinlock {
	volatile int locked;
	volatile int waiters;
	struct task_struct *owner;
	const char *name;
} raw_spinlock_t;
typedef raw_spinlock_t spinlock_t;

#define __RAW_SPIN_LOCK_UNLOCKED(n) { 0, 0, NULL, #n }
#define __SPIN_LOCK_UNLOCKED(n) __RAW_SPIN_LOCK_UNLOCKED(n)
#define DEFINE_SPINLOCK(x) spinlock_t x = __SPIN_LOCK_UNLOCKED(x)
#define DEFINE_RAW_SPINLOCK(x) raw_spinlock_t x = __RAW_SPIN_LOCK_UNLOCKED(x)

void __spin_lock_init(spinlock_t *lock, const char *name);
// Records the argument's source text as the name: spin_lock_init(&dev->lock) stores "&dev->lock".
#define spin_lock_init(l) __spin_lock_init(l, #l)
#define raw_spin_lock_init(l) __spin_lock_init(l, #l)
void spin_lock(spinlock_t *lock);
void spin_unlock(spinlock_t *lock);
int spin_trylock(spinlock_t *lock);
int spin_is_locked(spinlock_t *lock);
void spin_lock_irq(spinlock_t *lock);
void spin_unlock_irq(spinlock_t *lock);
void spin_lock_bh(spinlock_t *lock);
void spin_unlock_bh(spinlock_t *lock);
unsigned long __spin_lock_irqsave(spinlock_t *lock);
// A macro because it assigns to the caller's flags variable, which is passed by name and must keep
// its value until the irqrestore.
#define spin_lock_irqsave(lock, flags) do { (flags) = __spin_lock_irqsave(lock); } while (0)
void spin_unlock_irqrestore(spinlock_t *lock, unsigned long flags);
int __spin_trylock_irqsave(spinlock_t *lock, unsigned long *flags);
#define spin_trylock_irqsave(lock, flags) __spin_trylock_irqsave(lock, &(flags))
// Does not evaluate its argument, so nothing the caller needs may happen inside it.
#define assert_spin_locked(lock) do { } while (0)
// These aliases take no parameters, so raw_spin_lock_irqsave(l, f) turns into spin_lock_irqsave(l,
// f), which then expands as the macro above.
#define raw_spin_lock spin_lock
#define raw_spin_unlock spin_unlock
#define raw_spin_lock_irqsave spin_lock_irqsave
#define raw_spin_unlock_irqrestore spin_unlock_irqrestore
#define raw_spin_lock_irq spin_lock_irq
#define raw_spin_unlock_irq spin_unlock_irq

typedef struct {
	// 0 when free, otherwise the number of readers inside.
	volatile int readers; /* -1: a writer holds it */
	volatile int waiters;
	const char *name;
} rwlock_t;
#define __RW_LOCK_UNLOCKED(n) { 0, 0, #n }
#define DEFINE_RWLOCK(x) rwlock_t x = __RW_LOCK_UNLOCKED(x)
void __rwlock_init(rwlock_t *lock, const char *name);
#define rwlock_init(l) __rwlock_init(l, #l)
void read_lock(rwlock_t *lock);
void read_unlock(rwlock_t *lock);
void write_lock(rwlock_t *lock);
void write_unlock(rwlock_t *lock);
unsigned long __read_lock_irqsave(rwlock_t *lock);
unsigned long __write_lock_irqsave(rwlock_t *lock);
#define read_lock_irqsave(l, f) do { (f) = __read_lock_irqsave(l); } while (0)
#define write_lock_irqsave(l, f) do { (f) = __write_lock_irqsave(l); } while (0)
void read_unlock_irqrestore(rwlock_t *lock, unsigned long flags);
void write_unlock_irqrestore(rwlock_t *lock, unsigned long flags);
// For rwlocks the _bh and _irq names are the plain calls, while the irqsave forms have functions
// of their own.
#define read_lock_bh read_lock
#define read_unlock_bh read_unlock
#define write_lock_bh write_lock
#define write_unlock_bh write_unlock
#define read_lock_irq read_lock
#define read_unlock_irq read_unlock
#define write_lock_irq write_lock
#define write_unlock_irq write_unlock
