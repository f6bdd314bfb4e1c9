#pragma once
// Context accounting per task: hard-interrupt and softirq nesting, spinlocks held and
// preemption disabled. A sleeping call with any of them set is a bug (might_sleep).
#include <linux/types.h>

#define HARDIRQ_OFFSET 0x10000
#define SOFTIRQ_OFFSET 0x100
#define PREEMPT_OFFSET 0x1
#define HARDIRQ_MASK 0xff0000
#define SOFTIRQ_MASK 0xff00
#define PREEMPT_MASK 0xff

int *__preempt_count_ptr(void);
#define preempt_count() (*__preempt_count_ptr())
#define preempt_disable() do { preempt_count() += PREEMPT_OFFSET; barrier(); } while (0)
#define preempt_enable() do { barrier(); preempt_count() -= PREEMPT_OFFSET; } while (0)
#define preempt_enable_no_resched() preempt_enable()

#define in_irq() (preempt_count() & HARDIRQ_MASK)
#define hardirq_count() (preempt_count() & HARDIRQ_MASK)
#define softirq_count() (preempt_count() & SOFTIRQ_MASK)
#define in_softirq() softirq_count()
#define in_serving_softirq() softirq_count()
#define in_interrupt() (preempt_count() & (HARDIRQ_MASK | SOFTIRQ_MASK))
#define in_atomic() (preempt_count() != 0)

// Interrupts "disabled" on this context: counted like the kernel's irqs_disabled(), so that
// sleeping with them off is reported. Other contexts still run (the board is SMP).
int *__irqs_off_ptr(void);
#define irqs_disabled() (*__irqs_off_ptr() != 0)
#define local_irq_disable() do { (*__irqs_off_ptr())++; } while (0)
#define local_irq_enable() do { (*__irqs_off_ptr()) = 0; } while (0)
#define local_irq_save(flags) do { (flags) = (unsigned long)(*__irqs_off_ptr()); (*__irqs_off_ptr())++; } while (0)
#define local_irq_restore(flags) do { (*__irqs_off_ptr()) = (int)(flags); } while (0)
#define local_bh_disable() do { preempt_count() += SOFTIRQ_OFFSET; } while (0)
#define local_bh_enable() do { preempt_count() -= SOFTIRQ_OFFSET; } while (0)
#define local_fiq_disable() do { } while (0)
#define local_fiq_enable() do { } while (0)
