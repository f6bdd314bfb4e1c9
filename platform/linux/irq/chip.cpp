// Setting up lines (chip, flow handler, data) and the flow handlers that run them.
#include "internals.h"

#include <linux/kernel.h>
#include <linux/printk.h>
#include <linux/smp.h>

namespace {

void noop(struct irq_data *data) {}
unsigned int noop_ret(struct irq_data *data) { return 0; }

// Reached when something acks through no_irq_chip. For instance, mask_ack_irq finds neither
// irq_mask_ack nor irq_mask there and goes on to irq_ack.
void ack_bad(struct irq_data *data)
{
	printk(KERN_CRIT "unexpected IRQ trap at vector %02x\n", data->irq);
}

} // namespace

// The chip of a line nobody set up: any interrupt on it is reported.
struct irq_chip no_irq_chip = {
	.name = "none",
	.irq_startup = noop_ret,
	.irq_shutdown = noop,
	.irq_enable = noop,
	.irq_disable = noop,
	.irq_ack = ack_bad,
};

// A chip for lines that need no controller operations.
struct irq_chip dummy_irq_chip = {
	.name = "dummy",
	.irq_startup = noop_ret,
	.irq_shutdown = noop,
	.irq_enable = noop,
	.irq_disable = noop,
	.irq_ack = noop,
	.irq_mask = noop,
	.irq_unmask = noop,
};

// ---- setting up a line ----

int irq_set_chip(unsigned int irq, struct irq_chip *chip)
{
	struct irq_desc *desc = irq_to_desc(irq);
	if (!desc)
		return -EINVAL;
	unsigned long flags;
	raw_spin_lock_irqsave(&desc->lock, flags);
	// A null chip becomes no_irq_chip, so the operations below can read chip->irq_mask and the
	// like without testing chip itself, and __irq_set_handler can recognise an unset line by
	// comparing pointers.
	desc->irq_data.chip = chip ? chip : &no_irq_chip;
	raw_spin_unlock_irqrestore(&desc->lock, flags);
	return 0;
}

int irq_set_handler_data(unsigned int irq, void *data)
{
	struct irq_desc *desc = irq_to_desc(irq);
	if (!desc)
		return -EINVAL;
	desc->irq_data.handler_data = data;
	return 0;
}

int irq_set_chip_data(unsigned int irq, void *data)
{
	struct irq_desc *desc = irq_to_desc(irq);
	if (!desc)
		return -EINVAL;
	desc->irq_data.chip_data = data;
	return 0;
}

int irq_set_irq_type(unsigned int irq, unsigned int type)
{
	struct irq_desc *desc = irq_to_desc(irq);
	if (!desc)
		return -EINVAL;
	unsigned long flags;
	raw_spin_lock_irqsave(&desc->lock, flags);
	// Bits outside the sense mask are dropped, so other flags in type do not reach the trigger
	// code, which runs with the lock held.
	int ret = __irq_set_trigger(desc, irq, type & IRQ_TYPE_SENSE_MASK);
	raw_spin_unlock_irqrestore(&desc->lock, flags);
	return ret;
}

// Installs the flow handler under the descriptor lock. A null handle takes the line out of service
// through handle_bad_irq. A real handler needs a chip set beforehand; without one the call warns
// and leaves the line unchanged. A chained handler also starts the line at once.
void __irq_set_handler(unsigned int irq, irq_flow_handler_t handle, int is_chained, const char *name)
{
	struct irq_desc *desc = irq_to_desc(irq);
	if (!desc)
		return;
	unsigned long flags;
	raw_spin_lock_irqsave(&desc->lock, flags);
	if (!handle) {
		handle = handle_bad_irq;
	} else if (WARN_ON(desc->irq_data.chip == &no_irq_chip)) {
		raw_spin_unlock_irqrestore(&desc->lock, flags);
		return;
	}
	if (handle == handle_bad_irq) {
		// no_irq_chip is skipped because its irq_ack would report an unexpected interrupt where
		// none came in.
		if (desc->irq_data.chip != &no_irq_chip)
			mask_ack_irq(desc);
		irq_state_set_disabled(desc);
		desc->depth = 1;
	}
	desc->handle_irq = handle;
	desc->name = name;
	// A chained line belongs to a parent controller's handler, so requests, probing and threading
	// are barred. It is started here, after handle_irq is stored, because an interrupt may arrive
	// as soon as the line opens.
	if (handle != handle_bad_irq && is_chained) {
		desc->status_use_accessors |= IRQ_NOPROBE | IRQ_NOREQUEST | IRQ_NOTHREAD;
		irq_startup(desc, true);
	}
	raw_spin_unlock_irqrestore(&desc->lock, flags);
}

