// The interrupt core on the board's GIC: delivery, sharing, disabling, threads, context
// checks, wake and affinity, software-generated and pending-set interrupts.
#include <gtest/gtest.h>

#include <linux/kernel.h>
#include <linux/interrupt.h>
#include <linux/irq.h>
#include <linux/irqdesc.h>
#include <linux/irqchip/arm-gic.h>
#include <linux/io.h>
#include <linux/delay.h>
#include <linux/mutex.h>
#include <linux/sched.h>
#include <linux/smp.h>
#include <linux/jiffies.h>
#include <hw/gic.h>
#include <vboard/irq.h>
#include <vboard/log.h>
#include <vboard/sched.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

using vboard::hw::gic;

// One millisecond in nanoseconds, the unit in which run_until() and advance() are given their
// times here.
constexpr uint64_t MS = 1000000;

// A device on one line: counts its interrupts and what it saw while handling them.
struct probe {
	std::atomic<int> calls{0};
	std::atomic<int> threads{0};
	// Handlers running at this moment. max_inside keeps the peak, so a peak of 1 proves that the
	// handler was not re-entered.
	std::atomic<int> inside{0};
	std::atomic<int> max_inside{0};
	std::atomic<int> in_hardirq{0};
	// Counts the calls during which the GIC showed the line as active on the handling CPU.
	std::atomic<int> line_active{0};
	// Stays -1 until a handler has run, so it cannot be mistaken for CPU 0.
	std::atomic<int> cpu{-1};
	std::atomic<bool> lower{false}; // clears the device's level line, as a driver would
	// Asks the handler for one more pulse of its own line. The handler clears it as it reads it.
	std::atomic<bool> pulse_again{false};
	std::string comm;
	std::string thread_comm;
	// Starts true, so a check for false passes only if the thread really ran and stored its
	// answer.
	bool thread_in_interrupt = true;
};

// Records what it sees in the probe passed as its cookie, then claims the interrupt. calls goes up
// last, so a test that waits on calls finds the other fields already filled in.
irqreturn_t counting_handler(int irq, void *dev)
{
	probe *p = (probe *)dev;
	int in = ++p->inside;
	if (in > p->max_inside)
		p->max_inside = in;
	if (in_irq())
		p->in_hardirq++;
	if (vboard::board_gic().is_active((unsigned)irq, (unsigned)smp_processor_id()))
		p->line_active++;
	p->comm = current->comm;
	p->cpu = smp_processor_id();
	if (p->lower)
		vboard::board_gic().lower_line((unsigned)irq);
	// The exchange lets only the first call pulse the line. A plain read would make every call
	// cause the next one.
	if (p->pulse_again.exchange(false))
		vboard::board_gic().pulse_line((unsigned)irq);
	p->inside--;
	p->calls++;
	return IRQ_HANDLED;
}

class Irq : public testing::Test {
protected:
	gic &g = vboard::board_gic();
	void __iomem *dist = nullptr;
	void __iomem *cpu = nullptr;

	// Maps the board's GIC registers and initialises the interrupt core on them. The tests need
	// CPU 0's interrupt context to run their handlers, so a missing context stops the test here
	// and not in a later timeout.
	void SetUp() override
	{
		vboard::set_task_name("main");
		dist = ioremap(gic::dist_phys, gic::dist_size);
		cpu = ioremap(gic::cpu_phys, gic::cpu_size);
		ASSERT_NE(dist, nullptr);
		ASSERT_NE(cpu, nullptr);
		gic_init(0, -1, dist, cpu);
		ASSERT_TRUE(vboard::irq_cpu_context_running(0));
	}

	// Gives cond up to 100 ms to become true and returns whether it did. It can return as soon as
	// cond holds, so tests that expect an exact count advance time further before checking it.
	static bool eventually(const std::function<bool()> &cond) { return vboard::run_until(cond, 100 * MS); }
};

} // namespace

