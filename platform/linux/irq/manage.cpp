// Requesting, freeing, enabling and disabling lines; threaded handlers; wake and affinity.
#include "internals.h"

#include <linux/kernel.h>
#include <linux/printk.h>
#include <linux/slab.h>
#include <linux/sched.h>
#include <linux/kthread.h>
#include <linux/delay.h>
#include <linux/device.h>
#include <vboard/sched.h>

// ---- waiting for running handlers ----

void irq_wake_sync_waiters(struct irq_desc *desc)
{
	if (waitqueue_active(&desc->wait_for_threads))
		wake_up_all(&desc->wait_for_threads);
}

// Sleeps until no primary handler is in progress and no woken handler thread is still active. Must
// not be called from the line's own handler or thread, which would wait for itself.
void synchronize_irq(unsigned int irq)
{
	struct irq_desc *desc = irq_to_desc(irq);
	if (!desc)
		return;
	wait_event(desc->wait_for_threads,
		   !irqd_irq_inprogress(&desc->irq_data) && !atomic_read(&desc->threads_active));
}

// ---- trigger type ----

int __irq_set_trigger(struct irq_desc *desc, unsigned int irq, unsigned long flags)
{
	struct irq_chip *chip = desc->irq_data.chip;
	// A chip without a type hook counts as success, so a request that names a trigger still goes
	// through.
	if (!chip || !chip->irq_set_type) {
		pr_debug("No set_type function for IRQ %d (%s)\n", irq, chip ? chip->name : "unknown");
		return 0;
	}
	flags &= IRQ_TYPE_SENSE_MASK;
	bool unmask = false;
	// Some chips need the line masked while its type changes. It is unmasked afterwards only if it
	// isn't disabled, even when the change fails.
	if (chip->flags & IRQCHIP_SET_TYPE_MASKED) {
		if (!irqd_irq_masked(&desc->irq_data))
			mask_irq(desc);
		if (!irqd_irq_disabled(&desc->irq_data))
			unmask = true;
	}
	int ret = chip->irq_set_type(&desc->irq_data, (unsigned int)flags);
	switch (ret) {
	case IRQ_SET_MASK_OK:
		irqd_set_trigger_type(&desc->irq_data, (u32)flags);
		/* fall through */
	case IRQ_SET_MASK_OK_NOCOPY:
		// Read back from irq_data, because with the NOCOPY result the chip has stored the type
		// itself and it may differ from the one asked for.
		flags = irqd_get_trigger_type(&desc->irq_data);
		irq_settings_set_trigger_mask(desc, (u32)flags);
		// The level flag is kept twice, in the settings and in irq_data, and both must agree:
		// check_irq_resend decides by the settings copy.
		irqd_clear(&desc->irq_data, IRQD_LEVEL);
		desc->status_use_accessors &= ~IRQ_LEVEL;
		if (flags & IRQ_TYPE_LEVEL_MASK) {
			desc->status_use_accessors |= IRQ_LEVEL;
			irqd_set(&desc->irq_data, IRQD_LEVEL);
		}
		ret = 0;
		break;
	default:
		pr_err("setting trigger mode %lu for irq %u failed (%s)\n", flags, irq, chip->name);
	}
	if (unmask)
		unmask_irq(desc);
	return ret;
}

// ---- resending an interrupt that came while the line was disabled ----

// A level line asserts itself again once unmasked; an edge is replayed, by the chip when it
// can (the GIC sets the pending bit) or in software on CPU 0's interrupt context.
void check_irq_resend(struct irq_desc *desc, unsigned int irq)
{
	if (irq_settings_is_level(desc)) {
		desc->istate &= ~IRQS_PENDING;
		return;
	}
	// A replay is already on its way; a second would deliver the same edge twice.
	if (desc->istate & IRQS_REPLAY)
		return;
	if (desc->istate & IRQS_PENDING) {
		desc->istate &= ~IRQS_PENDING;
		desc->istate |= IRQS_REPLAY;
		struct irq_chip *chip = desc->irq_data.chip;
		// A retrigger hook returning 0 means the chip could not replay the interrupt, and the
		// software path takes over. gic_retrigger returns 1 after setting the pending bit.
		if (!chip->irq_retrigger || !chip->irq_retrigger(&desc->irq_data))
			irq_sw_resend(irq);
	}
}

