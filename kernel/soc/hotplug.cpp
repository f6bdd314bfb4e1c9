// CPU hot-unplug: the dying core parks itself in WFI, the killing core waits for its word
// and then switches it off.
#include <asm/cacheflush.h>
#include <asm/cp15.h>
#include <asm/proc-fns.h>
#include <linux/delay.h>
#include <linux/jiffies.h>
#include <linux/kernel.h>
#include <linux/smp.h>

#include "common.h"

static inline void cpu_enter_lowpower(void)
{
	flush_cache_all();
	// Leave coherency, then stop allocating into the data cache.
	set_auxcr(get_auxcr() & ~ACTLR_SMP);
	set_cr(get_cr() & ~CR_C);
}

// Runs on the dying CPU; it never returns (the killing CPU switches the core off).
void imx_cpu_die(unsigned int cpu)
{
	cpu_enter_lowpower();
	// The killing CPU waits for this word: it only changes once this core is quiet.
	imx_set_cpu_arg((int)cpu, ~0u);
	for (;;)
		cpu_do_idle();
}

int imx_cpu_kill(unsigned int cpu)
{
	unsigned long timeout = jiffies + msecs_to_jiffies(50);

	while (imx_get_cpu_arg((int)cpu) == 0) {
		if (time_after(jiffies, timeout))
			return 0;
		cpu_relax();
	}
	imx_enable_cpu((int)cpu, false);
	imx_set_cpu_arg((int)cpu, 0);
	return 1;
}