void irq_set_chip_and_handler_name(unsigned int irq, struct irq_chip *chip,
				   irq_flow_handler_t handle, const char *name)
{
	// The chip has to come first: __irq_set_handler refuses a real handler while the line still
	// has no_irq_chip.
	irq_set_chip(irq, chip);
	__irq_set_handler(irq, handle, 0, name);
}

int irq_set_percpu_devid(unsigned int irq)
{
	struct irq_desc *desc = irq_to_desc(irq);
	if (!desc)
		return -EINVAL;
	// irq_modify_status takes desc->lock itself, so it is called without the lock. It returns
	// nothing, which is why the lookup above is needed to report an unknown line.
	irq_modify_status(irq, 0, IRQ_NOAUTOEN | IRQ_PER_CPU | IRQ_NOTHREAD | IRQ_NOPROBE | IRQ_PER_CPU_DEVID);
	return 0;
}

void irq_modify_status(unsigned int irq, unsigned long clr, unsigned long set)
{
	struct irq_desc *desc = irq_to_desc(irq);
	if (!desc)
		return;
	unsigned long flags;
	raw_spin_lock_irqsave(&desc->lock, flags);
	irq_settings_clr_and_set(desc, clr, set);
	struct irq_data *d = &desc->irq_data;
	// The bits in irq_data are copies of the settings in status_use_accessors. They are wiped and
	// rebuilt from there, so a setting removed through clr also disappears from the copy: dropping
	// IRQ_PER_CPU, for example, leaves IRQD_PER_CPU clear.
	irqd_clear(d, IRQD_NO_BALANCING | IRQD_PER_CPU | IRQD_TRIGGER_MASK | IRQD_LEVEL | IRQD_MOVE_PCNTXT);
	u32 st = desc->status_use_accessors;
	if (st & IRQ_NO_BALANCING)
		irqd_set(d, IRQD_NO_BALANCING);
	if (st & IRQ_PER_CPU)
		irqd_set(d, IRQD_PER_CPU);
	if (st & IRQ_MOVE_PCNTXT)
		irqd_set(d, IRQD_MOVE_PCNTXT);
	if (st & IRQ_LEVEL)
		irqd_set(d, IRQD_LEVEL);
	irqd_set(d, irq_settings_get_trigger_mask(desc));
	raw_spin_unlock_irqrestore(&desc->lock, flags);
}

void set_irq_flags(unsigned int irq, unsigned int iflags)
{
	if (irq >= (unsigned int)nr_irqs) {
		printk(KERN_ERR "Trying to set irq flags for IRQ%d\n", irq);
		return;
	}
	unsigned long clr = IRQ_NOREQUEST | IRQ_NOPROBE | IRQ_NOAUTOEN, set = 0;
	if (iflags & IRQF_VALID)
		clr &= ~IRQ_NOREQUEST;
	if (iflags & IRQF_PROBE)
		clr &= ~IRQ_NOPROBE;
	else
		set |= IRQ_NOPROBE;
	if (iflags & IRQF_NOAUTOEN)
		set |= IRQ_NOAUTOEN;
	irq_modify_status(irq, clr, set & ~clr);
}

// ---- chip operations with the core's state (desc->lock held) ----

int irq_startup(struct irq_desc *desc, bool resend)
{
	int ret = 0;
	struct irq_chip *chip = desc->irq_data.chip;
	irq_state_clr_disabled(desc);
	// Depth counts outstanding disables. Startup resets it to 0 whatever it was, just as
	// irq_shutdown sets it to 1.
	desc->depth = 0;
	if (chip->irq_startup) {
		ret = (int)chip->irq_startup(&desc->irq_data);
		irq_state_clr_masked(desc);
	} else {
		irq_enable(desc);
	}
	// Comes last, so a replayed interrupt finds the line already enabled.
	if (resend)
		check_irq_resend(desc, desc->irq_data.irq);
	return ret;
}

void irq_shutdown(struct irq_desc *desc)
{
	struct irq_chip *chip = desc->irq_data.chip;
	irq_state_set_disabled(desc);
	desc->depth = 1;
	// Takes the first hook the chip offers. Unlike irq_disable it falls back to masking, so a chip
	// with just irq_mask is really silenced instead of being left for the flow handler to mask
	// later.
	if (chip->irq_shutdown)
		chip->irq_shutdown(&desc->irq_data);
	else if (chip->irq_disable)
		chip->irq_disable(&desc->irq_data);
	else if (chip->irq_mask)
		chip->irq_mask(&desc->irq_data);
	irq_state_set_masked(desc);
}

