/*
 * Lets a file's poll operation offer its wait queue to the poller's callback; without a table,
 * callback or queue, poll_wait does nothing.
 */
#pragma once
#include <linux/fs.h>
#include <linux/wait.h>
#include <poll.h>

#ifndef POLLRDNORM
#define POLLRDNORM 0x040
#define POLLWRNORM 0x100
#endif

typedef struct poll_table_struct {
	void (*_qproc)(struct file *, wait_queue_head_t *, struct poll_table_struct *);
	void *priv;
} poll_table;

static inline void poll_wait(struct file *filp, wait_queue_head_t *wait_address, poll_table *p)
{
	if (p && p->_qproc && wait_address)
		p->_qproc(filp, wait_address, p);
}
