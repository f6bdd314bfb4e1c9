#pragma once
// The scheduler as tests and the board program see it.
#include <cstdint>
#include <functional>
#include <string>

struct task_struct;

namespace vboard {

// Let board time pass for the calling context (it sleeps; other contexts run).
void advance(uint64_t ns);
// Sleep the calling context in steps until cond() holds; false if timeout_ns of board time
// passed first.
bool run_until(const std::function<bool()> &cond, uint64_t timeout_ns);

// When every context is blocked and nothing is due, the board is stuck: the report names what
// each context waits for. The default handler logs it, prints the kernel log and aborts.
void set_stuck_handler(std::function<void(const std::string &report)> handler);

// A signal posted to a simulated task (signal_pending() answers true until cleared).
void post_signal(struct task_struct *t, int sig);
void clear_signals(struct task_struct *t);

// A daemon's idle wait (a worker waiting for work, the interrupt context waiting for a line)
// does not count as "waiting for something" in the stuck report.
void set_daemon(struct task_struct *t, bool daemon = true);

// Name the calling host thread's task (e.g. "main" for a test).
void set_task_name(const char *name);

// Each task: "comm (pid N): state / what it waits for".
std::string task_report();

} // namespace vboard
