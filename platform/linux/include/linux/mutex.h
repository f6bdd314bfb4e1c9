#pragma once
// Sleeping mutex with an owner. Locking one in atomic context, recursively, or unlocking one
// the caller does not own is reported; so is a lock-order inversion between two mutexes seen
// once each way.
#include <linux/compiler.h>
#include <linux/types.h>

struct task_struct;

struct mutex {
	struct task_struct *owner;
	const char *name;
	int waiters;
};

#define __MUTEX_INITIALIZER(n) { NULL, #n, 0 }
#define DEFINE_MUTEX(m) struct mutex m = __MUTEX_INITIALIZER(m)
void __mutex_init(struct mutex *lock, const char *name);
#define mutex_init(m) __mutex_init(m, #m)
void mutex_destroy(struct mutex *lock);
void mutex_lock(struct mutex *lock);
#define mutex_lock_nested(m, sub) mutex_lock(m)
int mutex_lock_interruptible(struct mutex *lock);
int mutex_lock_killable(struct mutex *lock);
int mutex_trylock(struct mutex *lock);
void mutex_unlock(struct mutex *lock);
int mutex_is_locked(struct mutex *lock);