// ---- enable / disable ----

void disable_irq_nosync(unsigned int irq)
{
	struct irq_desc *desc = irq_to_desc(irq);
	if (!desc)
		return;
	unsigned long flags;
	raw_spin_lock_irqsave(&desc->lock, flags);
	// depth counts nested disables, and only the step from 0 to 1 touches the hardware. Two
	// disables take it to 2, so two enables are needed before the line works again.
	if (!desc->depth++)
		irq_disable(desc);
	raw_spin_unlock_irqrestore(&desc->lock, flags);
}

// Also waits for running handlers, so it may sleep. Calling it from the line's own handler, or
// while holding something that handler needs, would never return; disable_irq_nosync doesn't wait.
void disable_irq(unsigned int irq)
{
	struct irq_desc *desc = irq_to_desc(irq);
	if (!desc)
		return;
	disable_irq_nosync(irq);
	if (desc->action)
		synchronize_irq(irq);
}

void enable_irq(unsigned int irq)
{
	struct irq_desc *desc = irq_to_desc(irq);
	if (!desc)
		return;
	unsigned long flags;
	raw_spin_lock_irqsave(&desc->lock, flags);
	switch (desc->depth) {
	// Already enabled: depth stays at 0, as decrementing it would wrap and leave the line looking
	// disabled.
	case 0:
		WARN(1, "Unbalanced enable for IRQ %d\n", irq);
		break;
	case 1:
		if (desc->istate & IRQS_SUSPENDED) {
			desc->depth--;
			break;
		}
		desc->status_use_accessors |= IRQ_NOPROBE;
		irq_enable(desc);
		// Comes after irq_enable so that an edge noted as pending while the line was off is
		// delivered now rather than lost.
		check_irq_resend(desc, irq);
		/* fall through */
	default:
		desc->depth--;
	}
	raw_spin_unlock_irqrestore(&desc->lock, flags);
}

// ---- wake ----

static int set_irq_wake_real(struct irq_desc *desc, unsigned int on)
{
	struct irq_chip *chip = desc->irq_data.chip;
	// Such a chip needs no wake-up setup, so this counts as success, whereas a missing hook below
	// is an error.
	if (chip->flags & IRQCHIP_SKIP_SET_WAKE)
		return 0;
	if (chip->irq_set_wake)
		return chip->irq_set_wake(&desc->irq_data, on);
	return -ENXIO;
}

int irq_set_irq_wake(unsigned int irq, unsigned int on)
{
	struct irq_desc *desc = irq_to_desc(irq);
	if (!desc)
		return -EINVAL;
	int ret = 0;
	unsigned long flags;
	raw_spin_lock_irqsave(&desc->lock, flags);
	if (on) {
		// Wake requests nest like disables: the chip is called for the first "on" and the last
		// "off". If it fails, the count goes back to its former value (0 or 1), so that the caller
		// can try again.
		if (desc->wake_depth++ == 0) {
			ret = set_irq_wake_real(desc, on);
			if (ret)
				desc->wake_depth = 0;
			else
				irqd_set(&desc->irq_data, IRQD_WAKEUP_STATE);
		}
	} else {
		if (desc->wake_depth == 0) {
			WARN(1, "Unbalanced IRQ %d wake disable\n", irq);
		} else if (--desc->wake_depth == 0) {
			ret = set_irq_wake_real(desc, on);
			if (ret)
				desc->wake_depth = 1;
			else
				irqd_clear(&desc->irq_data, IRQD_WAKEUP_STATE);
		}
	}
	raw_spin_unlock_irqrestore(&desc->lock, flags);
	return ret;
}

// ---- affinity ----

