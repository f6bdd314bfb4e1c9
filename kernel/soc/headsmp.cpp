// Entry points of cores that start with the MMU off: a secondary core's, and the boot
// core's on resume from deep sleep.
#include <asm/cacheflush.h>
#include <asm/cp15.h>
#include <asm/hardware/cache-l2x0.h>
#include <asm/io.h>
#include <asm/smp.h>

#include "common.h"

extern u32 g_diag_reg;

void v7_secondary_startup(void)
{
	v7_invalidate_l1();
	// The boot core's diagnostic settings (errata work-arounds) for this core too.
	write_cpu_diag_reg(g_diag_reg);
	secondary_startup();
}

void v7_cpu_resume(void)
{
	v7_invalidate_l1();
	// The L2 comes back on with the auxiliary setting it had.
	void __iomem *l2 = ioremap(l2x0_saved_regs.phy_base, 0x1000);
	if (l2) {
		writel_relaxed(l2x0_saved_regs.aux_ctrl, l2 + L2X0_AUX_CTRL);
		writel_relaxed(1, l2 + L2X0_CTRL);
		iounmap(l2);
	}
}
