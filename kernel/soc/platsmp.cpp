// SMP operations of the i.MX6: the SCU, and starting a secondary core through the SRC.
#include <asm/cacheflush.h>
#include <asm/cp15.h>
#include <asm/mach/map.h>
#include <asm/smp.h>
#include <asm/smp_scu.h>
#include <asm/io.h>
#include <asm/sections.h>
#include <linux/init.h>
#include <linux/sizes.h>
#include <linux/kernel.h>
#include <linux/smp.h>

#include "common.h"
#include "hardware.h"

#define SCU_STANDBY_ENABLE (1 << 5)

u32 g_diag_reg;
static void __iomem *scu_base;

static struct map_desc scu_io_desc __initdata = {
	/* .virtual_ and .pfn are set at run time */
	.length = SZ_4K,
	.type = MT_DEVICE,
};

void __init imx_scu_map_io(void)
{
	unsigned long base = scu_a9_get_base();

	scu_io_desc.virtual_ = IMX_IO_P2V(base);
	scu_io_desc.pfn = __phys_to_pfn(base);
	iotable_init(&scu_io_desc, 1);

	scu_base = IMX_IO_ADDRESS(base);
}

void imx_scu_standby_enable(void)
{
	u32 val = readl_relaxed(scu_base);

	val |= SCU_STANDBY_ENABLE;
	writel_relaxed(val, scu_base);
}

static int imx_boot_secondary(unsigned int cpu, struct task_struct *idle)
{
	// A stale word from an earlier death must not read as this run's death.
	imx_set_cpu_arg((int)cpu, 0);
	imx_set_cpu_jump((int)cpu, (void *)v7_secondary_startup);
	imx_enable_cpu((int)cpu, true);
	return 0;
}

// Only the cores the SCU says the chip has.
static void __init imx_smp_init_cpus(void)
{
	unsigned int ncores = scu_get_core_count(scu_base);

	for (unsigned int i = ncores; i < NR_CPUS; i++)
		set_cpu_possible(i, false);
}

void imx_smp_prepare(void) { scu_enable(scu_base); }

static void __init imx_smp_prepare_cpus(unsigned int max_cpus)
{
	imx_smp_prepare();

	// The secondary cores start with their caches off and read this word from memory.
	g_diag_reg = read_cpu_diag_reg();
	__cpuc_flush_dcache_area(&g_diag_reg, sizeof(g_diag_reg));
	outer_clean_range(__pa_symbol(&g_diag_reg), __pa_symbol(&g_diag_reg) + sizeof(g_diag_reg));
}

struct smp_operations imx_smp_ops = {
	.smp_init_cpus = imx_smp_init_cpus,
	.smp_prepare_cpus = imx_smp_prepare_cpus,
	.smp_secondary_init = NULL,
	.smp_boot_secondary = imx_boot_secondary,
	.cpu_kill = imx_cpu_kill,
	.cpu_die = imx_cpu_die,
	.cpu_disable = NULL,
};
