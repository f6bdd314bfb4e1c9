// Tasks, blocking and the board's virtual clock.
#include "core.h"

#include <linux/jiffies.h>
#include <linux/kernel.h>
#include <linux/preempt.h>
#include <linux/wait.h>
#include <vboard/clock.h>
#include <vboard/log.h>
#include <vboard/sched.h>

#include <cstdio>
#include <cstring>
#include <thread>

// Runs every task as a host thread and keeps a virtual clock that advance_locked moves once the
// runnable count drops to zero. A sleeper goes through sleep_locked, which lowers that count, and
// a waker goes through wake_locked, which raises it again. Timed events wait in an ordered map,
// move to an executor's ready queue when due, and run on that executor's thread without the
// scheduler lock. The kernel calls (schedule, wake_up_process) and the board calls (call_at,
// run_until) are built on these few steps. Functions ending in _locked need S().m held by the
// caller.
volatile unsigned long jiffies = INITIAL_JIFFIES;

namespace vboard::sched {

namespace {

// Never destroyed: host threads of the board may still be blocked when the process exits.
state *the_state = new state;

// Null until the host thread first calls cur() or is given a record through adopt().
thread_local vtask *tl_task;

void advance_locked();

// Unregisters a host thread's task when the thread ends.
struct thread_guard {
	~thread_guard()
	{
		vtask *t = tl_task;
		// Kernel threads do their own accounting at the end of kthread_main; handling them here as
		// well would lower runnable twice.
		if (!t || t->is_kthread)
			return;
		std::unique_lock<std::mutex> lk(the_state->m);
		auto &v = the_state->tasks;
		v.erase(std::remove(v.begin(), v.end(), t), v.end());
		// sleep_locked has already taken a blocked task out of the count, so only an unblocked one
		// is subtracted.
		if (!t->blocked) {
			the_state->runnable--;
			// The clock may have been waiting for this thread to stop running.
			if (the_state->runnable == 0)
				advance_locked();
		}
		tl_task = nullptr;
		// The task record is left allocated: other records may still point at it.
	}
};
thread_local thread_guard tl_guard;

void advance_locked();

} // namespace

state &S() { return *the_state; }

// Takes S().m when it registers a new thread, so a thread's first call must not come while it
// holds that lock. The new task starts out counted as runnable, which holds the clock still until
// it blocks.
vtask *cur()
{
	if (tl_task)
		return tl_task;
	vtask *t = new vtask;
	(void)&tl_guard; // instantiate the thread's guard
	std::unique_lock<std::mutex> lk(S().m);
	t->ts.pid = t->ts.tgid = S().next_pid++;
	snprintf(t->ts.comm, sizeof(t->ts.comm), "%s", t->ts.pid == 1 ? "main" : "host");
	t->ts.state = TASK_RUNNING;
	// task_of() follows this back pointer from the kernel-visible struct to the full record.
	t->ts.vt = (struct vboard_task *)t;
	t->ts.group_leader = &t->ts;
	t->registered = true;
	S().tasks.push_back(t);
	S().all.push_back(t);
	S().runnable++;
	tl_task = t;
	return t;
}

vtask *task_of(task_struct *t) { return t ? (vtask *)t->vt : nullptr; }

// Must run before anything on the new thread calls cur(), which would otherwise register a second
// record for it.
void adopt(vtask *t) { tl_task = t; }

void maybe_advance_locked()
{
	if (S().runnable == 0)
		advance_locked();
}

// Time never runs backwards: an earlier or equal instant is ignored. jiffies counts whole ticks,
// so at 2.5 ticks of board time it reads INITIAL_JIFFIES + 2.
void set_now_locked(uint64_t ns)
{
	if (ns <= S().now)
		return;
	S().now = ns;
	jiffies = (unsigned long)(INITIAL_JIFFIES + ns / TICK_NSEC);
}

void wake_locked(vtask *t)
{
	if (!t->blocked)
		return;
	t->blocked = false;
	t->deadline = NEVER;
	// The waker does the counting, not the woken thread. Otherwise the clock could jump ahead
	// before the host gets round to running that thread.
	S().runnable++;
	t->cv.notify_one();
}

// Goes through tasks in registration order, not in the order they began to wait. With nr 1 the
// first match ends the loop; with nr 0 the count is never tested and all matches wake.
void wake_obj_locked(const void *obj, int nr)
{
	int n = 0;
	for (vtask *t : S().tasks) {
		if (t->blocked && t->wait_obj == obj) {
			wake_locked(t);
			if (nr && ++n >= nr)
				break;
		}
	}
}

// Callers set wait_obj and reason under the lock before each call, since both are cleared on
// return; a retry loop has to set them again.
bool sleep_locked(std::unique_lock<std::mutex> &lk, vtask *t, uint64_t deadline)
{
	t->timed_out = false;
	t->blocked = true;
	t->deadline = deadline;
	S().runnable--;
	// The last task to block moves the clock itself. That may wake this very task, in which case
	// the loop below is skipped.
	if (S().runnable == 0)
		advance_locked();
	while (t->blocked)
		t->cv.wait(lk);
	t->wait_obj = nullptr;
	t->reason = nullptr;
	t->reason_obj = nullptr;
	return !t->timed_out;
}

// A time in the past is clamped to now. Ids only grow, so events due at the same instant keep the
// order in which they were added.
uint64_t add_event_locked(uint64_t at, executor ex, std::function<void()> fn, const char *what)
{
	uint64_t id = S().next_event_id++;
	if (at < S().now)
		at = S().now;
	S().events.emplace(std::make_pair(at, id), event{ex, std::move(fn), what});
	S().event_time[id] = at;
	// A new deadline can only matter to the clock when nobody runs; the caller runs.
	return id;
}

// Returns false once the event has been moved to a ready queue, because its id is dropped at that
// moment; its callback then still runs.
bool cancel_event_locked(uint64_t id)
{
	auto it = S().event_time.find(id);
	if (it == S().event_time.end())
		return false;
	S().events.erase(std::make_pair(it->second, id));
	S().event_time.erase(it);
	return true;
}

// If the executor has not registered yet, the callback just stays queued: executor_loop looks at
// its queue before it first sleeps.
void run_now_locked(executor ex, std::function<void()> fn)
{
	S().ready[(int)ex].push_back(std::move(fn));
	vtask *e = S().executor_task[(int)ex];
	if (e)
		wake_locked(e);
}

// A line reads, for example, "  main (pid 1): blocked, waits in down(semaphore) until 500 ns".
std::string report_locked()
{
	std::string out;
	for (vtask *t : S().tasks) {
		char line[256];
		const char *st = !t->blocked ? "running" : t->daemon ? "idle" : "blocked";
		snprintf(line, sizeof(line), "  %s (pid %d): %s", t->ts.comm, t->ts.pid, st);
		out += line;
		if (t->blocked && t->reason) {
			out += ", waits in ";
			out += t->reason;
		}
		if (t->blocked && t->deadline != NEVER) {
			snprintf(line, sizeof(line), " until %llu ns", (unsigned long long)t->deadline);
			out += line;
		}
		out += "\n";
	}
	return out;
}

namespace {

void default_stuck_handler(const std::string &report)
{
	fprintf(stderr, "\n---- board stopped: stuck ----\n%s", vboard::log_text().c_str());
	fflush(stderr);
	abort();
}

// The handler is called with the scheduler lock held, so it must not call anything that takes
// S().m.
void stuck_locked()
{
	std::string report = "the board is stuck: every context waits and nothing is due\n" + report_locked();
	std::string copy = report;
	size_t pos = 0;
	// Logs the report one line at a time. For "ab\nc\n" the newline at 2 gives "ab" and moves pos
	// to 3, the one at 4 gives "c" and moves pos to 5, the end.
	while (pos < copy.size()) {
		size_t nl = copy.find('\n', pos);
		printk(KERN_EMERG "%s\n", copy.substr(pos, nl - pos).c_str());
		pos = nl == std::string::npos ? copy.size() : nl + 1;
	}
	auto h = S().stuck_handler ? S().stuck_handler : default_stuck_handler;
	h(report);
}

// Moves the clock to the next instant something is due and wakes it. Runs when the last
// runnable task blocks, with the scheduler lock held.
void advance_locked()
{
	state &s = S();
	while (s.runnable == 0) {
		uint64_t te = s.events.empty() ? NEVER : s.events.begin()->first.first;
		uint64_t tt = NEVER;
		for (vtask *t : s.tasks)
			if (t->blocked && t->deadline < tt)
				tt = t->deadline;
		// Background events (a periodic tick) run on the way to a real deadline but
		// never make one.
		if (te != NEVER && tt == NEVER) {
			bool foreground = false;
			for (auto &e : s.events)
				if (!e.second.background) {
					foreground = true;
					break;
				}
			if (!foreground)
				te = NEVER;
		}
		uint64_t d = std::min(te, tt);
		// Nothing will ever become due. If only daemon tasks are waiting the board is idle and the
		// clock rests; any other blocked task means it is stuck.
		if (d == NEVER) {
			bool waiting = false;
			for (vtask *t : s.tasks)
				if (t->blocked && !t->daemon)
					waiting = true;
			if (waiting)
				stuck_locked();
			return;
		}
		set_now_locked(d);
		if (te <= s.now) {
			// Hardware first: everything due now goes to its executor.
			while (!s.events.empty() && s.events.begin()->first.first <= s.now) {
				auto it = s.events.begin();
				// Dropping the id together with the map entry keeps the two event maps in step.
				s.event_time.erase(it->first.second);
				event ev = std::move(it->second);
				s.events.erase(it);
				run_now_locked(ev.ex, std::move(ev.fn));
			}
			// An executor is awake now, so sleepers due at this instant must wait. With an event
			// and a sleeper both at 100, the event runs first; when the executor blocks again,
			// this function is re-entered with now still 100 and wakes the sleeper.
			if (s.runnable)
				return;
			continue;
		}
		for (vtask *t : s.tasks) {
			if (t->blocked && t->deadline <= s.now) {
				// Set before the wake so that sleep_locked returns false, which tells a timeout
				// from a real wake-up.
				t->timed_out = true;
				wake_locked(t);
			}
		}
	}
}

// As a daemon, an executor with an empty queue does not make the board count as stuck.
void executor_loop(executor ex)
{
	vtask *t = cur();
	t->daemon = true;
	std::unique_lock<std::mutex> lk(S().m);
	S().executor_task[(int)ex] = t;
	for (;;) {
		auto &q = S().ready[(int)ex];
		if (q.empty()) {
			t->reason = ex == executor::hw ? "board hardware events" : "softirq work";
			sleep_locked(lk, t, NEVER);
			continue;
		}
		auto fn = std::move(q.front());
		q.pop_front();
		// Callbacks run unlocked so that they can add events or wake tasks. The executor stays
		// runnable meanwhile, so board time stands still during a callback.
		lk.unlock();
		fn();
		lk.lock();
	}
}

std::once_flag executors_once;

} // namespace

void start_executors()
{
	std::call_once(executors_once, [] {
		const char *names[2] = {"board-hw", "ksoftirqd/0"};
		for (int i = 0; i < 2; i++) {
			std::mutex started_m;
			std::condition_variable started_cv;
			bool started = false;
			std::thread([&, i] {
				vtask *t = cur();
				snprintf(t->ts.comm, sizeof(t->ts.comm), "%s", names[i]);
				t->ts.flags |= PF_KTHREAD;
				// A non-zero preempt count makes __might_sleep report callbacks that call sleeping
				// functions.
				if (i == 1)
					t->preempt = SOFTIRQ_OFFSET;
				else
					t->preempt = 1; // hardware events must not sleep
				{
					std::lock_guard<std::mutex> g(started_m);
					started = true;
				}
				started_cv.notify_one();
				executor_loop((executor)i);
			}).detach();
			std::unique_lock<std::mutex> g(started_m);
			started_cv.wait(g, [&] { return started; });
		}
		// Wait until both executors are registered with the scheduler.
		std::unique_lock<std::mutex> lk(S().m);
		// The started flag is raised before executor_loop stores its task, so this waits for the
		// stored pointers themselves.
		while (!S().executor_task[0] || !S().executor_task[1]) {
			lk.unlock();
			std::this_thread::yield();
			lk.lock();
		}
	});
}

// With ns 0 the deadline is the current instant: the caller resumes only after the other runnable
// tasks have blocked and the events due now have run.
void sleep_ns(uint64_t ns, bool atomic, const char *why)
{
	vtask *t = cur();
	if (!atomic)
		might_sleep();
	std::unique_lock<std::mutex> lk(S().m);
	t->reason = why;
	sleep_locked(lk, t, S().now + ns);
}

} // namespace vboard::sched

