// Machine description of i.MX6 Quad and DualLite boards described by a device tree: the
// start-up hooks, the board fix-ups, the L2 cache set-up and the power-off handler.
#include <asm/cacheflush.h>
#include <asm/hardware/cache-l2x0.h>
#include <asm/io.h>
#include <asm/mach/arch.h>
#include <asm/smp.h>
#include <linux/can/platform/flexcan.h>
#include <linux/clk-provider.h>
#include <linux/clk.h>
#include <linux/clkdev.h>
#include <linux/clocksource.h>
#include <linux/cpu.h>
#include <linux/err.h>
#include <linux/export.h>
#include <linux/gpio.h>
#include <linux/init.h>
#include <linux/irq.h>
#include <linux/irqchip.h>
#include <linux/irqdesc.h>
#include <linux/kernel.h>
#include <linux/mfd/syscon.h>
#include <linux/of.h>
#include <linux/of_address.h>
#include <linux/of_gpio.h>
#include <linux/of_irq.h>
#include <linux/of_net.h>
#include <linux/of_platform.h>
#include <linux/opp.h>
#include <linux/phy.h>
#include <linux/platform_device.h>
#include <linux/pm.h>
#include <linux/regmap.h>
#include <linux/sizes.h>
#include <linux/slab.h>
#include <linux/string.h>

#include "common.h"
#include "hardware.h"

// IOMUXC general-purpose registers (offsets in the "dez,vav6u-iomuxc-gpr" map).
#define IOMUXC_GPR1 0x04
#define IOMUXC_GPR13 0x34
#define IMX6Q_GPR1_GINT (1 << 12)
#define IMX6Q_GPR1_ENET_CLK_SEL_ANATOP (1 << 21)
#define IMX6Q_GPR1_IPU1_CSI0_PARALLEL (1 << 19)
#define IMX6DL_GPR13_CSI_MUX_MASK 0x3f
#define IMX6DL_GPR13_CSI_MUX_VAL 0x0c /* CSI0 from the parallel port, CSI1 from MIPI VC1 */

// OCOTP fuse words.
#define OCOTP_CFG3 0x440
#define OCOTP_CFG3_SPEED_SHIFT 16
#define OCOTP_CFG3_SPEED_1P2GHZ 0x3
#define OCOTP_MACn(n) (0x620 + (n) * 0x10)

#define ANADIG_REG_2P5 0x130
#define BM_ANADIG_REG_2P5_ENABLE_LINREG (1 << 0)

// PL310 prefetch and power control.
#define L2_PREFETCH_IDATA (0x30000000)
#define L2_PREFETCH_ALL (0x70800000)

// The FIQ routing record of the i.MX5 interrupt controller's generic chips.
struct mxc_extra_irq {
	int (*set_priority)(unsigned char irq, unsigned char prio);
	int (*set_irq_fiq)(unsigned int irq, unsigned int type);
};

static int flexcan0_en;
static int flexcan1_en;
static int flexcan_en_gpio = -1;
static int flexcan_stby_gpio = -1;

static struct flexcan_platform_data flexcan_pdata[2];

static struct platform_device vav6u_cpufreq_pdev = {
	.name = "imx6-cpufreq",
	.id = 0,
};

// ---- routines for the rest of the SoC code and for drivers ----

int dod_set_irq_fiq(unsigned int irq, unsigned int type)
{
	struct irq_desc *desc = irq_to_desc(irq);
	if (!desc)
		return -ENOSYS;
	// Only the i.MX5 interrupt controller's chips carry the routing record; any other
	// chip's data (the GIC's) is not a generic-chip record and must not be read as one.
	struct irq_chip *chip = irq_desc_get_chip(desc);
	if (!chip || !chip->name || strcmp(chip->name, "tzic"))
		return -ENOSYS;
	struct irq_chip_generic *gc = (struct irq_chip_generic *)irq_desc_get_chip_data(desc);
	if (!gc || !gc->private_data)
		return -ENOSYS;
	struct mxc_extra_irq *exirq = (struct mxc_extra_irq *)gc->private_data;
	if (!exirq->set_irq_fiq)
		return -ENOSYS;
	return exirq->set_irq_fiq(irq, type);
}
EXPORT_SYMBOL(dod_set_irq_fiq);