TEST_F(Irq, RaisedLevelLineRunsItsHandlerOnceInHardIrqContext)
{
	probe p;
	// A level line that stays high is delivered again after each end of interrupt, so the handler
	// has to lower it for the count to stop at 1.
	p.lower = true;
	ASSERT_EQ(request_irq(40, counting_handler, 0, "dev40", &p), 0);
	g.raise_line(40);
	ASSERT_TRUE(eventually([&] { return p.calls >= 1; }));
	// Leaves time for an unwanted second delivery to show up.
	vboard::advance(10 * MS);
	EXPECT_EQ(p.calls, 1);
	EXPECT_EQ(p.in_hardirq, 1);
	EXPECT_EQ(p.line_active, 1) << "the line must stay active (not re-delivered) while its handler runs";
	EXPECT_EQ(p.comm, "hardirq/0");
	EXPECT_EQ(kstat_irqs(40), 1u);
	EXPECT_FALSE(g.is_active(40)) << "end of interrupt was not signalled";
	EXPECT_FALSE(vboard::log_contains("BUG"));
}

TEST_F(Irq, EdgeArrivingWhileItsHandlerRunsIsDeliveredAfterIt)
{
	probe p;
	// The second edge comes from inside the first call, while the line is active. It has to be
	// remembered and delivered after that call ends, neither lost nor nested.
	p.pulse_again = true;
	ASSERT_EQ(request_irq(42, counting_handler, IRQF_TRIGGER_RISING, "edge", &p), 0);
	EXPECT_TRUE(g.is_edge(42));
	g.pulse_line(42);
	ASSERT_TRUE(eventually([&] { return p.calls >= 2; }));
	vboard::advance(10 * MS);
	EXPECT_EQ(p.calls, 2);
	EXPECT_EQ(p.max_inside, 1) << "a handler was entered again while it ran";
}

TEST_F(Irq, SharedLineRunsEveryHandlerUntilOneIsFreed)
{
	probe a, b, c;
	ASSERT_EQ(request_irq(41, counting_handler, IRQF_SHARED, "a", &a), 0);
	ASSERT_EQ(request_irq(41, counting_handler, IRQF_SHARED, "b", &b), 0);
	// Both holders asked for IRQF_SHARED. A request without it conflicts with them, and c must not
	// be called afterwards.
	EXPECT_EQ(request_irq(41, counting_handler, 0, "c", &c), -EBUSY);
	EXPECT_TRUE(vboard::log_contains("Flags mismatch irq 41"));
	// free_irq() finds the handler to remove by its cookie, so a shared request without one is
	// refused.
	EXPECT_EQ(request_irq(43, counting_handler, IRQF_SHARED, "no-cookie", NULL), -EINVAL);

	g.pulse_line(41);
	ASSERT_TRUE(eventually([&] { return a.calls == 1 && b.calls == 1; }));
	EXPECT_EQ(c.calls, 0);

	// Removes only the handler with cookie a; the line stays on for b.
	free_irq(41, &a);
	g.pulse_line(41);
	ASSERT_TRUE(eventually([&] { return b.calls == 2; }));
	EXPECT_EQ(a.calls, 1);

	free_irq(41, &b);
	EXPECT_FALSE(g.is_enabled(41)) << "the last free must shut the line down";
	// A second free of the same cookie is only logged.
	free_irq(41, &b);
	EXPECT_TRUE(vboard::log_contains("Trying to free already-free IRQ 41"));
}