using namespace vboard::sched;

// ---- kernel interface ----

struct task_struct *get_current(void) { return &cur()->ts; }

u64 local_clock(void) { return S().now; }
u64 sched_clock(void) { return S().now; }

int *__preempt_count_ptr(void) { return &cur()->preempt; }
int *__irqs_off_ptr(void) { return &cur()->irqs_off; }

void irq_enter(void) { cur()->preempt += HARDIRQ_OFFSET; }
void irq_exit(void) { cur()->preempt -= HARDIRQ_OFFSET; }

// Only reports; the caller carries on and may still sleep.
void __might_sleep(const char *file, int line)
{
	vtask *t = cur();
	if (!t->preempt && !t->irqs_off)
		return;
	printk(KERN_ERR "BUG: sleeping function called from invalid context at %s:%d\n", file, line);
	printk(KERN_ERR "in_atomic(): %d, irqs_disabled(): %d, pid: %d, name: %s\n",
	       t->preempt != 0, t->irqs_off != 0, t->ts.pid, t->ts.comm);
	dump_stack();
}

// Names the coming sleep for the stuck report. schedule_until fills in its own text only when none
// is set.
void __vboard_wait_reason(const char *what, const void *obj)
{
	vtask *t = cur();
	t->reason = what;
	t->reason_obj = obj;
}

