#pragma once
// Busy-waits let board time pass like short sleeps (they may be used in atomic context), so
// a poll loop waiting for a bit that never comes times out as on the board.
#include <linux/types.h>

void udelay(unsigned long usecs);
void ndelay(unsigned long nsecs);
void mdelay(unsigned long msecs);
void msleep(unsigned int msecs);
unsigned long msleep_interruptible(unsigned int msecs);
void usleep_range(unsigned long min, unsigned long max);
void ssleep(unsigned int seconds);
// One spin of a poll loop: 1 us of board time.
void cpu_relax(void);
