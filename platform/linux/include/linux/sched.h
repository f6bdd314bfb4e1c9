#pragma once
// Tasks and scheduling on the virtual board. Every kernel context (kernel thread, worker,
// softirq and hard-interrupt context, a simulated process's thread, the test's own thread)
// is a host thread known to the scheduler; the board's clock moves only while every one of
// them is blocked in a primitive of this layer (see vboard/sched.h).
#include <linux/compiler.h>
#include <linux/types.h>
#include <linux/list.h>
#include <sched.h>

#define TASK_RUNNING 0
#define TASK_INTERRUPTIBLE 1
#define TASK_UNINTERRUPTIBLE 2
#define TASK_KILLABLE TASK_UNINTERRUPTIBLE
#define TASK_COMM_LEN 16

#define MAX_SCHEDULE_TIMEOUT LONG_MAX
#define SCHED_NORMAL 0
#define SCHED_FIFO 1
#define SCHED_RR 2
#define MAX_RT_PRIO 100
#define MAX_USER_RT_PRIO 100

#define PF_KTHREAD 0x00200000

struct mm_struct;
struct vboard_task; /* the scheduler's private part */

// struct sched_param is the C library's (<sched.h>): the same single field.

struct task_struct {
	volatile long state;
	pid_t pid;
	pid_t tgid;
	char comm[TASK_COMM_LEN];
	unsigned int flags;
	int policy;
	int rt_priority;
	int prio;
	struct mm_struct *mm;
	struct task_struct *group_leader;
	struct vboard_task *vt;
};

struct task_struct *get_current(void);
#define current get_current()

// The board's clock, in nanoseconds since power-on.
u64 local_clock(void);
u64 sched_clock(void);

void schedule(void);
long schedule_timeout(long timeout);
long schedule_timeout_interruptible(long timeout);
long schedule_timeout_uninterruptible(long timeout);
long io_schedule_timeout(long timeout);
int wake_up_process(struct task_struct *tsk);
void yield(void);
int cond_resched(void);
void set_current_state_fn(long state);
#define set_current_state(s) set_current_state_fn(s)
#define __set_current_state(s) set_current_state_fn(s)

int signal_pending(struct task_struct *p);
int fatal_signal_pending(struct task_struct *p);
int sched_setscheduler(struct task_struct *p, int policy, const struct sched_param *param);
int sched_setscheduler_nocheck(struct task_struct *p, int policy, const struct sched_param *param);
void set_user_nice(struct task_struct *p, long nice);
pid_t task_pid_nr(struct task_struct *tsk);
pid_t task_tgid_nr(struct task_struct *tsk);
struct task_struct *find_task_by_vpid(pid_t nr);
void get_task_struct(struct task_struct *t);
void put_task_struct(struct task_struct *t);