// Taking the lock orders this against wakers. A wake-up that comes between setting the state and
// calling schedule() puts it back to TASK_RUNNING, and schedule() then returns without sleeping.
void set_current_state_fn(long state)
{
	vtask *t = cur();
	std::lock_guard<std::mutex> g(S().m);
	t->ts.state = state;
}

// Sleeps until the task state is TASK_RUNNING again (a wake-up) or the deadline passes.
static bool schedule_until(uint64_t deadline)
{
	vtask *t = cur();
	might_sleep();
	std::unique_lock<std::mutex> lk(S().m);
	bool woken = true;
	while (t->ts.state != TASK_RUNNING) {
		// A signal already pending counts as a wake-up, so woken stays true.
		if (t->ts.state == TASK_INTERRUPTIBLE && t->sigpending) {
			t->ts.state = TASK_RUNNING;
			break;
		}
		if (!t->reason)
			t->reason = "schedule()";
		// Tells try_to_wake_up_locked that a state change should also end this sleep; a task
		// blocked on a lock is not released that way.
		t->in_schedule = true;
		woken = sleep_locked(lk, t, deadline);
		t->in_schedule = false;
		if (!woken) {
			t->ts.state = TASK_RUNNING;
			break;
		}
	}
	// Drops a reason that was set for a sleep that never happened, so it cannot label a later one.
	t->reason = nullptr;
	return woken;
}