int irq_can_set_affinity(unsigned int irq)
{
	struct irq_desc *desc = irq_to_desc(irq);
	return desc && irqd_can_balance(&desc->irq_data) && desc->irq_data.chip &&
	       desc->irq_data.chip->irq_set_affinity;
}

static int irq_do_set_affinity(struct irq_desc *desc, const struct cpumask *mask)
{
	struct irq_data *d = &desc->irq_data;
	int ret = d->chip->irq_set_affinity(d, mask, false);
	// The mask is copied only for IRQ_SET_MASK_OK; with NOCOPY the chip has updated it itself.
	// Both are reported to callers as 0.
	if (ret == IRQ_SET_MASK_OK)
		cpumask_copy(d->affinity, mask);
	return ret == IRQ_SET_MASK_OK_NOCOPY ? 0 : ret;
}

// Per-CPU lines too can be aimed at one CPU (the DDR change parks each CPU on its own line).
int irq_set_affinity(unsigned int irq, const struct cpumask *mask)
{
	struct irq_desc *desc = irq_to_desc(irq);
	if (!desc || !desc->irq_data.chip || !desc->irq_data.chip->irq_set_affinity)
		return -EINVAL;
	unsigned long flags;
	raw_spin_lock_irqsave(&desc->lock, flags);
	int ret = irq_do_set_affinity(desc, mask);
	if (!ret)
		irqd_set(&desc->irq_data, IRQD_AFFINITY_SET);
	raw_spin_unlock_irqrestore(&desc->lock, flags);
	return ret;
}

int irq_set_affinity_hint(unsigned int irq, const struct cpumask *m)
{
	struct irq_desc *desc = irq_to_desc(irq);
	if (!desc)
		return -EINVAL;
	// Only the pointer is kept, so the mask must stay valid until the hint is replaced or cleared.
	desc->affinity_hint = m;
	return 0;
}

// At start-up a line goes to the online CPUs it was aimed at, else to all online CPUs.
static void setup_affinity(struct irq_desc *desc)
{
	if (!irq_can_set_affinity(desc->irq_data.irq))
		return;
	struct cpumask mask;
	cpumask_copy(&mask, cpu_online_mask);
	// An earlier choice is used only where it overlaps the online CPUs: affinity 0b1100 with
	// 0b0111 online gives 0b0100. Without overlap, the full online mask stays.
	if (irqd_affinity_was_set(&desc->irq_data) &&
	    (desc->irq_data.affinity->bits[0] & cpu_online_mask->bits[0]))
		mask.bits[0] = desc->irq_data.affinity->bits[0] & cpu_online_mask->bits[0];
	irq_do_set_affinity(desc, &mask);
}

// ---- threaded handlers ----

void __irq_wake_thread(struct irq_desc *desc, struct irqaction *action)
{
	// The flag was already set, so the thread has a run ahead of it that covers this interrupt
	// too. Counting it again would leave threads_active above zero, and synchronize_irq would wait
	// forever.
	if (test_and_set_bit(IRQTF_RUNTHREAD, &action->thread_flags))
		return;
	// Marks this action's thread as still owing a run; irq_finalize_oneshot keeps the line masked
	// until these bits are gone.
	desc->threads_oneshot |= action->thread_mask;
	atomic_inc(&desc->threads_active);
	wake_up_process(action->thread);
}

void irq_wake_thread(unsigned int irq, void *dev_id)
{
	struct irq_desc *desc = irq_to_desc(irq);
	if (!desc)
		return;
	unsigned long flags;
	raw_spin_lock_irqsave(&desc->lock, flags);
	for (struct irqaction *a = desc->action; a; a = a->next) {
		if (a->dev_id == dev_id) {
			if (a->thread)
				__irq_wake_thread(desc, a);
			break;
		}
	}
	raw_spin_unlock_irqrestore(&desc->lock, flags);
}

// Stands in when a driver passes only a thread function: it does nothing but ask for the thread to
// be woken.
static irqreturn_t irq_default_primary_handler(int irq, void *dev_id) { return IRQ_WAKE_THREAD; }

