// Least bodies of the start-up calls whose own code (GPC, ANATOP controls, low-power modes
// and CPU idle) is not in the image yet. Each is weak: the real definition replaces it. They
// do what the start-up needs from them and nothing more.
#include <asm/cacheflush.h>
#include <asm/io.h>
#include <asm/mach/map.h>
#include <linux/bug.h>
#include <linux/err.h>
#include <linux/kernel.h>
#include <linux/mfd/syscon.h>
#include <linux/of.h>
#include <linux/of_address.h>
#include <linux/regmap.h>
#include <linux/sizes.h>
#include <linux/string.h>

#include "common.h"
#include "hardware.h"

#define GPC_IMR1 0x008
#define GPC_MAX_IRQS (128 / 32)
#define ANADIG_USB1_CHRG_DETECT 0x1b0
#define ANADIG_USB2_CHRG_DETECT 0x210
#define BM_ANADIG_USB_CHRG_DETECT_EN_B 0x00100000
#define BM_ANADIG_USB_CHRG_DETECT_CHK_CHRG_B 0x00080000

// The GPC mapped with every interrupt masked for wake-up (no GIC hooks, no CPU timings).
__attribute__((weak)) void imx_gpc_init(void)
{
	struct device_node *np = of_find_compatible_node(NULL, NULL, "dez,vav6u-gpc");
	void __iomem *gpc_base = of_iomap(np, 0);
	if (WARN_ON(!gpc_base))
		return;
	for (int i = 0; i < GPC_MAX_IRQS; i++)
		writel_relaxed(~0u, gpc_base + GPC_IMR1 + i * 4);
}

// Both USB charger detectors off.
__attribute__((weak)) void imx_anatop_init(void)
{
	struct regmap *anatop = syscon_regmap_lookup_by_compatible("dez,vav6u-anatop");
	if (IS_ERR(anatop)) {
		pr_err("%s: failed to find vav6u-anatop regmap!\n", __func__);
		return;
	}
	regmap_write(anatop, ANADIG_USB1_CHRG_DETECT,
		     BM_ANADIG_USB_CHRG_DETECT_EN_B | BM_ANADIG_USB_CHRG_DETECT_CHK_CHRG_B);
	regmap_write(anatop, ANADIG_USB2_CHRG_DETECT,
		     BM_ANADIG_USB_CHRG_DETECT_EN_B | BM_ANADIG_USB_CHRG_DETECT_CHK_CHRG_B);
}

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
