#pragma once
// The scheduler clock's hardware counter. The board's scheduler clock follows the board
// time; the registered counter is recorded and read back by sched_clock_counter().
#include <linux/types.h>

void setup_sched_clock(u32 (*read)(void), int bits, unsigned long rate);
// The registered counter's value (0 before one is registered).
u32 sched_clock_counter(void);