static int vav6u_flexcan0_switch_auto(int enable)
{
	flexcan0_en = enable;
	return enable;
}

static int vav6u_flexcan1_switch_auto(int enable)
{
	flexcan1_en = enable;
	return enable;
}

// ---- Ethernet PHY fix-ups ----

static int ksz9021rn_phy_fixup(struct phy_device *phydev)
{
	// Extended registers 0x105 and 0x104: the RGMII pad skews.
	phy_write(phydev, 0x0b, 0x8105);
	phy_write(phydev, 0x0c, 0x0000);
	phy_write(phydev, 0x0b, 0x8104);
	phy_write(phydev, 0x0c, 0xf0f0);
	phy_write(phydev, 0x0b, 0x104);
	return 0;
}

static void mmd_write_reg(struct phy_device *dev, int device, int reg, int val)
{
	phy_write(dev, 0x0d, (u16)device);
	phy_write(dev, 0x0e, (u16)reg);
	phy_write(dev, 0x0d, (u16)((1 << 14) | device));
	phy_write(dev, 0x0e, (u16)val);
}

static int ksz9031rn_phy_fixup(struct phy_device *dev)
{
	// The RGMII control and data pad skews.
	mmd_write_reg(dev, 2, 4, 0x0000);
	mmd_write_reg(dev, 2, 5, 0x0000);
	mmd_write_reg(dev, 2, 8, 0x03ff);
	return 0;
}

static int ar8031_phy_fixup(struct phy_device *dev)
{
	u16 val;

	// No smart EEE (MMD 3, register 0x805D bit 8).
	phy_write(dev, 0x0d, 0x3);
	phy_write(dev, 0x0e, 0x805d);
	phy_write(dev, 0x0d, 0x4003);
	val = (u16)phy_read(dev, 0x0e);
	val &= ~(1 << 8);
	phy_write(dev, 0x0e, val);

	// A 125 MHz clock out of CLK_25M (MMD 7, register 0x8016).
	phy_write(dev, 0x0d, 0x7);
	phy_write(dev, 0x0e, 0x8016);
	phy_write(dev, 0x0d, 0x4007);
	val = (u16)phy_read(dev, 0x0e);
	val &= 0xffe3;
	val |= 0x18;
	phy_write(dev, 0x0e, val);

	// The transmit clock delay (debug register 5, bit 8).
	phy_write(dev, 0x1d, 0x5);
	val = (u16)phy_read(dev, 0x1e);
	val |= 0x0100;
	phy_write(dev, 0x1e, val);
	return 0;
}

#define PHY_ID_KSZ9021 0x00221610
#define PHY_ID_KSZ9031 0x00221620
#define PHY_ID_AR8031 0x004dd074

static void __init vav6u_enet_phy_init(void)
{
	phy_register_fixup_for_uid(PHY_ID_KSZ9021, 0x00fffff0, ksz9021rn_phy_fixup);
	phy_register_fixup_for_uid(PHY_ID_KSZ9031, 0x00fffff0, ksz9031rn_phy_fixup);
	phy_register_fixup_for_uid(PHY_ID_AR8031, 0xffffffff, ar8031_phy_fixup);
}

// ---- MAC address from the fuses ----

void __init imx6_enet_mac_init(const char *compatible)
{
	struct device_node *ocotp_np, *enet_np;
	void __iomem *base;
	struct property *newmac;
	u32 mac0, mac1;
	u8 *macaddr;

	enet_np = of_find_compatible_node(NULL, NULL, compatible);
	if (!enet_np)
		return;

	if (of_get_mac_address(enet_np))
		goto put_enet_node;

	ocotp_np = of_find_compatible_node(NULL, NULL, "dez,vav6u-ocotp");
	if (!ocotp_np) {
		pr_warn("failed to find ocotp node\n");
		goto put_enet_node;
	}

	base = of_iomap(ocotp_np, 0);
	if (!base) {
		pr_warn("failed to map ocotp\n");
		goto put_ocotp_node;
	}

	mac0 = readl_relaxed(base + OCOTP_MACn(0));
	mac1 = readl_relaxed(base + OCOTP_MACn(1));

	// The property and its value in one block that stays for the life of the system.
	newmac = kzalloc(sizeof(*newmac) + 6, GFP_KERNEL);
	if (!newmac)
		goto unmap;

	newmac->value = newmac + 1;
	newmac->length = 6;
	newmac->name = kstrdup("local-mac-address", GFP_KERNEL);
	if (!newmac->name) {
		kfree(newmac);
		goto unmap;
	}

	macaddr = (u8 *)newmac->value;
	macaddr[5] = mac0 & 0xff;
	macaddr[4] = (mac0 >> 8) & 0xff;
	macaddr[3] = (mac0 >> 16) & 0xff;
	macaddr[2] = (mac0 >> 24) & 0xff;
	macaddr[1] = mac1 & 0xff;
	macaddr[0] = (mac1 >> 8) & 0xff;

	of_update_property(enet_np, newmac);

unmap:
	iounmap(base);
put_ocotp_node:
	of_node_put(ocotp_np);
put_enet_node:
	of_node_put(enet_np);
}