// Disables nest: two disables need two enables. The table covers two ways for an interrupt to
// survive the wait: a level line is still high when it is enabled, while an edge is over by then
// and must have been remembered. In both cases exactly one call follows.
TEST_F(Irq, DisabledLineDeliversOnceAfterTheLastEnable)
{
	struct row {
		const char *what;
		unsigned int irq;
		unsigned long flags;
		bool level;
	} rows[] = {
		{"level line held high", 44, IRQF_TRIGGER_HIGH, true},
		{"edge latched while disabled", 45, IRQF_TRIGGER_RISING, false},
	};
	for (const row &r : rows) {
		SCOPED_TRACE(r.what);
		probe p;
		// Only the level row needs its handler to lower the line; a pulse has already ended.
		p.lower = r.level;
		ASSERT_EQ(request_irq(r.irq, counting_handler, r.flags, r.what, &p), 0);
		disable_irq(r.irq);
		disable_irq_nosync(r.irq);
		if (r.level)
			g.raise_line(r.irq);
		else
			g.pulse_line(r.irq);
		vboard::advance(10 * MS);
		EXPECT_EQ(p.calls, 0);
		enable_irq(r.irq);
		vboard::advance(10 * MS);
		EXPECT_EQ(p.calls, 0) << "one enable of two disables let it through";
		enable_irq(r.irq);
		ASSERT_TRUE(eventually([&] { return p.calls >= 1; }));
		vboard::advance(10 * MS);
		EXPECT_EQ(p.calls, 1);
		// p goes away at the end of each row, so its handler is removed first.
		free_irq(r.irq, &p);
	}
	probe q;
	ASSERT_EQ(request_irq(44, counting_handler, 0, "balanced", &q), 0);
	// A new request starts with the line enabled, so this enable has no disable to match it.
	enable_irq(44);
	EXPECT_TRUE(vboard::log_contains("Unbalanced enable for IRQ 44"));
}

namespace {

// Taken only by mutex_handler, so it is never contended. The report must therefore come from the
// call being made in hard interrupt context and not from an actual wait.
DEFINE_MUTEX(sleepy_lock);
irqreturn_t msleep_handler(int irq, void *dev)
{
	msleep(1);
	((probe *)dev)->calls++;
	return IRQ_HANDLED;
}
irqreturn_t mutex_handler(int irq, void *dev)
{
	mutex_lock(&sleepy_lock);
	mutex_unlock(&sleepy_lock);
	((probe *)dev)->calls++;
	return IRQ_HANDLED;
}

} // namespace

// Each handler sleeps where it may not. The misuse has to be reported, yet the handler must still
// run to its end, which calls == 1 shows.
TEST_F(Irq, SleepingInAHardIrqHandlerIsReported)
{
	struct row {
		const char *what;
		irq_handler_t handler;
		unsigned int irq;
	} rows[] = {{"msleep", msleep_handler, 46}, {"mutex_lock", mutex_handler, 47}};
	for (const row &r : rows) {
		SCOPED_TRACE(r.what);
		// Cleared for each row, otherwise the report from msleep would also satisfy the check for
		// mutex_lock.
		vboard::log_clear();
		probe p;
		ASSERT_EQ(request_irq(r.irq, r.handler, 0, r.what, &p), 0);
		g.pulse_line(r.irq);
		ASSERT_TRUE(eventually([&] { return p.calls == 1; }));
		EXPECT_TRUE(vboard::log_contains("BUG: sleeping function called from invalid context"));
	}
}

namespace {

// Leaves the line high on purpose and passes the work to the thread. Only masking then keeps this
// handler from being called again.
irqreturn_t wake_thread_primary(int irq, void *dev)
{
	((probe *)dev)->calls++;
	return IRQ_WAKE_THREAD;
}

// Notes its task name and context, then sleeps before it lowers the line. threads goes up last, so
// a test waiting on it finds the other results stored.
irqreturn_t sleeping_thread(int irq, void *dev)
{
	probe *p = (probe *)dev;
	p->thread_comm = current->comm;
	p->thread_in_interrupt = in_interrupt() || irqs_disabled();
	msleep(5); // process context: allowed, and the line stays masked meanwhile
	vboard::board_gic().lower_line((unsigned)irq);
	p->threads++;
	return IRQ_HANDLED;
}

} // namespace

