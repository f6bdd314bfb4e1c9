// The GPT system timer: clock source, scheduler clock and the one-shot clock-event device
// of the boot CPU.
#include <asm/io.h>
#include <asm/sched_clock.h>
#include <linux/clk.h>
#include <linux/clockchips.h>
#include <linux/clocksource.h>
#include <linux/err.h>
#include <linux/interrupt.h>
#include <linux/irq.h>
#include <linux/kernel.h>

#include "common.h"

// Keeps system time on one free-running 32-bit counter, which serves as clock source and scheduler
// clock, while a compare register gives one-shot events. dod_timer_init is the entry point: it
// enables the clocks, stores timer_base, configures the timer, registers the clock source and
// event device, and hooks up the interrupt last. From then on the clock-event core arms the
// compare through v2_set_next_event and changes modes through dod_set_mode, and
// dod_timer_interrupt passes each expiry to the core's handler.
#define MXC_TCTL 0x00
#define MXC_TPRER 0x04
#define V2_TSTAT 0x08
#define V2_IR 0x0c
#define V2_TCMP 0x10
#define V2_TCN 0x24

#define V2_TCTL_WAITEN (1 << 3)
#define V2_TCTL_CLK_IPG (1 << 6)
#define V2_TCTL_CLK_PER (2 << 6)
#define V2_TCTL_CLK_OSC_DIV8 (5 << 6)
// Free run: the counter carries on past a compare match instead of restarting, which the clock
// source depends on.
#define V2_TCTL_FRR (1 << 9)
#define V2_TCTL_24MEN (1 << 10)
#define V2_TPRER_PRE24M 12
#define V2_IR_ENABLE (1 << 0)
#define V2_TSTAT_OF1 (1 << 0)
#define MXC_TCTL_TEN (1 << 0)

#define V2_TIMER_RATE_OSC_DIV8 3000000

static struct clock_event_device clockevent_dod;
static enum clock_event_mode clockevent_mode = CLOCK_EVT_MODE_UNUSED;

static void __iomem *timer_base;
static void __iomem *sched_clock_reg;

static inline void gpt_irq_disable(void) { __raw_writel(0, timer_base + V2_IR); }
static inline void gpt_irq_enable(void) { __raw_writel(1 << 0, timer_base + V2_IR); }

// The status bit is cleared by writing 1 to it.
static void gpt_irq_acknowledge(void) { __raw_writel(V2_TSTAT_OF1, timer_base + V2_TSTAT); }

// Gives 0 until dod_clocksource_init has set the register.
static u32 dod_read_sched_clock(void) { return sched_clock_reg ? __raw_readl(sched_clock_reg) : 0; }

static int __init dod_clocksource_init(struct clk *timer_clk)
{
	unsigned int c = (unsigned int)clk_get_rate(timer_clk);
	void __iomem *reg = timer_base + V2_TCN;

	sched_clock_reg = reg;
	setup_sched_clock(dod_read_sched_clock, 32, c);
	return clocksource_mmio_init(reg, "dod_timer1", c, 200, 32, clocksource_mmio_readl_up);
}

static int v2_set_next_event(unsigned long evt, struct clock_event_device *unused)
{
	unsigned long tcmp = __raw_readl(timer_base + V2_TCN) + evt;
	__raw_writel(tcmp, timer_base + V2_TCMP);

	// Catches a compare written too late. With the counter at 1000 and evt 10, tcmp is 1010; if
	// the counter has reached 1015 by now, the difference is -5 and -ETIME makes the core retry.
	// Otherwise the match would wait for a full wrap. Larger deltas skip the test because they
	// would look negative as an int.
	return evt < 0x7fffffff && (int)(tcmp - __raw_readl(timer_base + V2_TCN)) < 0 ? -ETIME : 0;
}

static void dod_set_mode(enum clock_event_mode mode, struct clock_event_device *evt)
{
	unsigned long flags;

	// The timer's interrupt stays off while the compare is moved out of the way.
	local_irq_save(flags);
	gpt_irq_disable();

	if (mode != clockevent_mode) {
		// Far in the future: a whole counter wrap away.
		u32 tcn = __raw_readl(timer_base + V2_TCN);
		// Three counts behind the counter, so the next match is 2^32 - 3 counts away.
		__raw_writel(tcn - 3, timer_base + V2_TCMP);
		// Drops a match already latched, which would otherwise fire as soon as the interrupt is
		// enabled again.
		gpt_irq_acknowledge();
	}
	clockevent_mode = mode;
	local_irq_restore(flags);

	switch (mode) {
	case CLOCK_EVT_MODE_PERIODIC:
		printk(KERN_ERR "dod_set_mode: Periodic mode is not supported for i.MX\n");
		break;
	// The only mode that turns the interrupt back on; the others leave it off.
	case CLOCK_EVT_MODE_ONESHOT:
		local_irq_save(flags);
		gpt_irq_enable();
		local_irq_restore(flags);
		break;
	case CLOCK_EVT_MODE_SHUTDOWN:
	case CLOCK_EVT_MODE_UNUSED:
	case CLOCK_EVT_MODE_RESUME:
		break;
	}
}