// The handlers of a nested line are meant to run from another interrupt's thread, so a call to the
// primary handler is a mistake in the flow setup.
static irqreturn_t irq_nested_primary_handler(int irq, void *dev_id)
{
	WARN(1, "Primary handler called for nested irq %d\n", irq);
	return IRQ_NONE;
}

// The thread sleeps (an idle daemon for the stuck report) until its primary handler wakes it.
static int irq_wait_for_interrupt(struct irqaction *action)
{
	vboard::set_daemon(current, true);
	// The state is set before the flag is tested. A wake-up arriving between the test and
	// schedule() makes the task runnable again, so it isn't lost.
	set_current_state(TASK_INTERRUPTIBLE);
	while (!kthread_should_stop()) {
		// Cleared before the handler runs, so an interrupt arriving during the handler sets it
		// anew and causes another pass.
		if (test_and_clear_bit(IRQTF_RUNTHREAD, &action->thread_flags)) {
			__set_current_state(TASK_RUNNING);
			vboard::set_daemon(current, false);
			return 0;
		}
		__vboard_wait_reason("an interrupt for its handler", action);
		schedule();
		set_current_state(TASK_INTERRUPTIBLE);
	}
	__set_current_state(TASK_RUNNING);
	return -1;
}

// A one-shot line is unmasked when the last of its threads has run (and no new run is due).
static void irq_finalize_oneshot(struct irq_desc *desc, struct irqaction *action)
{
	if (!(desc->istate & IRQS_ONESHOT))
		return;
	for (;;) {
		raw_spin_lock_irq(&desc->lock);
		// Leaves the loop with the lock held. Waiting for the primary handler ensures that its
		// wake-ups are already recorded in threads_oneshot.
		if (!irqd_irq_inprogress(&desc->irq_data))
			break;
		// The primary handler still runs on its CPU: let it finish.
		raw_spin_unlock_irq(&desc->lock);
		cpu_relax();
	}
	// If the thread has been woken again, its bit stays set and the line stays masked; the next
	// pass does the unmasking.
	if (!test_bit(IRQTF_RUNTHREAD, &action->thread_flags)) {
		desc->threads_oneshot &= ~action->thread_mask;
		// With two threads holding bits 0b01 and 0b10, the first to finish leaves 0b10 and the
		// line masked; the second leaves 0 and unmasks it. A line disabled meanwhile stays masked.
		if (!desc->threads_oneshot && !irqd_irq_disabled(&desc->irq_data) &&
		    irqd_irq_masked(&desc->irq_data))
			unmask_irq(desc);
	}
	raw_spin_unlock_irq(&desc->lock);
}

// Body of each handler thread. The one-shot line is released before threads_active drops, so
// synchronize_irq returns only after that work is done too.
static int irq_thread(void *data)
{
	struct irqaction *action = (struct irqaction *)data;
	struct irq_desc *desc = irq_to_desc(action->irq);
	while (!irq_wait_for_interrupt(action)) {
		action->thread_fn((int)action->irq, action->dev_id);
		irq_finalize_oneshot(desc, action);
		if (atomic_dec_and_test(&desc->threads_active))
			irq_wake_sync_waiters(desc);
	}
	return 0;
}

// ---- installing and removing handlers ----

