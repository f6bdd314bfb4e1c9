#pragma once
// What the stand-in SoC calls saw (see soc_fakes.cpp).
#include <linux/compiler.h>

struct soc_fakes {
	static int timer_starts;
	static void __iomem *timer_base;
	static int timer_irq;
	static void __iomem *pm_ccm_base;
	static int lpm_mode;
};
