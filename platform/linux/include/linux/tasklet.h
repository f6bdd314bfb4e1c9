/*
 * Declares tasklets, each a function with one unsigned long argument that is scheduled now and run
 * later.
 */
#pragma once
// Tasklets run in softirq context on the board's softirq context. (Included by interrupt.h.)
#include <linux/types.h>

struct tasklet_struct {
	struct tasklet_struct *next;
	unsigned long state;
	int count; /* disable depth */
	void (*func)(unsigned long);
	unsigned long data;
};

// Bit numbers within state, not masks: SCHED is bit 0 and RUN is bit 1.
enum {
	TASKLET_STATE_SCHED,
	TASKLET_STATE_RUN,
};

#define DECLARE_TASKLET(name, func, data) struct tasklet_struct name = { NULL, 0, 0, func, data }
// Starts at disable depth 1, so it needs one tasklet_enable() before it can run.
#define DECLARE_TASKLET_DISABLED(name, func, data) struct tasklet_struct name = { NULL, 0, 1, func, data }
void tasklet_init(struct tasklet_struct *t, void (*func)(unsigned long), unsigned long data);
void tasklet_schedule(struct tasklet_struct *t);
void tasklet_hi_schedule(struct tasklet_struct *t);
void tasklet_kill(struct tasklet_struct *t);
void tasklet_disable(struct tasklet_struct *t);
void tasklet_disable_nosync(struct tasklet_struct *t);
void tasklet_enable(struct tasklet_struct *t);
