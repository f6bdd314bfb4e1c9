/*
 * Lets a thread sleep until another one signals an event, by pairing a count with a wait queue.
 */
#pragma once
#include <linux/wait.h>

struct completion {
	unsigned int done;
	wait_queue_head_t wait;
};

/* Takes the variable itself, not its address, so that the queue's initializer can name the
   object's own wait member. */
#define COMPLETION_INITIALIZER(work) { 0, __WAIT_QUEUE_HEAD_INITIALIZER((work).wait) }
#define DECLARE_COMPLETION(work) struct completion work = COMPLETION_INITIALIZER(work)
#define DECLARE_COMPLETION_ONSTACK(work) DECLARE_COMPLETION(work)
void init_completion(struct completion *x);
/* Resets the count only and leaves the queue untouched; it takes the structure, whereas
   reinit_completion takes a pointer. */
#define INIT_COMPLETION(x) ((x).done = 0)
static inline void reinit_completion(struct completion *x) { x->done = 0; }

void wait_for_completion(struct completion *x);
int wait_for_completion_interruptible(struct completion *x);
int wait_for_completion_killable(struct completion *x);
unsigned long wait_for_completion_timeout(struct completion *x, unsigned long timeout);
long wait_for_completion_interruptible_timeout(struct completion *x, unsigned long timeout);
bool try_wait_for_completion(struct completion *x);
bool completion_done(struct completion *x);
void complete(struct completion *x);
void complete_all(struct completion *x);