void schedule(void) { schedule_until(NEVER); }

long schedule_timeout(long timeout)
{
	if (timeout == MAX_SCHEDULE_TIMEOUT) {
		schedule();
		return timeout;
	}
	if (timeout < 0) {
		printk(KERN_ERR "schedule_timeout: wrong timeout value %lx\n", timeout);
		set_current_state(TASK_RUNNING);
		return 0;
	}
	unsigned long expire = jiffies + timeout;
	uint64_t now = S().now;
	// Timeouts count from the start of the current tick. At 2.5 ticks, a timeout of 3 ends at tick
	// 5, exactly when jiffies reaches expire.
	uint64_t tick_start = now - now % TICK_NSEC;
	uint64_t deadline = tick_start + (uint64_t)timeout * TICK_NSEC;
	if (timeout == 0)
		deadline = now;
	schedule_until(deadline);
	// The signed difference stays correct when jiffies wraps. After an early wake-up it is the
	// number of ticks left.
	long left = (long)(expire - jiffies);
	return left < 0 ? 0 : left;
}

long schedule_timeout_interruptible(long timeout)
{
	set_current_state(TASK_INTERRUPTIBLE);
	return schedule_timeout(timeout);
}

long schedule_timeout_uninterruptible(long timeout)
{
	set_current_state(TASK_UNINTERRUPTIBLE);
	return schedule_timeout(timeout);
}

