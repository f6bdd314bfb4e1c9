// Kernel threads: each is a host thread that waits, like the kernel's, for its first
// wake_up_process() before it runs its function.
#include "core.h"

#include <linux/cpumask.h>
#include <linux/kernel.h>
#include <linux/kthread.h>
#include <vboard/sched.h>

#include <cstdarg>
#include <thread>

using namespace vboard::sched;

namespace {

void kthread_exit_locked(vtask *t, int code)
{
	t->exit_code = code;
	t->exited = true;
	auto &v = S().tasks;
	v.erase(std::remove(v.begin(), v.end(), t), v.end());
	wake_obj_locked(t, 0);
}

void kthread_main(vtask *t)
{
	adopt(t);
	std::unique_lock<std::mutex> lk(S().m);
	while (t->blocked)
		t->cv.wait(lk);
	// Runnable from here on (the waker counted us).
	bool stop = t->should_stop;
	lk.unlock();
	int code = stop ? -EINTR : t->threadfn(t->data);
	lk.lock();
	S().runnable--;
	kthread_exit_locked(t, code);
	// The clock may have been waiting for this thread to stop running.
	maybe_advance_locked();
}

} // namespace

struct task_struct *kthread_create(int (*threadfn)(void *data), void *data, const char *namefmt, ...)
{
	might_sleep();
	vtask *parent = cur();
	vtask *t = new vtask;
	va_list ap;
	va_start(ap, namefmt);
	vsnprintf(t->ts.comm, sizeof(t->ts.comm), namefmt, ap);
	va_end(ap);
	t->ts.state = TASK_UNINTERRUPTIBLE;
	t->ts.flags = PF_KTHREAD;
	t->ts.vt = (struct vboard_task *)t;
	t->ts.group_leader = &t->ts;
	t->threadfn = threadfn;
	t->data = data;
	t->is_kthread = true;
	t->blocked = true; // not runnable until woken
	t->reason = "kthread not started";
	t->cpu = parent->cpu;
	{
		std::lock_guard<std::mutex> g(S().m);
		t->ts.pid = t->ts.tgid = S().next_pid++;
		t->registered = true;
		S().tasks.push_back(t);
		S().all.push_back(t);
	}
	std::thread(kthread_main, t).detach();
	return &t->ts;
}

bool kthread_should_stop(void) { return cur()->should_stop; }

int kthread_stop(struct task_struct *k)
{
	might_sleep();
	vtask *self = cur();
	vtask *t = task_of(k);
	std::unique_lock<std::mutex> lk(S().m);
	t->should_stop = true;
	if (t->is_kthread && !t->started) {
		t->started = true;
		wake_locked(t);
	} else if (t->ts.state != TASK_RUNNING) {
		t->ts.state = TASK_RUNNING;
		if (t->in_schedule)
			wake_locked(t);
	}
	while (!t->exited) {
		self->wait_obj = t;
		self->reason = "kthread_stop()";
		sleep_locked(lk, self, NEVER);
	}
	return t->exit_code;
}

void kthread_bind(struct task_struct *k, unsigned int cpu) { task_of(k)->cpu = (int)cpu; }

int set_cpus_allowed_ptr(struct task_struct *p, const struct cpumask *new_mask)
{
	unsigned int cpu = cpumask_first(new_mask);
	if (cpu >= NR_CPUS)
		return -EINVAL;
	task_of(p)->cpu = (int)cpu;
	return 0;
}

void do_exit(long code)
{
	// Kernel threads here end by returning from their function.
	panic("do_exit(%ld) called from %s", code, current->comm);
}
