#pragma once
#include <linux/compiler.h>
#include <linux/err.h>
#include <linux/sched.h>

__printf(3, 4) struct task_struct *kthread_create(int (*threadfn)(void *data), void *data,
						  const char *namefmt, ...);
#define kthread_create_on_node(fn, data, node, fmt, ...) kthread_create(fn, data, fmt, ##__VA_ARGS__)
#define kthread_run(threadfn, data, namefmt, ...)                                   \
	({                                                                          \
		struct task_struct *__k = kthread_create(threadfn, data, namefmt, ##__VA_ARGS__); \
		if (!IS_ERR(__k))                                                   \
			wake_up_process(__k);                                       \
		__k;                                                                \
	})
int kthread_stop(struct task_struct *k);
bool kthread_should_stop(void);
void kthread_bind(struct task_struct *k, unsigned int cpu);
int set_cpus_allowed_ptr(struct task_struct *p, const struct cpumask *new_mask);
void do_exit(long code) __noreturn;