void irq_enable(struct irq_desc *desc)
{
	// Leaves depth alone; a caller that counts disables has to adjust it.
	struct irq_chip *chip = desc->irq_data.chip;
	irq_state_clr_disabled(desc);
	if (chip->irq_enable)
		chip->irq_enable(&desc->irq_data);
	else if (chip->irq_unmask)
		chip->irq_unmask(&desc->irq_data);
	irq_state_clr_masked(desc);
}

// Lazy, as in the kernel: a chip without irq_disable keeps the line unmasked; the flow
// handler masks it when an interrupt comes in while it is disabled, and marks it pending.
void irq_disable(struct irq_desc *desc)
{
	struct irq_chip *chip = desc->irq_data.chip;
	irq_state_set_disabled(desc);
	if (chip->irq_disable) {
		chip->irq_disable(&desc->irq_data);
		irq_state_set_masked(desc);
	}
}

void mask_irq(struct irq_desc *desc)
{
	struct irq_chip *chip = desc->irq_data.chip;
	// The masked state changes only if the chip can mask, so it does not claim a mask that was not
	// applied. unmask_irq mirrors this.
	if (chip->irq_mask) {
		chip->irq_mask(&desc->irq_data);
		irq_state_set_masked(desc);
	}
}

void unmask_irq(struct irq_desc *desc)
{
	struct irq_chip *chip = desc->irq_data.chip;
	if (chip->irq_unmask) {
		chip->irq_unmask(&desc->irq_data);
		irq_state_clr_masked(desc);
	}
}

void mask_ack_irq(struct irq_desc *desc)
{
	struct irq_chip *chip = desc->irq_data.chip;
	if (chip->irq_mask_ack) {
		chip->irq_mask_ack(&desc->irq_data);
	} else {
		// Mask before ack: acking first would let a line that is still asserted raise a new
		// interrupt before the mask takes hold.
		if (chip->irq_mask)
			chip->irq_mask(&desc->irq_data);
		if (chip->irq_ack)
			chip->irq_ack(&desc->irq_data);
	}
	irq_state_set_masked(desc);
}

namespace {

void kstat_incr(struct irq_desc *desc)
{
	int cpu = raw_smp_processor_id();
	// An unusable CPU number is counted in slot 0 to keep the index inside the array. The add is
	// atomic because handle_percpu_irq and handle_bad_irq count without the descriptor lock.
	if (cpu < 0 || cpu >= NR_CPUS)
		cpu = 0;
	__atomic_add_fetch(&desc->kstat_irqs[cpu], 1, __ATOMIC_RELAXED);
}

// A line whose handlers answer IRQ_NONE to nearly every one of 100000 interrupts is
// switched off, so a stuck line cannot keep its CPU's interrupt context busy for ever.
void note_interrupt(unsigned int irq, struct irq_desc *desc, irqreturn_t ret)
{
	if (ret == IRQ_NONE)
		desc->irqs_unhandled++;
	if (++desc->irq_count < 100000)
		return;
	desc->irq_count = 0;
	// With 99901 unhandled out of 100000 the line is switched off; with 99900, meaning 100
	// handled, it stays on. Both counters then restart for the next batch.
	if (desc->irqs_unhandled > 99900) {
		printk(KERN_EMERG "irq %d: nobody cared (try booting with the \"irqpoll\" option)\n", irq);
		printk(KERN_EMERG "Disabling IRQ #%d\n", irq);
		desc->istate |= IRQS_SPURIOUS_DISABLED;
		desc->depth++;
		irq_disable(desc);
		// irq_disable leaves the line unmasked on a chip without irq_disable, so it is masked
		// explicitly. The disabled state then keeps cond_unmask_ok from opening it again when the
		// flow handler finishes.
		mask_irq(desc);
	}
	desc->irqs_unhandled = 0;
}

// Checked after the handlers ran, because they or note_interrupt may have disabled the line
// meanwhile. A nonzero threads_oneshot means a one-shot thread still needs the line masked.
bool cond_unmask_ok(struct irq_desc *desc)
{
	return !irqd_irq_disabled(&desc->irq_data) && irqd_irq_masked(&desc->irq_data) &&
	       !desc->threads_oneshot;
}

} // namespace