static int __setup_irq(unsigned int irq, struct irq_desc *desc, struct irqaction *act)
{
	// The descriptor still has the placeholder chip from its reset: no controller has claimed this
	// line.
	if (desc->irq_data.chip == &no_irq_chip)
		return -ENOSYS;

	bool nested = irq_settings_is_nested_thread(desc);
	// A nested line gets no thread of its own, so a thread function is required, and the primary
	// handler is replaced by one that warns.
	if (nested) {
		if (!act->thread_fn)
			return -EINVAL;
		act->handler = irq_nested_primary_handler;
	}
	act->irq = irq;
	struct task_struct *t = NULL;
	if (act->thread_fn && !nested) {
		// Created before the spinlock is taken, since creating a thread can sleep. It doesn't
		// start running until it is woken below.
		t = kthread_create(irq_thread, act, "irq/%d-%s", irq, act->name ? act->name : "");
		if (IS_ERR(t))
			return (int)PTR_ERR(t);
		act->thread = t;
	}
	// Such a chip needs no masking between the primary handler and the thread, so the action is
	// treated as not one-shot and gets no thread_mask bit.
	if (desc->irq_data.chip->flags & IRQCHIP_ONESHOT_SAFE)
		act->flags &= ~IRQF_ONESHOT;

	int ret = 0;
	bool shared = false;
	unsigned long thread_mask = 0;
	unsigned long flags;
	raw_spin_lock_irqsave(&desc->lock, flags);
	struct irqaction **old_ptr = &desc->action;
	struct irqaction *old = *old_ptr;
	if (old) {
		// Sharing needs every handler to agree on sharing, trigger, one-shot and per-CPU.
		if (!((old->flags & act->flags) & IRQF_SHARED) ||
		    ((old->flags ^ act->flags) & IRQF_TRIGGER_MASK) ||
		    ((old->flags ^ act->flags) & IRQF_ONESHOT) ||
		    ((old->flags ^ act->flags) & IRQF_PERCPU)) {
			if (!(act->flags & IRQF_PROBE_SHARED))
				pr_err("Flags mismatch irq %d. %08x (%s) vs. %08x (%s)\n", irq, act->flags,
				       act->name, old->flags, old->name);
			ret = -EBUSY;
			goto out;
		}
		// Walks to the end of the list, collecting the thread bits in use; old_ptr ends up at the
		// link where the new action is attached.
		do {
			thread_mask |= old->thread_mask;
			old_ptr = &old->next;
			old = *old_ptr;
		} while (old);
		shared = true;
	}

	if (act->flags & IRQF_ONESHOT) {
		// No bit is left for another thread. This must be tested first because ffz is undefined
		// when no bit is zero.
		if (thread_mask == ~0UL) {
			ret = -EBUSY;
			goto out;
		}
		// Takes the lowest free bit: with 0b101 in use, ffz gives 1 and the mask becomes 0b010.
		act->thread_mask = 1UL << ffz(thread_mask);
	} else if (act->handler == irq_default_primary_handler &&
		   !(desc->irq_data.chip->flags & IRQCHIP_ONESHOT_SAFE)) {
		// Without one-shot a level line would fire again before the thread ran.
		pr_err("Threaded irq requested with handler=NULL and !ONESHOT for irq %d\n", irq);
		ret = -EINVAL;
		goto out;
	}

	// The first handler configures the line; later ones join it as it is.
	if (!shared) {
		if (act->flags & IRQF_TRIGGER_MASK) {
			ret = __irq_set_trigger(desc, irq, act->flags & IRQF_TRIGGER_MASK);
			if (ret)
				goto out;
		}
		desc->istate &= ~(IRQS_AUTODETECT | IRQS_SPURIOUS_DISABLED | IRQS_ONESHOT | IRQS_WAITING);
		irqd_clear(&desc->irq_data, IRQD_IRQ_INPROGRESS);
		if (act->flags & IRQF_PERCPU) {
			irqd_set(&desc->irq_data, IRQD_PER_CPU);
			desc->status_use_accessors |= IRQ_PER_CPU;
		}
		if (act->flags & IRQF_ONESHOT)
			desc->istate |= IRQS_ONESHOT;
		if (act->flags & IRQF_NOBALANCING) {
			desc->status_use_accessors |= IRQ_NO_BALANCING;
			irqd_set(&desc->irq_data, IRQD_NO_BALANCING);
		}
		// Runs after the no-balancing flag is set, because setup_affinity skips lines that may not
		// be balanced.
		setup_affinity(desc);
		if (irq_settings_can_autoenable(desc))
			irq_startup(desc, true);
		else
			desc->depth = 1; // requested disabled: the driver enables it
	} else if (act->flags & IRQF_TRIGGER_MASK) {
		unsigned int nmsk = act->flags & IRQF_TRIGGER_MASK;
		unsigned int omsk = irq_settings_get_trigger_mask(desc);
		if (nmsk != omsk)
			pr_warn("irq %d uses trigger mode %u; requested %u\n", irq, nmsk, omsk);
	}

	*old_ptr = act;
	// A new handler may be the one that recognises the interrupts, so the unhandled statistics
	// start afresh.
	desc->irq_count = 0;
	desc->irqs_unhandled = 0;
	// A shared line switched off as spurious comes back with its new handler.
	if (shared && (desc->istate & IRQS_SPURIOUS_DISABLED)) {
		desc->istate &= ~IRQS_SPURIOUS_DISABLED;
		desc->depth--;
		if (!desc->depth)
			irq_enable(desc);
	}
	raw_spin_unlock_irqrestore(&desc->lock, flags);
	// Woken after the action is in the list and the lock released; the thread then sleeps until
	// its first interrupt.
	if (t)
		wake_up_process(t);
	return 0;

// The action was not linked in, so only the thread has to go; the memory remains the caller's.
out:
	raw_spin_unlock_irqrestore(&desc->lock, flags);
	if (t) {
		kthread_stop(t);
		act->thread = NULL;
	}
	return ret;
}