long io_schedule_timeout(long timeout) { return schedule_timeout(timeout); }

static int try_to_wake_up_locked(vtask *t, unsigned int mode)
{
	// TASK_RUNNING is 0 and matches no mode, so waking a running task does nothing and returns 0.
	if (!(t->ts.state & mode))
		return 0;
	t->ts.state = TASK_RUNNING;
	if (t->in_schedule)
		wake_locked(t);
	return 1;
}

int __vboard_try_to_wake_up_locked(struct task_struct *p, unsigned int mode)
{
	return try_to_wake_up_locked(task_of(p), mode);
}

int wake_up_process(struct task_struct *p)
{
	vtask *t = task_of(p);
	std::lock_guard<std::mutex> g(S().m);
	// The first wake-up releases the thread from the blocked state that kthread_create gave it;
	// later ones take the ordinary path.
	if (t->is_kthread && !t->started) {
		t->started = true;
		wake_locked(t);
		return 1;
	}
	return try_to_wake_up_locked(t, TASK_NORMAL);
}

void yield(void) { sleep_ns(0, true, "yield()"); }
int cond_resched(void) { return 0; }

int signal_pending(struct task_struct *p) { return task_of(p)->sigpending != 0; }
// post_signal sets bit 9 for signal 9.
int fatal_signal_pending(struct task_struct *p) { return (task_of(p)->sigpending & (1UL << 9)) != 0; }

int sched_setscheduler(struct task_struct *p, int policy, const struct sched_param *param)
{
	if (policy != SCHED_NORMAL && policy != SCHED_FIFO && policy != SCHED_RR)
		return -EINVAL;
	// Priority 0 goes with SCHED_NORMAL and with nothing else: FIFO at 0 and NORMAL at 1 are both
	// refused.
	if (param->sched_priority < 0 || param->sched_priority >= MAX_RT_PRIO ||
	    ((policy == SCHED_NORMAL) != (param->sched_priority == 0)))
		return -EINVAL;
	p->policy = policy;
	p->rt_priority = param->sched_priority;
	return 0;
}

int sched_setscheduler_nocheck(struct task_struct *p, int policy, const struct sched_param *param)
{
	return sched_setscheduler(p, policy, param);
}

// Nice 0 becomes 120 and nice -5 becomes 115.
void set_user_nice(struct task_struct *p, long nice) { p->prio = (int)(120 + nice); }
pid_t task_pid_nr(struct task_struct *tsk) { return tsk->pid; }
pid_t task_tgid_nr(struct task_struct *tsk) { return tsk->tgid; }

struct task_struct *find_task_by_vpid(pid_t nr)
{
	std::lock_guard<std::mutex> g(S().m);
	// Searches the live list, so a thread that has ended is not found although its record still
	// exists.
	for (vtask *t : S().tasks)
		if (t->ts.pid == nr)
			return &t->ts;
	return NULL;
}