// Calls each handler on a possibly shared line, even after one has claimed the interrupt, and ORs
// the answers. The result is therefore IRQ_NONE only if no handler claimed it or the chain is
// empty. Takes no lock itself.
irqreturn_t handle_irq_event_percpu(struct irq_desc *desc, struct irqaction *action)
{
	irqreturn_t retval = IRQ_NONE;
	unsigned int irq = desc->irq_data.irq;
	for (; action; action = action->next) {
		irqreturn_t res = action->handler((int)irq, action->dev_id);
		if (res & IRQ_WAKE_THREAD) {
			if (!action->thread_fn) {
				// The bit is set by the test itself, so each action warns once and not on every
				// interrupt.
				if (!test_and_set_bit(IRQTF_WARNED, &action->thread_flags))
					printk(KERN_WARNING "IRQ %d device %s returned IRQ_WAKE_THREAD but no thread function available.",
					       irq, action->name);
			} else {
				__irq_wake_thread(desc, action);
			}
			// A wake request counts as handled; otherwise note_interrupt would see threaded lines
			// as unclaimed and could switch them off.
			res = (res & ~IRQ_WAKE_THREAD) | IRQ_HANDLED;
		}
		retval |= res;
	}
	return retval;
}

// Runs the line's handlers with the descriptor lock dropped and the line marked in progress.
irqreturn_t handle_irq_event(struct irq_desc *desc)
{
	struct irqaction *action = desc->action;
	// Cleared before the handlers run, so finding it set afterwards means a new interrupt came in
	// meanwhile. handle_edge_irq loops on exactly this.
	desc->istate &= ~IRQS_PENDING;
	// While the lock is dropped, this flag is what makes a flow handler on another CPU back off
	// instead of running the same handlers twice.
	irqd_set(&desc->irq_data, IRQD_IRQ_INPROGRESS);
	raw_spin_unlock(&desc->lock);

	irqreturn_t ret = handle_irq_event_percpu(desc, action);

	raw_spin_lock(&desc->lock);
	note_interrupt(desc->irq_data.irq, desc, ret);
	irqd_clear(&desc->irq_data, IRQD_IRQ_INPROGRESS);
	// Waiters are woken after the in-progress flag is cleared, so they find the line idle when
	// they look.
	irq_wake_sync_waiters(desc);
	return ret;
}

// ---- flow handlers ----

void handle_level_irq(unsigned int irq, struct irq_desc *desc)
{
	raw_spin_lock(&desc->lock);
	// A level line stays asserted until its device is served, so it is masked before the handlers
	// run; otherwise it would fire again straight away.
	mask_ack_irq(desc);
	// Another CPU is running the handlers. The line stays masked here, and that CPU unmasks it
	// when it finishes.
	if (irqd_irq_inprogress(&desc->irq_data))
		goto out;
	desc->istate &= ~(IRQS_REPLAY | IRQS_WAITING);
	kstat_incr(desc);
	if (!desc->action || irqd_irq_disabled(&desc->irq_data)) {
		// This is where a lazily disabled line ends up masked: the interrupt is noted as pending
		// and the exit skips the unmask.
		desc->istate |= IRQS_PENDING;
		goto out;
	}
	handle_irq_event(desc);
	if (cond_unmask_ok(desc))
		unmask_irq(desc);
out:
	raw_spin_unlock(&desc->lock);
}

void handle_edge_irq(unsigned int irq, struct irq_desc *desc)
{
	raw_spin_lock(&desc->lock);
	desc->istate &= ~(IRQS_REPLAY | IRQS_WAITING);
	// Disabled, busy or without handler: remember it and keep it masked.
	if (irqd_irq_disabled(&desc->irq_data) || irqd_irq_inprogress(&desc->irq_data) || !desc->action) {
		desc->istate |= IRQS_PENDING;
		mask_ack_irq(desc);
		goto out;
	}
	kstat_incr(desc);
	// Acked before the handlers run, so an edge arriving during them is latched as a new interrupt
	// and not wiped by a late ack.
	if (desc->irq_data.chip->irq_ack)
		desc->irq_data.chip->irq_ack(&desc->irq_data);
	// Suppose a second edge arrives on another CPU while the handlers run: that CPU sets
	// IRQS_PENDING, masks the line and leaves. This loop then unmasks, clears the flag in
	// handle_irq_event and runs the handlers once more. Several edges during one run collapse into
	// one extra round.
	do {
		// Checked on each round, since the action may have been removed while handle_irq_event had
		// the lock dropped.
		if (!desc->action) {
			mask_irq(desc);
			goto out;
		}
		// An edge came in while the handler ran and masked the line: unmask and go again.
		if ((desc->istate & IRQS_PENDING) && !irqd_irq_disabled(&desc->irq_data) &&
		    irqd_irq_masked(&desc->irq_data))
			unmask_irq(desc);
		handle_irq_event(desc);
	} while ((desc->istate & IRQS_PENDING) && !irqd_irq_disabled(&desc->irq_data));
out:
	raw_spin_unlock(&desc->lock);
}