int setup_irq(unsigned int irq, struct irqaction *act)
{
	struct irq_desc *desc = irq_to_desc(irq);
	if (!desc || irq_settings_is_per_cpu_devid(desc))
		return -EINVAL;
	return __setup_irq(irq, desc, act);
}

// Unlinks the action with this dev_id and returns it once nothing runs it any more, leaving the
// memory to the caller. May sleep.
static struct irqaction *__free_irq(unsigned int irq, void *dev_id)
{
	struct irq_desc *desc = irq_to_desc(irq);
	if (!desc)
		return NULL;
	unsigned long flags;
	raw_spin_lock_irqsave(&desc->lock, flags);
	// pp points at the link leading to the current action, so the head and later entries are
	// unlinked in the same way.
	struct irqaction **pp = &desc->action, *action;
	for (;;) {
		action = *pp;
		if (!action) {
			WARN(1, "Trying to free already-free IRQ %d\n", irq);
			raw_spin_unlock_irqrestore(&desc->lock, flags);
			return NULL;
		}
		if (action->dev_id == dev_id)
			break;
		pp = &action->next;
	}
	*pp = action->next;
	// The last handler is gone: the line is shut down and its per-request state dropped, so that
	// the next request starts clean.
	if (!desc->action) {
		irq_shutdown(desc);
		desc->istate &= ~(IRQS_ONESHOT | IRQS_PENDING | IRQS_SPURIOUS_DISABLED);
	}
	raw_spin_unlock_irqrestore(&desc->lock, flags);

	// The handler may still run on another CPU or in its thread.
	synchronize_irq(irq);
	// Stopped only after synchronize_irq, so no run is cut short, and without the lock, as
	// kthread_stop sleeps.
	if (action->thread) {
		kthread_stop(action->thread);
		action->thread = NULL;
	}
	raw_spin_lock_irqsave(&desc->lock, flags);
	// Gives the thread bit back; left set, it would keep a shared one-shot line masked.
	desc->threads_oneshot &= ~action->thread_mask;
	raw_spin_unlock_irqrestore(&desc->lock, flags);
	return action;
}

void remove_irq(unsigned int irq, struct irqaction *act)
{
	// The returned action is not freed, because the caller of setup_irq supplied it and still owns
	// it. free_irq frees its own, which request_threaded_irq allocated.
	__free_irq(irq, act->dev_id);
}

void free_irq(unsigned int irq, void *dev_id)
{
	struct irq_desc *desc = irq_to_desc(irq);
	if (!desc || irq_settings_is_per_cpu_devid(desc))
		return;
	kfree(__free_irq(irq, dev_id));
}

