// Least bodies of the start-up calls whose own code (low-power modes and CPU idle) is not
// in the image yet. Each is weak: the real definition replaces it. They
// do what the start-up needs from them and nothing more.
#include <asm/cacheflush.h>
#include <asm/io.h>
#include <asm/mach/map.h>
#include <linux/bug.h>
#include <linux/err.h>
#include <linux/kernel.h>
#include <linux/of.h>
#include <linux/of_address.h>
#include <linux/sizes.h>
#include <linux/string.h>

#include "common.h"
#include "hardware.h"


// The power-management windows' static mappings and the on-chip RAM's page table.
static struct map_desc imx6_pm_io_desc[] __initdata = {
	{ IMX_IO_P2V(0x021b0000), __phys_to_pfn(0x021b0000), SZ_16K, MT_DEVICE },
	{ IMX_IO_P2V(0x021b4000), __phys_to_pfn(0x021b4000), SZ_16K, MT_DEVICE },
	{ IMX_IO_P2V(0x020d8000), __phys_to_pfn(0x020d8000), SZ_16K, MT_DEVICE },
	{ IMX_IO_P2V(0x020e0000), __phys_to_pfn(0x020e0000), SZ_16K, MT_DEVICE },
	{ IMX_IO_P2V(0x020c4000), __phys_to_pfn(0x020c4000), SZ_16K, MT_DEVICE },
	{ IMX_IO_P2V(0x020c8000), __phys_to_pfn(0x020c8000), SZ_4K, MT_DEVICE },
	{ IMX_IO_P2V(0x020dc000), __phys_to_pfn(0x020dc000), SZ_16K, MT_DEVICE },
	{ IMX_IO_P2V(0x00a02000), __phys_to_pfn(0x00a02000), SZ_4K, MT_DEVICE },
	{ IMX_IO_P2V(0x00900000), __phys_to_pfn(0x00900000), SZ_1M, MT_MEMORY_NONCACHED },
};

#define IRAM_TLB_SIZE SZ_16K

__attribute__((weak)) void imx6_pm_map_io(void)
{
	iotable_init(imx6_pm_io_desc, ARRAY_SIZE(imx6_pm_io_desc));

	// Only the upper half of the table (virtual 2 GB and up) is ever walked: sections for
	// the L2 controller, AIPS-1, the on-chip RAM and AIPS-2.
	unsigned long *iram_tlb = (unsigned long *)IMX_IO_P2V(0x00900000);
	memset(iram_tlb, 0, IRAM_TLB_SIZE);
	iram_tlb[0x3d00 / 4] = 0x00a02802;
	iram_tlb[0x3d08 / 4] = 0x02000802;
	iram_tlb[0x3d80 / 4] = 0x00900802;
	iram_tlb[0x3d88 / 4] = 0x02100802;
	flush_cache_all();
}

__attribute__((weak)) void imx6_pm_init(void) {}

// Idle in WAIT needs the SCU to let the cores stand by; the idle driver itself comes with
// the low-power code.
__attribute__((weak)) int vav6u_cpuidle_init(void)
{
	imx_scu_standby_enable();
	return 0;
}

__attribute__((weak)) void imx6_pm_set_ccm_base(void __iomem *base)
{
	if (!base)
		pr_warn("ccm base is NULL!\n");
}

__attribute__((weak)) int imx6_set_lpm(enum dod_cpu_pwr_mode mode) { return mode > STOP_POWER_OFF ? -EINVAL : 0; }
