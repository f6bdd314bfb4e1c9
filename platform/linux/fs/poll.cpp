// poll(): asks each file's poll operation, then sleeps on the wait queues it named until one
// wakes or the time runs out.
#include "process.h"

#include <linux/jiffies.h>
#include <linux/kernel.h>
#include <linux/poll.h>
#include <linux/slab.h>

#include <vector>

namespace {

struct poll_entry {
	wait_queue_t wait;
	wait_queue_head_t *head;
};

struct poll_state {
	poll_table pt;
	std::vector<poll_entry *> entries;
	struct task_struct *task;
	bool triggered;
};

int pollwake(wait_queue_t *wait, unsigned mode, int flags, void *key)
{
	// The poller's state is checked in the poll loop.
	return default_wake_function(wait, mode, flags, key);
}

void queue_proc(struct file *f, wait_queue_head_t *head, poll_table *pt)
{
	poll_state *st = (poll_state *)pt->priv;
	poll_entry *e = new poll_entry;
	e->head = head;
	init_waitqueue_entry(&e->wait, st->task);
	e->wait.func = pollwake;
	INIT_LIST_HEAD(&e->wait.task_list);
	add_wait_queue(head, &e->wait);
	st->entries.push_back(e);
}

} // namespace

namespace vboard {

int sys_poll(process *p, struct pollfd *fds, unsigned int nfds, int timeout_ms)
{
	as_process as(p);
	if (!is_user_memory(p, fds, sizeof(*fds) * nfds))
		return -EFAULT;
	poll_state st;
	st.pt._qproc = queue_proc;
	st.pt.priv = &st;
	st.task = current;
	long left = timeout_ms < 0 ? MAX_SCHEDULE_TIMEOUT : (long)msecs_to_jiffies(timeout_ms);
	int count = 0;
	bool first = true;
	for (;;) {
		set_current_state(TASK_INTERRUPTIBLE);
		count = 0;
		for (unsigned i = 0; i < nfds; i++) {
			fds[i].revents = 0;
			struct file *f = fd_file(p, fds[i].fd);
			if (!f) {
				fds[i].revents = POLLNVAL;
			} else if (f->f_op && f->f_op->poll) {
				unsigned mask = f->f_op->poll(f, first ? &st.pt : nullptr);
				fds[i].revents = (short)(mask & (fds[i].events | POLLERR | POLLHUP));
			} else {
				fds[i].revents = (short)(fds[i].events & (POLLIN | POLLOUT | POLLRDNORM | POLLWRNORM));
			}
			if (fds[i].revents)
				count++;
		}
		first = false;
		if (count || !left)
			break;
		if (signal_pending(current)) {
			count = -EINTR;
			break;
		}
		left = schedule_timeout(left);
	}
	set_current_state(TASK_RUNNING);
	for (poll_entry *e : st.entries) {
		remove_wait_queue(e->head, &e->wait);
		delete e;
	}
	return count;
}

} // namespace vboard