// ---- camera input routing ----

static void __init vav6u_csi_mux_init(void)
{
	struct regmap *gpr = syscon_regmap_lookup_by_compatible("dez,vav6u-iomuxc-gpr");
	if (IS_ERR(gpr)) {
		pr_err("%s(): failed to find dez,vav6u-iomux-gpr regmap\n", __func__);
		return;
	}

	if (of_machine_is_compatible("dez,vav6u-refsd") || of_machine_is_compatible("dez,vav6u-refauto") ||
	    of_machine_is_compatible("quilmar,vav6u-tessa410"))
		regmap_update_bits(gpr, IOMUXC_GPR1, IMX6Q_GPR1_IPU1_CSI0_PARALLEL, IMX6Q_GPR1_IPU1_CSI0_PARALLEL);
	else if (of_machine_is_compatible("dez,imx6dl-refsd") || of_machine_is_compatible("dez,imx6dl-refauto") ||
		 of_machine_is_compatible("quilmar,imx6dl-tessa410"))
		regmap_update_bits(gpr, IOMUXC_GPR13, IMX6DL_GPR13_CSI_MUX_MASK, IMX6DL_GPR13_CSI_MUX_VAL);
}

// ---- power-off ----

static void mx6_poweroff(void)
{
	struct device_node *np = of_find_node_by_path("/leds/power");
	if (np) {
		int power_gpio = of_get_named_gpio(np, "power-led-gpio", 0);
		if (gpio_is_valid(power_gpio) &&
		    !gpio_request_one((unsigned)power_gpio, GPIOF_OUT_INIT_LOW, "power-led"))
			gpio_set_value((unsigned)power_gpio, 0);
		of_node_put(np);
	}

	// The 2.5 V regulator off: the board loses the supplies it feeds.
	void __iomem *anatop = IMX_IO_ADDRESS(0x020c8000);
	u32 value = readl_relaxed(anatop + ANADIG_REG_2P5);
	wmb();
	outer_sync();
	writel_relaxed(value & ~BM_ANADIG_REG_2P5_ENABLE_LINREG, anatop + ANADIG_REG_2P5);
}

// ---- machine hooks ----

static void __init vav6u_init_machine(void)
{
	struct device *parent;
	struct regmap *gpr;

	dod_arch_reset_init_dt();

	parent = imx_soc_device_init();
	if (parent == NULL)
		pr_warn("failed to initialize soc device\n");

	static const struct of_dev_auxdata vav6u_auxdata_lookup[] = {
		OF_DEV_AUXDATA("dez,vav6u-flexcan", 0x02090000, NULL, &flexcan_pdata[0]),
		OF_DEV_AUXDATA("dez,vav6u-flexcan", 0x02094000, NULL, &flexcan_pdata[1]),
		{},
	};
	of_platform_populate(NULL, of_default_bus_match_table, vav6u_auxdata_lookup, parent);

	imx6_enet_mac_init("dez,vav6u-fec");
	vav6u_enet_phy_init();

	gpr = syscon_regmap_lookup_by_compatible("dez,vav6u-iomuxc-gpr");
	if (!IS_ERR(gpr))
		regmap_update_bits(gpr, IOMUXC_GPR1, IMX6Q_GPR1_ENET_CLK_SEL_ANATOP, IMX6Q_GPR1_ENET_CLK_SEL_ANATOP);
	else
		pr_err("failed to find dez,vav6u-iomux-gpr regmap\n");

	imx_anatop_init();
	imx6_pm_init();
	vav6u_csi_mux_init();

	pm_power_off = mx6_poweroff;
}

