/*
 * Declares a counting semaphore kept as a bare count and a name.
 */
#pragma once
#include <linux/compiler.h>
#include <linux/types.h>

struct semaphore {
	int count;
	const char *name;
};
#define __SEMAPHORE_INITIALIZER(n, c) { c, #n }
/* Starts at 1, so one down() succeeds and the next waits for an up(). */
#define DEFINE_SEMAPHORE(n) struct semaphore n = __SEMAPHORE_INITIALIZER(n, 1)
void sema_init(struct semaphore *sem, int val);
void down(struct semaphore *sem);
int down_interruptible(struct semaphore *sem);
int down_killable(struct semaphore *sem);
int down_trylock(struct semaphore *sem);
int down_timeout(struct semaphore *sem, long jiffies);
void up(struct semaphore *sem);