void handle_fasteoi_irq(unsigned int irq, struct irq_desc *desc)
{
	struct irq_chip *chip = desc->irq_data.chip;
	raw_spin_lock(&desc->lock);
	if (irqd_irq_inprogress(&desc->irq_data))
		goto out;
	desc->istate &= ~(IRQS_REPLAY | IRQS_WAITING);
	kstat_incr(desc);
	if (!desc->action || irqd_irq_disabled(&desc->irq_data)) {
		desc->istate |= IRQS_PENDING;
		// This flow does not mask on entry, so a disabled line must be masked here or a level
		// source would fire again after the end-of-interrupt below.
		mask_irq(desc);
		goto out;
	}
	// A one-shot line stays masked until its thread has run.
	if (desc->istate & IRQS_ONESHOT)
		mask_irq(desc);
	handle_irq_event(desc);
	// cond_unmask_ok refuses while a thread is outstanding, so the unmask happens here only if no
	// handler woke one.
	if ((desc->istate & IRQS_ONESHOT) && cond_unmask_ok(desc))
		unmask_irq(desc);
out:
	// The early exits pass here too, because the controller waits for the end-of-interrupt signal
	// whether or not a handler ran.
	if (chip->irq_eoi)
		chip->irq_eoi(&desc->irq_data);
	raw_spin_unlock(&desc->lock);
}

void handle_simple_irq(unsigned int irq, struct irq_desc *desc)
{
	// Makes no chip calls of its own: masking and acking are left to whoever calls it. An
	// interrupt that arrives while the line is in progress is dropped without being counted or
	// marked pending.
	raw_spin_lock(&desc->lock);
	if (irqd_irq_inprogress(&desc->irq_data))
		goto out;
	desc->istate &= ~(IRQS_REPLAY | IRQS_WAITING);
	kstat_incr(desc);
	if (!desc->action || irqd_irq_disabled(&desc->irq_data)) {
		desc->istate |= IRQS_PENDING;
		goto out;
	}
	handle_irq_event(desc);
out:
	raw_spin_unlock(&desc->lock);
}

// Per-CPU lines run on their own CPU only: no lock, no in-progress state.
void handle_percpu_irq(unsigned int irq, struct irq_desc *desc)
{
	struct irq_chip *chip = desc->irq_data.chip;
	kstat_incr(desc);
	if (chip->irq_ack)
		chip->irq_ack(&desc->irq_data);
	// The result is ignored and note_interrupt is not called, so the unhandled-interrupt cutoff
	// does not apply to these lines.
	handle_irq_event_percpu(desc, desc->action);
	if (chip->irq_eoi)
		chip->irq_eoi(&desc->irq_data);
}

void handle_percpu_devid_irq(unsigned int irq, struct irq_desc *desc)
{
	handle_percpu_irq(irq, desc);
}

// A line whose handler runs in the thread of its parent's handler (a chip behind a bus).
void handle_nested_irq(unsigned int irq)
{
	struct irq_desc *desc = irq_to_desc(irq);
	if (!desc)
		return;
	might_sleep();
	// The _irq lock variants switch interrupts back on at unlock, so the caller must have them
	// enabled, as a sleeping thread does.
	raw_spin_lock_irq(&desc->lock);
	kstat_incr(desc);
	struct irqaction *action = desc->action;
	if (!action || irqd_irq_disabled(&desc->irq_data)) {
		desc->istate |= IRQS_PENDING;
		raw_spin_unlock_irq(&desc->lock);
		return;
	}
	irqd_set(&desc->irq_data, IRQD_IRQ_INPROGRESS);
	raw_spin_unlock_irq(&desc->lock);
	// Calls the thread function of the first action directly, without its primary handler. The
	// lock is dropped around it because it may sleep, and the in-progress flag covers that gap.
	action->thread_fn((int)irq, action->dev_id);
	raw_spin_lock_irq(&desc->lock);
	irqd_clear(&desc->irq_data, IRQD_IRQ_INPROGRESS);
	irq_wake_sync_waiters(desc);
	raw_spin_unlock_irq(&desc->lock);
}

void handle_bad_irq(unsigned int irq, struct irq_desc *desc)
{
	// Counts and reports without touching the chip or taking the lock; __irq_set_handler has
	// already masked the line if it had a real chip.
	kstat_incr(desc);
	printk(KERN_CRIT "unexpected IRQ trap at vector %02x\n", irq);
}