// The level line is high for the whole 5 ms sleep of the thread. If IRQF_ONESHOT did not keep it
// masked, the primary would run again and calls would exceed 1.
TEST_F(Irq, ThreadedHandlerRunsInProcessContextAfterThePrimary)
{
	probe p;
	ASSERT_EQ(request_threaded_irq(48, wake_thread_primary, sleeping_thread, IRQF_ONESHOT, "tdev", &p), 0);
	g.raise_line(48);
	ASSERT_TRUE(eventually([&] { return p.threads >= 1; }));
	vboard::advance(20 * MS);
	EXPECT_EQ(p.calls, 1) << "a one-shot line must stay masked until its thread ran";
	EXPECT_EQ(p.threads, 1);
	EXPECT_EQ(p.thread_comm, "irq/48-tdev");
	EXPECT_FALSE(p.thread_in_interrupt);
	EXPECT_FALSE(vboard::log_contains("BUG"));
	EXPECT_TRUE(g.is_enabled(48)) << "the thread's end must unmask the line";

	// Once more: the thread is reused.
	g.raise_line(48);
	ASSERT_TRUE(eventually([&] { return p.threads == 2; }));
	free_irq(48, &p);

	// With no primary handler nothing quiets the device before the thread runs, so the core
	// insists on IRQF_ONESHOT.
	EXPECT_EQ(request_threaded_irq(49, NULL, sleeping_thread, 0, "no-oneshot", &p), -EINVAL);
	EXPECT_TRUE(vboard::log_contains("Threaded irq requested with handler=NULL and !ONESHOT for irq 49"));
	// IRQF_ONESHOT does not help when there is neither a handler nor a thread to run.
	EXPECT_EQ(request_threaded_irq(49, NULL, NULL, IRQF_ONESHOT, "nothing", &p), -EINVAL);
}

// Three kinds of refusal: a number just past the table, one beyond the 160 interrupts the GIC
// model reports, and a software-generated interrupt, IDs 0 to 15, which drivers cannot request.
TEST_F(Irq, RequestsOfLinesThatCannotBeRequestedFail)
{
	probe p;
	EXPECT_EQ(request_irq(NR_IRQS, counting_handler, 0, "beyond", &p), -EINVAL);
	EXPECT_EQ(request_irq(300, counting_handler, 0, "unallocated", &p), -EINVAL);
	EXPECT_EQ(request_irq(5, counting_handler, 0, "sgi", &p), -EINVAL);
}

namespace {

// What the extension hooks were called with, as pairs of interrupt number and value. It is global
// because the hooks receive no pointer of the test's own.
struct extn_log {
	std::vector<std::pair<unsigned, int>> wake, mask, unmask;
} extn;

int extn_set_wake(struct irq_data *d, unsigned int on)
{
	// Numbers below 32 are the per-CPU interrupts. They are refused before anything is recorded,
	// which gives the test a failing wake call.
	if (d->irq < 32)
		return -EINVAL;
	extn.wake.push_back({d->irq, (int)on});
	return 0;
}
void extn_mask(struct irq_data *d) { extn.mask.push_back({d->irq, 1}); }
void extn_unmask(struct irq_data *d) { extn.unmask.push_back({d->irq, 1}); }

} // namespace

