// Restart through the watchdog.
#include <asm/io.h>
#include <asm/proc-fns.h>
#include <asm/system_misc.h>
#include <linux/bug.h>
#include <linux/clk.h>
#include <linux/delay.h>
#include <linux/err.h>
#include <linux/kernel.h>
#include <linux/of.h>
#include <linux/of_address.h>

#include "common.h"

#define WDOG_WCR 0x00
#define WDOG_WCR_ENABLE (1 << 2)
#define WDOG_WCR_SRS_ASSERT 0x04 /* enable, software reset asserted (SRS clear) */
#define WDOG_WCR_WDOG_B_ASSERT 0x14 /* enable, SRS released, WDOG_B asserted */

static void __iomem *wdog_base;
static struct clk *wdog_clk;
static u32 wdog_source = 1; /* 1 = WDOG1, 2 = WDOG2 */

static bool soc_has_two_wdogs(void)
{
	return cpu_is_imx6q() || cpu_is_imx6dl() || __dod_cpu_type == MXC_CPU_IMX6SL;
}

void dod_restart(char mode, const char *cmd)
{
	unsigned int wcr_enable;

	if (wdog_clk)
		clk_enable(wdog_clk);

	if (wdog_source == 2 && soc_has_two_wdogs())
		wcr_enable = WDOG_WCR_WDOG_B_ASSERT;
	else
		wcr_enable = WDOG_WCR_SRS_ASSERT;

	// Without a mapped watchdog there is nothing to write: go straight to the fallback.
	if (wdog_base) {
		// Twice: the first write may only be latched.
		__raw_writew(wcr_enable, wdog_base + WDOG_WCR);
		__raw_writew(wcr_enable, wdog_base + WDOG_WCR);

		// Wait for the reset to assert.
		for (int i = 0; i < 500; i++) {
			if (cpu_chip_was_reset())
				return;
			mdelay(1);
		}
	}

	printk(KERN_ERR "%s: Watchdog reset failed to assert reset\n", __func__);

	// Give the message time to get out, then restart by jumping to the reset vector.
	mdelay(50);
	soft_restart(0);
}

void __init dod_arch_reset_init(void __iomem *base)
{
	wdog_base = base;
	wdog_clk = clk_get_sys("imx2-wdt.0", NULL);
	if (IS_ERR(wdog_clk)) {
		pr_warn("%s: failed to get wdog clock\n", __func__);
		wdog_clk = NULL;
		return;
	}
	clk_prepare(wdog_clk);
}

void __init dod_arch_reset_init_dt(void)
{
	struct device_node *np = NULL;

	if (cpu_is_imx6q() || cpu_is_imx6dl())
		np = of_find_compatible_node(NULL, NULL, "dez,vav6u-gpc");
	else if (__dod_cpu_type == MXC_CPU_IMX6SL)
		np = of_find_compatible_node(NULL, NULL, "dez,imx6sl-gpc");
	if (np)
		of_property_read_u32(np, "dez,wdog-reset", &wdog_source);
	pr_info("Use WDOG%d as reset source\n", wdog_source);

	np = of_find_compatible_node(NULL, NULL, "dez,imx21-wdt");
	wdog_base = of_iomap(np, 0);
	WARN_ON(!wdog_base);

	// The second watchdog drives WDOG_B on these SoCs.
	if (wdog_source == 2 && soc_has_two_wdogs()) {
		np = of_find_compatible_node(np, NULL, "dez,imx21-wdt");
		wdog_base = of_iomap(np, 0);
		WARN_ON(!wdog_base);
	}

	wdog_clk = of_clk_get(np, 0);
	if (IS_ERR(wdog_clk)) {
		pr_warn("%s: failed to get wdog clock\n", __func__);
		wdog_clk = NULL;
		return;
	}
	clk_prepare(wdog_clk);
}