static irqreturn_t dod_timer_interrupt(int irq, void *dev_id)
{
	struct clock_event_device *evt = &clockevent_dod;

	__raw_readl(timer_base + V2_TSTAT);
	// Acknowledged before the handler runs, since the handler may arm the next event and a later
	// acknowledge could wipe out its match.
	gpt_irq_acknowledge();
	if (evt->event_handler)
		evt->event_handler(evt);
	return IRQ_HANDLED;
}

static struct irqaction dod_timer_irq = {
	.handler = dod_timer_interrupt,
	.flags = IRQF_DISABLED | IRQF_TIMER | IRQF_IRQPOLL,
	.name = "i.MX Timer Tick",
};

static int __init dod_clockevent_init(struct clk *timer_clk)
{
	clockevent_dod.name = "dod_timer1";
	clockevent_dod.features = CLOCK_EVT_FEAT_ONESHOT;
	clockevent_dod.set_mode = dod_set_mode;
	clockevent_dod.set_next_event = v2_set_next_event;
	clockevent_dod.rating = 200;
	clockevent_dod.cpumask = cpumask_of(0);
	// The last two arguments are the shortest and longest delta in timer ticks.
	clockevents_config_and_register(&clockevent_dod, (u32)clk_get_rate(timer_clk), 0xff, 0xfffffffe);
	return 0;
}

// Which clock the timer runs on, and how its control register selects it.
static bool gpt_uses_osc_div8(void)
{
	return (cpu_is_imx6q() && imx_get_soc_revision() > IMX_CHIP_REVISION_1_0) || cpu_is_imx6dl();
}

void __init dod_timer_init(void __iomem *base, int irq)
{
	struct clk *timer_clk, *timer_ipg_clk;
	u32 tctl_val;

	if (gpt_uses_osc_div8())
		timer_clk = clk_get_sys("imx-gpt.0", "gpt_3m");
	else
		timer_clk = clk_get_sys("imx-gpt.0", "per");
	if (IS_ERR(timer_clk)) {
		pr_err("i.MX timer: unable to get clk\n");
		// timer_base stays NULL on this path, so dod_timer_running reports false.
		return;
	}

	timer_ipg_clk = clk_get_sys("imx-gpt.0", "ipg");
	if (!IS_ERR(timer_ipg_clk))
		clk_prepare_enable(timer_ipg_clk);
	clk_prepare_enable(timer_clk);

	timer_base = base;

	// Stopped, unscaled, then the SoC's own configuration.
	__raw_writel(0, timer_base + MXC_TCTL);
	__raw_writel(0, timer_base + MXC_TPRER);
	// The field holds the divisor less one: 7 divides the 24 MHz oscillator by 8, giving 3 MHz.
	if (cpu_is_imx6dl())
		__raw_writel(7 << V2_TPRER_PRE24M, timer_base + MXC_TPRER);

	// Must take the same branch as the clock lookup above, or the registered rate would not match
	// the counter's.
	if (gpt_uses_osc_div8()) {
		tctl_val = V2_TCTL_CLK_OSC_DIV8 | V2_TCTL_FRR | V2_TCTL_WAITEN | MXC_TCTL_TEN;
		if (cpu_is_imx6dl())
			tctl_val |= V2_TCTL_24MEN;
	} else {
		tctl_val = V2_TCTL_FRR | V2_TCTL_CLK_PER | V2_TCTL_WAITEN | MXC_TCTL_TEN;
	}
	__raw_writel(tctl_val, timer_base + MXC_TCTL);

	dod_clocksource_init(timer_clk);
	dod_clockevent_init(timer_clk);

	setup_irq(irq, &dod_timer_irq);
}

// Whether the timer runs (the start-up checks that the clock tree started it).
bool dod_timer_running(void) { return timer_base != NULL; }