#define OPP_1P2GHZ 1200000000
#define OPP_996MHZ 996000000
#define OPP_852MHZ 852000000

static void __init vav6u_opp_check_speed_grading(struct device *cpu_dev)
{
	struct device_node *np;
	void __iomem *base;
	u32 val;

	np = of_find_compatible_node(NULL, NULL, "dez,vav6u-ocotp");
	if (!np) {
		pr_warn("failed to find ocotp node\n");
		return;
	}

	base = of_iomap(np, 0);
	if (!base) {
		pr_warn("failed to map ocotp\n");
		goto put_node;
	}

	// Bits 17:16 of CFG3: 3 allows 1.2 GHz (Quad), 2 allows 996 MHz, 1 allows 852 MHz.
	val = readl_relaxed(base + OCOTP_CFG3);
	val >>= OCOTP_CFG3_SPEED_SHIFT;
	val &= 0x3;

	if (cpu_is_imx6q() && val != OCOTP_CFG3_SPEED_1P2GHZ)
		if (opp_disable(cpu_dev, OPP_1P2GHZ))
			pr_warn("failed to disable 1.2 GHz OPP\n");
	if (val < 2)
		if (opp_disable(cpu_dev, OPP_996MHZ))
			pr_warn("failed to disable 1 GHz OPP\n");
	if (cpu_is_imx6q() && (val & 0x1) == 0)
		if (opp_disable(cpu_dev, OPP_852MHZ))
			pr_warn("failed to disable 850 MHz OPP\n");

	iounmap(base);
put_node:
	of_node_put(np);
}

static void __init vav6u_opp_init(struct device *cpu_dev)
{
	struct device_node *np = of_find_node_by_path("/cpus/cpu@0");
	if (!np) {
		pr_warn("failed to find cpu0 node\n");
		return;
	}

	cpu_dev->of_node = np;
	if (of_init_opp_table(cpu_dev)) {
		pr_warn("failed to init OPP table\n");
		goto put_node;
	}

	vav6u_opp_check_speed_grading(cpu_dev);

put_node:
	of_node_put(np);
}

static void __init vav6u_flexcan_init(void)
{
	struct device_node *np = of_find_node_by_path("/soc/aips-bus@02000000/can@02090000");
	if (!np)
		return;

	flexcan_en_gpio = of_get_named_gpio(np, "trx-en-gpio", 0);
	flexcan_stby_gpio = of_get_named_gpio(np, "trx-stby-gpio", 0);
	if (gpio_is_valid(flexcan_en_gpio) && gpio_is_valid(flexcan_stby_gpio) &&
	    !gpio_request_one((unsigned)flexcan_en_gpio, GPIOF_DIR_OUT | GPIOF_INIT_LOW, "flexcan-trx-en") &&
	    !gpio_request_one((unsigned)flexcan_stby_gpio, GPIOF_DIR_OUT | GPIOF_INIT_LOW, "flexcan-trx-stby")) {
		flexcan_pdata[0].transceiver_switch = vav6u_flexcan0_switch_auto;
		flexcan_pdata[1].transceiver_switch = vav6u_flexcan1_switch_auto;
	}
	of_node_put(np);
}

static void __init vav6u_audio_clock_init(void)
{
	struct clk *pll4_audio_div = clk_get_sys(NULL, "pll4_audio_div");
	struct clk *pll4_sel = clk_get_sys(NULL, "pll4_sel");
	struct clk *lvds2_in = clk_get_sys(NULL, "lvds2_in");
	struct clk *esai = clk_get_sys(NULL, "esai");

	if (IS_ERR(pll4_audio_div) || IS_ERR(pll4_sel) || IS_ERR(lvds2_in) || IS_ERR(esai))
		return;

	// With a 24.576 MHz audio oscillator on LVDS2, the audio PLL follows it.
	if (clk_get_rate(lvds2_in) == 24576000) {
		clk_set_parent(pll4_sel, lvds2_in);
		clk_set_rate(pll4_audio_div, 786432000);
		clk_set_rate(esai, 24576000);
	}
}

