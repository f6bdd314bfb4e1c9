/*
 * Declares a reader/writer semaphore whose state is one signed count, with the task that holds it
 * for writing kept beside it.
 */
#pragma once
#include <linux/compiler.h>
#include <linux/types.h>

struct task_struct;
struct rw_semaphore {
	int count; /* readers; -1 when a writer holds it */
	struct task_struct *writer;
	const char *name;
};
/* Positional, so it must follow the field order above: count 0 means free, with no writer. */
#define __RWSEM_INITIALIZER(n) { 0, NULL, #n }
#define DECLARE_RWSEM(n) struct rw_semaphore n = __RWSEM_INITIALIZER(n)
void __init_rwsem(struct rw_semaphore *sem, const char *name);
#define init_rwsem(s) __init_rwsem(s, #s)
void down_read(struct rw_semaphore *sem);
int down_read_trylock(struct rw_semaphore *sem);
void up_read(struct rw_semaphore *sem);
void down_write(struct rw_semaphore *sem);
int down_write_trylock(struct rw_semaphore *sem);
void up_write(struct rw_semaphore *sem);
void downgrade_write(struct rw_semaphore *sem);
