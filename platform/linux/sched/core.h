#pragma once
// The scheduler's private interface, shared by the files of platform/linux/sched/.
//
// Every kernel context is a host thread with a vboard_task. One host mutex (sched.m) guards
// all scheduler state. A task "blocks" by waiting on its own condition variable under that
// mutex; while blocked it does not count as runnable. When the last runnable task blocks, the
// board's clock jumps to the next deadline (a sleeper's timeout or an event) and whatever is
// due is woken. Events due at an instant run before sleepers due at the same instant wake, so
// a sleeper sees what the hardware did "by then".
#include <linux/sched.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vboard::sched {

constexpr uint64_t NEVER = UINT64_MAX;

enum class executor { hw, softirq };

struct vtask {
	task_struct ts{};
	std::condition_variable cv;
	bool blocked = false;       // waiting on cv, not counted as runnable
	bool in_schedule = false;   // blocked in schedule(): woken by task-state wake-ups
	bool timed_out = false;
	bool daemon = false;
	bool registered = false;
	uint64_t deadline = NEVER;
	const void *wait_obj = nullptr; // lock/completion/task it waits for
	const char *reason = nullptr;   // what it waits for (stuck report)
	const void *reason_obj = nullptr;
	int preempt = 0;
	int irqs_off = 0;
	unsigned long sigpending = 0;
	int cpu = 0;
	// kthread part
	int (*threadfn)(void *) = nullptr;
	void *data = nullptr;
	bool is_kthread = false;
	bool started = false;
	bool should_stop = false;
	bool exited = false;
	int exit_code = 0;
	// mutexes held, for the lock-order check
	std::vector<const void *> held;
};

struct event {
	executor ex;
	std::function<void()> fn;
	const char *what;
	bool background = false; // alone, does not keep an idle board's clock moving
};

struct state {
	std::mutex m;
	std::atomic<uint64_t> now{0};
	int runnable = 0;
	std::vector<vtask *> tasks;
	std::vector<vtask *> all; // every task ever made; records outlive their threads
	std::map<std::pair<uint64_t, uint64_t>, event> events; // (time, id) -> event
	std::map<uint64_t, uint64_t> event_time;                // id -> time
	uint64_t next_event_id = 1;
	pid_t next_pid = 1;
	std::deque<std::function<void()>> ready[2]; // per executor: callbacks due now
	vtask *executor_task[2] = {nullptr, nullptr};
	std::function<void(const std::string &)> stuck_handler;
};

state &S();
vtask *cur();                 // the caller's task (registers a host thread on first use)
vtask *task_of(task_struct *t);
void adopt(vtask *t);          // make t the calling host thread's task
void maybe_advance_locked();   // move the clock if nobody runs

// All below: called with S().m held through lk.
// Block the caller until woken or until the deadline (board ns); true if woken.
bool sleep_locked(std::unique_lock<std::mutex> &lk, vtask *t, uint64_t deadline);
void wake_locked(vtask *t);
void wake_obj_locked(const void *obj, int nr); // wake tasks waiting on obj (nr 0: all)
void set_now_locked(uint64_t ns);
uint64_t add_event_locked(uint64_t at, executor ex, std::function<void()> fn, const char *what);
bool cancel_event_locked(uint64_t id);
void run_now_locked(executor ex, std::function<void()> fn); // queue to an executor, due now
void start_executors();

// Sleep the calling context for ns of board time (a busy-wait when atomic is true: no
// might_sleep check).
void sleep_ns(uint64_t ns, bool atomic, const char *why);

std::string report_locked();

} // namespace vboard::sched
