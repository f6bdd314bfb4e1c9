#pragma once
// Timer-wheel timers: callbacks run in softirq context on the board's timer context.
#include <linux/types.h>
#include <linux/list.h>
#include <linux/jiffies.h>

struct timer_list {
	struct list_head entry; /* unused by the layer; kept for the kernel's shape */
	unsigned long expires;
	void (*function)(unsigned long);
	unsigned long data;
	unsigned long flags; /* layer bookkeeping */
	void *base;          /* layer bookkeeping */
};

#define TIMER_INITIALIZER(_function, _expires, _data) \
	{ { NULL, NULL }, (_expires), (_function), (_data), 0, NULL }
#define DEFINE_TIMER(_name, _function, _expires, _data) \
	struct timer_list _name = TIMER_INITIALIZER(_function, _expires, _data)

void init_timer(struct timer_list *timer);
#define init_timer_deferrable(t) init_timer(t)
static inline void setup_timer(struct timer_list *timer, void (*function)(unsigned long), unsigned long data)
{
	init_timer(timer);
	timer->function = function;
	timer->data = data;
}
void add_timer(struct timer_list *timer);
int mod_timer(struct timer_list *timer, unsigned long expires);
int mod_timer_pending(struct timer_list *timer, unsigned long expires);
int del_timer(struct timer_list *timer);
int del_timer_sync(struct timer_list *timer);
int timer_pending(const struct timer_list *timer);
#define try_to_del_timer_sync del_timer
