// Model of the Cortex-A9 cores as the start-up code sees them: their banked CP15 registers
// (configuration base, diagnostic, auxiliary and system control), and for cores 1..3 a
// kernel context each ("cpu/N", bound to CPU N) that plays the core: held in reset until
// the SRC releases it, then running the kernel's code from the jump address.
//
// Choices: the WFI instruction blocks the core until it is kicked (an event for it) or
// reset; a reset of a running core takes effect when it next executes WFI (cores only
// leave the kernel's code there), and unwinds the core's code before it starts again,
// with its context's interrupt and preemption state as the hardware's reset leaves them.
// A jump address with no entry point behind it hangs the core (logged).
#include <hw/soc.h>

#include <linux/hardirq.h>
#include <linux/kthread.h>
#include <linux/preempt.h>
#include <linux/printk.h>
#include <linux/smp.h>
#include <linux/wait.h>
#include <vboard/sched.h>

#include <map>
#include <mutex>

namespace vboard::hw {

namespace {

// Thrown through the core's code when the SRC resets it.
struct core_reset {};

constexpr uint32_t ENTRY_BASE = 0x10008000, ENTRY_STEP = 0x40;

std::mutex entries_lock;
std::map<uint32_t, const void *> *entries = new std::map<uint32_t, const void *>;
std::map<const void *, uint32_t> *entry_keys = new std::map<const void *, uint32_t>;

// The code a core finds at a physical address of the image's window.
void (*entry_at(uint32_t phys))(void)
{
	std::lock_guard g(entries_lock);
	auto it = entries->find(phys);
	return it == entries->end() ? nullptr : (void (*)(void))it->second;
}

} // namespace

uint32_t entry_phys(const void *fn)
{
	std::lock_guard g(entries_lock);
	auto it = entry_keys->find(fn);
	if (it != entry_keys->end())
		return it->second;
	uint32_t phys = ENTRY_BASE + ENTRY_STEP * (uint32_t)entries->size();
	(*entries)[phys] = fn;
	(*entry_keys)[fn] = phys;
	return phys;
}

struct cpu_cores::core {
	unsigned n = 0;
	wait_queue_head_t wq;
	std::mutex m;
	bool enabled = false;
	uint64_t gen = 0;     // bumped by every reset
	uint64_t ran_gen = 0; // the reset the core last started from
	uint32_t jump = 0;
	bool kicked = false;
	bool running = false;
	unsigned starts = 0;
	struct task_struct *task = nullptr;

	bool start_due()
	{
		std::lock_guard g(m);
		return enabled && gen != ran_gen;
	}
	bool wake_due(uint64_t my_gen)
	{
		std::lock_guard g(m);
		return kicked || gen != my_gen;
	}
};

namespace {

thread_local cpu_cores::core *this_core;
thread_local uint64_t this_gen;

void hang_in_wfi(cpu_cores &cores)
{
	for (;;)
		cores.wfi();
}

int core_thread(void *data)
{
	auto *c = (cpu_cores::core *)data;
	cpu_cores &cores = board_soc().cpus;
	this_core = c;
	for (;;) {
		wait_event(c->wq, c->start_due());
		uint32_t jump;
		{
			std::lock_guard g(c->m);
			c->ran_gen = c->gen;
			this_gen = c->gen;
			jump = c->jump;
			c->kicked = false;
			c->running = true;
			c->starts++;
		}
		try {
			void (*fn)(void) = entry_at(jump);
			if (!fn) {
				pr_err("CPU%u: no code at 0x%08x: the core hangs\n", c->n, jump);
				hang_in_wfi(cores);
			}
			fn();
			pr_err("CPU%u: returned from its entry point: the core hangs\n", c->n);
			hang_in_wfi(cores);
		} catch (const core_reset &) {
		}
		// The state a reset leaves the core's context in.
		preempt_count() = 0;
		local_irq_enable();
		std::lock_guard g(c->m);
		c->running = false;
	}
	return 0;
}

} // namespace

void cpu_cores::power_on(unsigned n)
{
	for (unsigned i = 1; i < n && i < max; i++) {
		if (cores_[i])
			continue;
		core *c = new core; // lives as long as the process, like its context
		c->n = i;
		init_waitqueue_head(&c->wq);
		struct task_struct *t = kthread_create(core_thread, c, "cpu/%u", i);
		if (IS_ERR(t)) {
			pr_err("CPU%u: cannot start the core's context\n", i);
			delete c;
			continue;
		}
		kthread_bind(t, i);
		// A core held in reset or in WFI is idle, not waiting for something.
		vboard::set_daemon(t, true);
		c->task = t;
		cores_[i] = c;
		wake_up_process(t);
	}
}

void cpu_cores::reset_core(unsigned n, bool enable, uint32_t jump)
{
	core *c = n < max ? cores_[n] : nullptr;
	if (!c)
		return;
	{
		std::lock_guard g(c->m);
		c->enabled = enable;
		c->jump = jump;
		c->gen++;
	}
	wake_up_all(&c->wq);
}

bool cpu_cores::running(unsigned n) const
{
	core *c = n < max ? cores_[n] : nullptr;
	if (!c)
		return n == 0;
	std::lock_guard g(c->m);
	return c->running && c->enabled;
}

unsigned cpu_cores::starts(unsigned n) const
{
	core *c = n < max ? cores_[n] : nullptr;
	if (!c)
		return 0;
	std::lock_guard g(c->m);
	return c->starts;
}

void cpu_cores::kick(unsigned n)
{
	core *c = n < max ? cores_[n] : nullptr;
	if (!c)
		return;
	{
		std::lock_guard g(c->m);
		c->kicked = true;
	}
	wake_up_all(&c->wq);
}

void cpu_cores::wfi()
{
	core *c = this_core;
	if (!c) {
		// The boot CPU (or a test's context): nothing wakes it but time.
		schedule_timeout_uninterruptible(1);
		return;
	}
	uint64_t my_gen = this_gen;
	// WFI waits with interrupts masked too (a dying core does): the wait is the core's
	// idleness, not a sleep of the code that runs on it.
	int irqs_off = *__irqs_off_ptr(), preempt = preempt_count();
	*__irqs_off_ptr() = 0;
	preempt_count() = 0;
	wait_event(c->wq, c->wake_due(my_gen));
	*__irqs_off_ptr() = irqs_off;
	preempt_count() = preempt;
	std::lock_guard g(c->m);
	if (c->gen != my_gen)
		throw core_reset{};
	c->kicked = false;
}

} // namespace vboard::hw
