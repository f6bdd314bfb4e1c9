#pragma once
#include <linux/preempt.h>

// Entered by the interrupt core around a hard-interrupt handler.
void irq_enter(void);
void irq_exit(void);
#define __irq_enter() irq_enter()
#define __irq_exit() irq_exit()