static void __init vav6u_init_late(void)
{
	struct regmap *gpr;

	// Keeps the IOMUXC interrupt (GIC 32) asserted: the low-power mode writer unmasks it
	// around each CLPCR write.
	gpr = syscon_regmap_lookup_by_compatible("dez,vav6u-iomuxc-gpr");
	if (!IS_ERR(gpr))
		regmap_update_bits(gpr, IOMUXC_GPR1, IMX6Q_GPR1_GINT, IMX6Q_GPR1_GINT);

	// Earlier silicon has no usable clock-gated WAIT state.
	if ((cpu_is_imx6q() && imx_get_soc_revision() > 0x11) || (cpu_is_imx6dl() && imx_get_soc_revision() > 0x10))
		vav6u_cpuidle_init();

	vav6u_opp_init(&vav6u_cpufreq_pdev.dev);
	platform_device_register(&vav6u_cpufreq_pdev);

	if (of_machine_is_compatible("dez,vav6u-refauto") || of_machine_is_compatible("dez,imx6dl-refauto")) {
		vav6u_flexcan_init();
		vav6u_audio_clock_init();
	}
}

static void __init vav6u_map_io(void)
{
	imx_scu_map_io();
	imx6_pm_map_io();
}

void __init imx_init_l2cache(void)
{
	struct device_node *np = of_find_compatible_node(NULL, NULL, "arm,pl310-cache");
	void __iomem *l2x0_base = np ? of_iomap(np, 0) : NULL;

	if (l2x0_base) {
		u32 val = readl_relaxed(l2x0_base + L2X0_PREFETCH_CTRL);
		// The Quad/DualLite takes instruction and data prefetch only; the others also
		// the double line fills.
		val |= of_machine_is_compatible("dez,vav6u") ? L2_PREFETCH_IDATA : L2_PREFETCH_ALL;
		writel_relaxed(val, l2x0_base + L2X0_PREFETCH_CTRL);
		writel_relaxed(L2X0_DYNAMIC_CLK_GATING_EN | L2X0_STNDBY_MODE_EN, l2x0_base + L2X0_POWER_CTRL);
		iounmap(l2x0_base);
	}
	of_node_put(np);

	l2x0_of_init(0, ~0u);
}

static void __init vav6u_init_irq(void)
{
	imx_init_revision_from_anatop();
	imx_init_l2cache();
	imx_src_init();
	imx_gpc_init();
	irqchip_init();
}

// Without the clock tree's provider in the image the GPT still runs: on the crystal
// divided by 8, as the tree would give it.
static void __init vav6u_timer_fallback(void)
{
	struct device_node *np = of_find_compatible_node(NULL, NULL, "dez,vav6u-gpt");
	if (!np)
		return;
	if (IS_ERR(clk_get_sys("imx-gpt.0", "gpt_3m"))) {
		struct clk *osc = __clk_lookup("osc");
		if (osc) {
			struct clk *gpt_3m = clk_register_fixed_factor(NULL, "gpt_3m", "osc", 0, 1, 8);
			if (!IS_ERR(gpt_3m))
				clk_register_clkdev(gpt_3m, "gpt_3m", "imx-gpt.0");
		}
	}
	void __iomem *base = of_iomap(np, 0);
	int irq = (int)irq_of_parse_and_map(np, 0);
	of_node_put(np);
	if (base && irq > 0)
		dod_timer_init(base, irq);
}

static void __init vav6u_timer_init(void)
{
	of_clk_init(NULL);
	clocksource_of_init();
	if (!dod_timer_running())
		vav6u_timer_fallback();
	imx_print_silicon_rev(cpu_is_imx6dl() ? "i.MX6DL" : "i.MX6Q", imx_get_soc_revision());
}

static const char *const vav6u_dt_compat[] __initconst = {
	"dez,imx6dl",
	"dez,vav6u",
	NULL,
};

DT_MACHINE_START(VAV6U, "Dezmar i.MX6 Quad/DualLite (Device Tree)")
	.dt_compat = vav6u_dt_compat,
	.dma_zone_size = (SZ_1G + SZ_512M + SZ_256M),
	.smp = &imx_smp_ops,
	.map_io = vav6u_map_io,
	.init_irq = vav6u_init_irq,
	.init_time = vav6u_timer_init,
	.init_machine = vav6u_init_machine,
	.init_late = vav6u_init_late,
	.restart = dod_restart,
MACHINE_END
