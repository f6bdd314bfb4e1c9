#pragma once
// The interrupt descriptor: one per interrupt number.
#include <linux/irq.h>
#include <linux/atomic.h>
#include <linux/wait.h>

struct irqaction;

struct irq_desc {
	struct irq_data irq_data;
	unsigned int *kstat_irqs;         /* per CPU, interrupts handled */
	irq_flow_handler_t handle_irq;
	struct irqaction *action;         /* the handlers, in request order */
	unsigned int status_use_accessors; /* IRQ_* settings */
	unsigned int istate;              /* the core's own state */
	unsigned int depth;               /* nested disables */
	unsigned int wake_depth;          /* nested wake enables */
	unsigned int irq_count;
	unsigned long last_unhandled;
	unsigned int irqs_unhandled;
	raw_spinlock_t lock;
	struct cpumask *percpu_enabled;
	const struct cpumask *affinity_hint;
	unsigned long threads_oneshot;
	atomic_t threads_active;
	wait_queue_head_t wait_for_threads;
	const char *name;                 /* the flow handler's name, for listings */
	unsigned int kstat_storage[NR_CPUS];
};

static inline struct irq_data *irq_desc_get_irq_data(struct irq_desc *desc) { return &desc->irq_data; }
static inline struct irq_chip *irq_desc_get_chip(struct irq_desc *desc) { return desc->irq_data.chip; }
static inline void *irq_desc_get_chip_data(struct irq_desc *desc) { return desc->irq_data.chip_data; }
static inline void *irq_desc_get_handler_data(struct irq_desc *desc) { return desc->irq_data.handler_data; }
static inline struct msi_desc *irq_desc_get_msi_desc(struct irq_desc *desc) { return desc->irq_data.msi_desc; }

static inline void generic_handle_irq_desc(unsigned int irq, struct irq_desc *desc)
{
	desc->handle_irq(irq, desc);
}
// Runs the flow handler of irq (from a chained handler). -EINVAL for an unknown number.
int generic_handle_irq(unsigned int irq);

static inline int irq_has_action(unsigned int irq)
{
	struct irq_desc *desc = irq_to_desc(irq);
	return desc && desc->action != NULL;
}

static inline int irq_balancing_disabled(unsigned int irq)
{
	struct irq_desc *desc = irq_to_desc(irq);
	return desc->status_use_accessors & IRQ_NO_BALANCING_MASK;
}

static inline void __irq_set_handler_locked(unsigned int irq, irq_flow_handler_t handler)
{
	struct irq_desc *desc = irq_to_desc(irq);
	desc->handle_irq = handler;
}

unsigned int kstat_irqs_cpu(unsigned int irq, int cpu);