TEST_F(Irq, GicExtensionFollowsMaskUnmaskAndWake)
{
	// Has to run before the hooks are installed below.
	EXPECT_EQ(enable_irq_wake(50), -ENXIO) << "without an extension the GIC cannot wake";

	gic_arch_extn.irq_set_wake = extn_set_wake;
	gic_arch_extn.irq_mask = extn_mask;
	gic_arch_extn.irq_unmask = extn_unmask;

	probe p;
	ASSERT_EQ(request_irq(50, counting_handler, 0, "waker", &p), 0);
	// The request itself unmasks the line, and that must reach the hook exactly once.
	EXPECT_EQ(extn.unmask, (std::vector<std::pair<unsigned, int>>{{50, 1}}));

	EXPECT_EQ(enable_irq_wake(50), 0);
	EXPECT_EQ(enable_irq_wake(50), 0);
	EXPECT_TRUE(irqd_is_wakeup_set(irq_get_irq_data(50)));
	EXPECT_EQ(disable_irq_wake(50), 0);
	EXPECT_EQ(disable_irq_wake(50), 0);
	EXPECT_FALSE(irqd_is_wakeup_set(irq_get_irq_data(50)));
	// Nested: only the first enable and the last disable reach the hook.
	EXPECT_EQ(extn.wake, (std::vector<std::pair<unsigned, int>>{{50, 1}, {50, 0}}));
	// The wake count is back at zero here, so one more disable is unbalanced and gets logged.
	disable_irq_wake(50);
	EXPECT_TRUE(vboard::log_contains("Unbalanced IRQ 50 wake disable"));

	// The hook returns an error for 29. It must reach the caller, and the wake state must not stay
	// set.
	EXPECT_EQ(irq_set_irq_wake(29, 1), -EINVAL);
	EXPECT_FALSE(irqd_is_wakeup_set(irq_get_irq_data(29)));

	free_irq(50, &p);
	// Freeing the last handler masks the line, again through the hook.
	EXPECT_EQ(extn.mask, (std::vector<std::pair<unsigned, int>>{{50, 1}}));
	// gic_arch_extn is global; cleared so that later tests start without an extension.
	gic_arch_extn = {};
}

TEST_F(Irq, SoftwareInterruptsAndPendingSetReachTheirCpu)
{
	// CPU 1 has to be online for the affinity change below to be accepted; CPU 3 is left offline
	// for the refusal at the end.
	set_cpu_online(1, true);
	gic_secondary_init(1);
	ASSERT_TRUE(vboard::irq_cpu_context_running(1));

	gic_raise_softirq(cpumask_of(1), 2);
	ASSERT_TRUE(eventually([] { return vboard::ipi_count(1, 2) == 1; }));
	// The software interrupt must reach only the CPU in the mask, not the sender.
	EXPECT_EQ(vboard::ipi_count(0, 2), 0u);

	// A per-CPU parking line aimed at CPU 1, raised by writing the distributor's pending
	// set register from CPU 0.
	probe p;
	const unsigned int irq = 139;
	ASSERT_EQ(request_irq(irq, counting_handler, IRQF_PERCPU, "mmdc_1", &p), 0);
	ASSERT_EQ(irq_set_affinity(irq, cpumask_of(1)), 0);
	EXPECT_EQ(g.targets(irq), 0x2);
	// The offsets are in bytes, hence the char cast. For 139 this is 4 * 4 = 16 bytes into the
	// pending set registers, bit 11. The write comes from CPU 0, yet the handler has to run on CPU
	// 1.
	writel(1u << (irq % 32), (char __iomem *)dist + GIC_DIST_PENDING_SET + 4 * (irq / 32));
	ASSERT_TRUE(eventually([&] { return p.calls == 1; }));
	EXPECT_EQ(p.cpu, 1);
	EXPECT_EQ(p.comm, "hardirq/1");

	EXPECT_EQ(irq_set_affinity(irq, cpumask_of(3)), -EINVAL) << "CPU 3 is not online";
}

// The handler keeps answering IRQ_NONE while the level line stays high, so the interrupt comes
// back after every return. The core has to notice this and disable the line, or the CPU would do
// nothing else.
TEST_F(Irq, ALineThatNobodyHandlesIsSwitchedOff)
{
	struct nobody {
		static irqreturn_t handler(int, void *) { return IRQ_NONE; }
	};
	// A NULL cookie is accepted here because the line is not shared.
	ASSERT_EQ(request_irq(51, nobody::handler, 0, "deaf", NULL), 0);
	g.raise_line(51); // never cleared
	ASSERT_TRUE(eventually([] { return vboard::log_contains("Disabling IRQ #51"); }));
	EXPECT_TRUE(vboard::log_contains("irq 51: nobody cared"));
	EXPECT_FALSE(g.is_enabled(51));
}