// Allocates the action and installs it. handler runs in interrupt context and may wake thread_fn
// by returning IRQ_WAKE_THREAD. On success the line keeps the action until free_irq.
int request_threaded_irq(unsigned int irq, irq_handler_t handler, irq_handler_t thread_fn,
			 unsigned long irqflags, const char *devname, void *dev_id)
{
	// A shared handler is found again by its cookie when it is freed.
	if ((irqflags & IRQF_SHARED) && !dev_id)
		return -EINVAL;
	struct irq_desc *desc = irq_to_desc(irq);
	if (!desc)
		return -EINVAL;
	if (!irq_settings_can_request(desc) || irq_settings_is_per_cpu_devid(desc))
		return -EINVAL;
	if (!handler) {
		if (!thread_fn)
			return -EINVAL;
		handler = irq_default_primary_handler;
	}
	struct irqaction *action = kzalloc(sizeof(*action), GFP_KERNEL);
	if (!action)
		return -ENOMEM;
	action->handler = handler;
	action->thread_fn = thread_fn;
	action->flags = (unsigned int)irqflags;
	// The name is not copied, so the string must outlive the request.
	action->name = devname;
	action->dev_id = dev_id;
	int ret = __setup_irq(irq, desc, action);
	if (ret)
		kfree(action);
	return ret;
}

// Lets a driver use one handler whether or not the line is nested: on a nested line it becomes the
// thread function. Success is reported as the kind of context, so callers must test for a negative
// value, not for nonzero.
int request_any_context_irq(unsigned int irq, irq_handler_t handler, unsigned long flags,
			    const char *name, void *dev_id)
{
	struct irq_desc *desc = irq_to_desc(irq);
	if (!desc)
		return -EINVAL;
	if (irq_settings_is_nested_thread(desc)) {
		int ret = request_threaded_irq(irq, NULL, handler, flags, name, dev_id);
		return !ret ? IRQC_IS_NESTED : ret;
	}
	int ret = request_irq(irq, handler, flags, name, dev_id);
	return !ret ? IRQC_IS_HARDIRQ : ret;
}

// ---- device-managed ----

namespace {

struct irq_devres {
	unsigned int irq;
	void *dev_id;
};

void devm_irq_release(struct device *dev, void *res)
{
	struct irq_devres *this_ = (struct irq_devres *)res;
	free_irq(this_->irq, this_->dev_id);
}

int devm_irq_match(struct device *dev, void *res, void *data)
{
	struct irq_devres *this_ = (struct irq_devres *)res, *match = (struct irq_devres *)data;
	// Both must match, since one device can hold several lines and one line several handlers.
	return this_->irq == match->irq && this_->dev_id == match->dev_id;
}

} // namespace

int devm_request_threaded_irq(struct device *dev, unsigned int irq, irq_handler_t handler,
			      irq_handler_t thread_fn, unsigned long irqflags,
			      const char *devname, void *dev_id)
{
	// Allocated before the request, so that running out of memory can't leave an installed handler
	// without a record to release it.
	struct irq_devres *dr = devres_alloc(devm_irq_release, sizeof(struct irq_devres), GFP_KERNEL);
	if (!dr)
		return -ENOMEM;
	int rc = request_threaded_irq(irq, handler, thread_fn, irqflags, devname, dev_id);
	if (rc) {
		devres_free(dr);
		return rc;
	}
	dr->irq = irq;
	dr->dev_id = dev_id;
	// From here on the device owns the request: devm_irq_release frees the line when the driver is
	// detached.
	devres_add(dev, dr);
	return 0;
}

void devm_free_irq(struct device *dev, unsigned int irq, void *dev_id)
{
	struct irq_devres match_data = {irq, dev_id};
	// devres_destroy drops the record without calling its release function, so free_irq is called
	// here and runs once. A missing record means that the line wasn't requested through this
	// device, or was already freed.
	WARN_ON(devres_destroy(dev, devm_irq_release, devm_irq_match, &match_data));
	free_irq(irq, dev_id);
}
