// The CPUs' interrupt entry. Each CPU whose GIC interface is brought up gets one interrupt
// context, a kernel thread bound to that CPU, that plays the CPU's exception entry: it
// sleeps until the GIC asserts the CPU's interrupt input, then, with interrupts off, calls
// the root controller's handler (the GIC driver reads the acknowledge register, runs the
// flow handler in hard-interrupt context and signals end of interrupt) and sleeps again.
#include "internals.h"

#include <linux/kernel.h>
#include <linux/kthread.h>
#include <linux/completion.h>
#include <linux/wait.h>
#include <linux/smp.h>
#include <linux/hardirq.h>
#include <hw/gic.h>
#include <vboard/irq.h>
#include <vboard/sched.h>

#include <deque>
#include <mutex>

namespace {

struct cpu_entry {
	wait_queue_head_t wq;
	struct task_struct *task = nullptr;
	std::atomic<bool> running{false};
	struct completion up;
	std::mutex resend_lock;
	std::deque<unsigned int> resend; // interrupts replayed in software
	std::atomic<unsigned int> ipis[16] = {};
};

struct entry_state {
	cpu_entry cpu[NR_CPUS];
	std::mutex start_lock;
	void (*handle_arch_irq)(struct pt_regs *) = nullptr;
	void (*cpu_init)(unsigned int) = nullptr;
	entry_state()
	{
		for (auto &c : cpu) {
			init_waitqueue_head(&c.wq);
			init_completion(&c.up);
		}
	}
};

entry_state &E()
{
	static entry_state *e = new entry_state; // the contexts outlive static destructors
	return *e;
}

bool has_resend(cpu_entry &c)
{
	std::lock_guard g(c.resend_lock);
	return !c.resend.empty();
}

bool line_asserted(unsigned int cpu)
{
	return E().handle_arch_irq && vboard::hw::board_gic().irq_asserted(cpu);
}

int irq_cpu_thread(void *data)
{
	unsigned int cpu = (unsigned int)(uintptr_t)data;
	entry_state &e = E();
	cpu_entry &c = e.cpu[cpu];
	if (e.cpu_init)
		e.cpu_init(cpu);
	c.running = true;
	complete(&c.up);
	for (;;) {
		wait_event(c.wq, line_asserted(cpu) || has_resend(c) || kthread_should_stop());
		if (kthread_should_stop())
			break;
		unsigned long flags;
		local_irq_save(flags);
		for (;;) {
			unsigned int irq;
			{
				std::lock_guard g(c.resend_lock);
				if (c.resend.empty())
					break;
				irq = c.resend.front();
				c.resend.pop_front();
			}
			struct irq_desc *desc = irq_to_desc(irq);
			if (desc) {
				irq_enter();
				raw_spin_lock(&desc->lock);
				desc->istate &= ~IRQS_REPLAY;
				raw_spin_unlock(&desc->lock);
				generic_handle_irq_desc(irq, desc);
				irq_exit();
			}
		}
		if (line_asserted(cpu))
			e.handle_arch_irq(NULL);
		local_irq_restore(flags);
	}
	c.running = false;
	return 0;
}

} // namespace

void set_handle_irq(void (*handle_irq)(struct pt_regs *))
{
	entry_state &e = E();
	if (e.handle_arch_irq)
		return;
	e.handle_arch_irq = handle_irq;
	// Kick contexts already waiting: the input may be up from before.
	for (auto &c : e.cpu)
		wake_up_all(&c.wq);
}

void set_irq_cpu_init(void (*cpu_init)(unsigned int cpu)) { E().cpu_init = cpu_init; }

void irq_start_cpu_context(unsigned int cpu)
{
	entry_state &e = E();
	if (cpu >= NR_CPUS)
		return;
	cpu_entry &c = e.cpu[cpu];
	{
		std::lock_guard g(e.start_lock);
		if (c.task)
			return;
		struct task_struct *t = kthread_create(irq_cpu_thread, (void *)(uintptr_t)cpu, "hardirq/%u", cpu);
		if (IS_ERR(t)) {
			pr_err("CPU%u: cannot start its interrupt context (%ld)\n", cpu, PTR_ERR(t));
			return;
		}
		kthread_bind(t, cpu);
		// Its wait for an interrupt is idleness, not a wait the board can be stuck on.
		vboard::set_daemon(t, true);
		c.task = t;
		vboard::hw::board_gic().connect_cpu(cpu, [cpu] { wake_up_all(&E().cpu[cpu].wq); });
		wake_up_process(t);
	}
	wait_for_completion(&c.up);
}

void handle_IRQ(unsigned int irq, struct pt_regs *regs)
{
	irq_enter();
	if (irq >= (unsigned int)nr_irqs || generic_handle_irq(irq))
		printk(KERN_WARNING "Bad IRQ%u\n", irq);
	irq_exit();
}

void handle_IPI(int ipinr, struct pt_regs *regs)
{
	unsigned int cpu = (unsigned int)raw_smp_processor_id();
	irq_enter();
	if (cpu < NR_CPUS && ipinr >= 0 && ipinr < 16)
		E().cpu[cpu].ipis[ipinr]++;
	irq_exit();
}

void irq_sw_resend(unsigned int irq)
{
	cpu_entry &c = E().cpu[0];
	{
		std::lock_guard g(c.resend_lock);
		c.resend.push_back(irq);
	}
	wake_up_all(&c.wq);
}

namespace vboard {

hw::gic &board_gic() { return hw::board_gic(); }

bool irq_cpu_context_running(unsigned int cpu) { return cpu < NR_CPUS && E().cpu[cpu].running; }

unsigned int ipi_count(unsigned int cpu, unsigned int sgi)
{
	return cpu < NR_CPUS && sgi < 16 ? E().cpu[cpu].ipis[sgi].load() : 0;
}

} // namespace vboard
