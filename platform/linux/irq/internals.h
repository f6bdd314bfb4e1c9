#pragma once
// The interrupt core's private interface, shared by the files of platform/linux/irq/.
#include <linux/irq.h>
#include <linux/irqdesc.h>
#include <linux/interrupt.h>

// The core's own state of a line (desc->istate).
enum {
	IRQS_AUTODETECT = 0x00000001,
	IRQS_SPURIOUS_DISABLED = 0x00000002,
	IRQS_POLL_INPROGRESS = 0x00000008,
	IRQS_ONESHOT = 0x00000020,
	IRQS_REPLAY = 0x00000040,
	IRQS_WAITING = 0x00000080,
	IRQS_PENDING = 0x00000200,
	IRQS_SUSPENDED = 0x00000800,
};

// Thread flags of an action.
enum { IRQTF_RUNTHREAD, IRQTF_WARNED, IRQTF_AFFINITY };

// The settings a driver or chip gives a line (desc->status_use_accessors).
static inline bool irq_settings_can_request(struct irq_desc *d) { return !(d->status_use_accessors & IRQ_NOREQUEST); }
static inline bool irq_settings_can_autoenable(struct irq_desc *d) { return !(d->status_use_accessors & IRQ_NOAUTOEN); }
static inline bool irq_settings_is_level(struct irq_desc *d) { return d->status_use_accessors & IRQ_LEVEL; }
static inline bool irq_settings_is_per_cpu(struct irq_desc *d) { return d->status_use_accessors & IRQ_PER_CPU; }
static inline bool irq_settings_is_nested_thread(struct irq_desc *d) { return d->status_use_accessors & IRQ_NESTED_THREAD; }
static inline bool irq_settings_is_per_cpu_devid(struct irq_desc *d) { return d->status_use_accessors & IRQ_PER_CPU_DEVID; }
static inline u32 irq_settings_get_trigger_mask(struct irq_desc *d) { return d->status_use_accessors & IRQ_TYPE_SENSE_MASK; }
static inline void irq_settings_set_trigger_mask(struct irq_desc *d, u32 mask)
{
	d->status_use_accessors &= ~IRQ_TYPE_SENSE_MASK;
	d->status_use_accessors |= mask & IRQ_TYPE_SENSE_MASK;
}
static inline void irq_settings_clr_and_set(struct irq_desc *d, u32 clr, u32 set)
{
	d->status_use_accessors &= ~(clr & IRQF_MODIFY_MASK);
	d->status_use_accessors |= set & IRQF_MODIFY_MASK;
}

static inline void irqd_set(struct irq_data *d, unsigned int mask) { d->state_use_accessors |= mask; }
static inline void irqd_clear(struct irq_data *d, unsigned int mask) { d->state_use_accessors &= ~mask; }
static inline void irq_state_set_disabled(struct irq_desc *desc) { irqd_set(&desc->irq_data, IRQD_IRQ_DISABLED); }
static inline void irq_state_clr_disabled(struct irq_desc *desc) { irqd_clear(&desc->irq_data, IRQD_IRQ_DISABLED); }
static inline void irq_state_set_masked(struct irq_desc *desc) { irqd_set(&desc->irq_data, IRQD_IRQ_MASKED); }
static inline void irq_state_clr_masked(struct irq_desc *desc) { irqd_clear(&desc->irq_data, IRQD_IRQ_MASKED); }

// chip.cpp
int irq_startup(struct irq_desc *desc, bool resend);
void irq_shutdown(struct irq_desc *desc);
void irq_enable(struct irq_desc *desc);
void irq_disable(struct irq_desc *desc);
void mask_irq(struct irq_desc *desc);
void unmask_irq(struct irq_desc *desc);
void mask_ack_irq(struct irq_desc *desc);
irqreturn_t handle_irq_event(struct irq_desc *desc);
irqreturn_t handle_irq_event_percpu(struct irq_desc *desc, struct irqaction *action);

// manage.cpp
int __irq_set_trigger(struct irq_desc *desc, unsigned int irq, unsigned long flags);
void __irq_wake_thread(struct irq_desc *desc, struct irqaction *action);
void check_irq_resend(struct irq_desc *desc, unsigned int irq);

// Wakes those waiting for the line's handlers to finish (synchronize_irq).
void irq_wake_sync_waiters(struct irq_desc *desc);

// entry.cpp: replays an interrupt on CPU 0's interrupt context (a software resend).
void irq_sw_resend(unsigned int irq);

// entry.cpp: an inter-processor interrupt (SGI) taken by the root controller's handler.
void handle_IPI(int ipinr, struct pt_regs *regs);
// Starts CPU cpu's interrupt context (once); returns when its CPU interface is set up.
void irq_start_cpu_context(unsigned int cpu);