void get_task_struct(struct task_struct *) {}
void put_task_struct(struct task_struct *) {}

// ---- board-facing interface ----

namespace vboard {

uint64_t now_ns() { return S().now; }

event_id call_at(uint64_t at_ns, std::function<void()> fn, const char *what)
{
	// Has to come before the lock is taken, since start_executors locks S().m itself.
	start_executors();
	std::lock_guard<std::mutex> g(S().m);
	return add_event_locked(at_ns, executor::hw, std::move(fn), what);
}

event_id call_after(uint64_t delay_ns, std::function<void()> fn, const char *what)
{
	start_executors();
	std::lock_guard<std::mutex> g(S().m);
	return add_event_locked(S().now + delay_ns, executor::hw, std::move(fn), what);
}

event_id call_at_background(uint64_t at_ns, std::function<void()> fn, const char *what)
{
	start_executors();
	std::lock_guard<std::mutex> g(S().m);
	uint64_t id = add_event_locked(at_ns, executor::hw, std::move(fn), what);
	// Looks the time up by id because add_event_locked may have clamped at_ns. The lock is held
	// throughout, so the clock cannot see the event without its flag.
	S().events.at(std::make_pair(S().event_time[id], id)).background = true;
	return id;
}

bool cancel_event(event_id id)
{
	std::lock_guard<std::mutex> g(S().m);
	return cancel_event_locked(id);
}

void advance(uint64_t ns) { sleep_ns(ns, true, "vboard::advance()"); }

// cond is called without the scheduler lock, and once more at the end time before giving up. With
// timeout 100 from time 0, an event at 30 and a sleeper at 50, it is tried at 0, 30, 50 and 100.
bool run_until(const std::function<bool()> &cond, uint64_t timeout_ns)
{
	vtask *t = cur();
	uint64_t end = S().now + timeout_ns;
	for (;;) {
		// Let everything due at this instant settle before looking.
		sleep_ns(0, true, "vboard::run_until()");
		if (cond())
			return true;
		std::unique_lock<std::mutex> lk(S().m);
		if (S().now >= end)
			return false;
		// Background events count here too, since they may change what cond sees.
		uint64_t next = S().events.empty() ? NEVER : S().events.begin()->first.first;
		for (vtask *o : S().tasks)
			if (o != t && o->blocked && o->deadline < next)
				next = o->deadline;
		if (next > end)
			next = end;
		if (next < S().now)
			next = S().now;
		t->reason = "vboard::run_until()";
		sleep_locked(lk, t, next);
	}
}

void set_stuck_handler(std::function<void(const std::string &)> handler)
{
	std::lock_guard<std::mutex> g(S().m);
	S().stuck_handler = std::move(handler);
}

void post_signal(struct task_struct *p, int sig)
{
	vtask *t = task_of(p);
	std::lock_guard<std::mutex> g(S().m);
	t->sigpending |= 1UL << (sig & 31);
	try_to_wake_up_locked(t, TASK_INTERRUPTIBLE);
	if (t->blocked && t->wait_obj && t->ts.state == TASK_INTERRUPTIBLE)
		wake_locked(t);
}

void clear_signals(struct task_struct *p)
{
	std::lock_guard<std::mutex> g(S().m);
	task_of(p)->sigpending = 0;
}

// A blocked daemon task does not make the board count as stuck.
void set_daemon(struct task_struct *p, bool daemon)
{
	std::lock_guard<std::mutex> g(S().m);
	task_of(p)->daemon = daemon;
}

void set_task_name(const char *name)
{
	vtask *t = cur();
	std::lock_guard<std::mutex> g(S().m);
	snprintf(t->ts.comm, sizeof(t->ts.comm), "%s", name);
}

std::string task_report()
{
	std::lock_guard<std::mutex> g(S().m);
	return report_locked();
}

} // namespace vboard
