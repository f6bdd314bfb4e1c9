// General Power Controller: the interrupts that wake the SoC from its low-power modes (it
// follows the GIC's mask, unmask and wake settings), and the PU power domain (GPU 3D, 2D,
// OpenVG, VPU), switched off before the "pu" supply is disabled and on after it is enabled.
//
// Interrupt numbers past the four mask words are refused, and the power-switch polls give
// up after GPC_POLL_TIMEOUT_US of board time with an error, so a request bit that never
// clears cannot hang the regulator call that switches the domain.
#include <linux/clk.h>
#include <linux/delay.h>
#include <linux/err.h>
#include <linux/init.h>
#include <linux/io.h>
#include <linux/irq.h>
#include <linux/irqchip/arm-gic.h>
#include <linux/kernel.h>
#include <linux/module.h>
#include <linux/notifier.h>
#include <linux/of.h>
#include <linux/of_address.h>
#include <linux/platform_device.h>
#include <linux/regulator/consumer.h>
#include <linux/regulator/driver.h>
#include <linux/regulator/machine.h>

#include "common.h"

#define GPC_CNTR 0x000
#define GPC_IMR1 0x008
#define GPC_PGC_DISP_PGCR_OFFSET 0x240
#define GPC_PGC_DISP_PUPSCR_OFFSET 0x244
#define GPC_PGC_DISP_PDNSCR_OFFSET 0x248
#define GPC_PGC_DISP_SR_OFFSET 0x24c
#define GPC_PGC_GPU_PDN 0x260
#define GPC_PGC_GPU_PUPSCR 0x264
#define GPC_PGC_GPU_PDNSCR 0x268
#define GPC_PGC_CPU_PDN 0x2a0
#define GPC_PGC_CPU_PUPSCR 0x2a4
#define GPC_PGC_CPU_PDNSCR 0x2a8
#define GPC_PGC_SW2ISO_SHIFT 0x8
#define GPC_PGC_SW2ISO_MASK 0x3f
#define GPC_PGC_SW_SHIFT 0x0
#define GPC_PGC_SW_MASK 0x3f

#define IMR_NUM 4

#define GPU_VPU_PUP_REQ BIT(1)
#define GPU_VPU_PDN_REQ BIT(0)
#define GPC_PGC_DISP_PDN_REQ BIT(4)
#define GPC_PGC_DISP_PUP_REQ BIT(5)

#define GPC_POLL_TIMEOUT_US 5000

static void __iomem *gpc_base;
static u32 gpc_wake_irqs[IMR_NUM];
static u32 gpc_saved_imrs[IMR_NUM];
static struct clk *gpu3d_clk, *gpu3d_shader_clk, *gpu2d_clk, *gpu2d_axi_clk;
static struct clk *lcd_axi_clk, *lcd_pix_clk, *epdc_axi_clk, *epdc_pix_clk, *pxp_axi_clk;
static struct clk *openvg_axi_clk, *vpu_clk, *ipg_clk;
static struct device *gpc_dev;
static struct regulator *pu_reg;
static struct notifier_block nb;
static struct regulator_dev *pu_dummy_regulator_rdev;
static struct regulator_init_data pu_dummy_initdata = {
	.constraints = {
		.max_uV = 1450000, // allows 0.0 V up to 1.45 V
		.valid_ops_mask = REGULATOR_CHANGE_VOLTAGE | REGULATOR_CHANGE_STATUS,
	},
};
static int pu_dummy_enable;

static bool cpu_is_imx6sl(void) { return __dod_cpu_type == MXC_CPU_IMX6SL; }

static void __iomem *gpc_reg(unsigned off) { return (char __iomem *)gpc_base + off; }

// The mask word of a GIC interrupt: -1 for SGIs/PPIs and numbers past IMR4.
static int gpc_imr_index(unsigned int irq)
{
	if (irq < 32 || irq / 32 - 1 >= IMR_NUM)
		return -1;
	return irq / 32 - 1;
}

// Waits for the GPC to clear a request bit; false (logged) when it did not in time.
static bool gpc_wait_request(u32 req, const char *what)
{
	for (int us = 0; us < GPC_POLL_TIMEOUT_US; us++) {
		if (!(readl_relaxed(gpc_reg(GPC_CNTR)) & req))
			return true;
		udelay(1);
	}
	pr_err("imx-gpc: %s request did not complete in %d us\n", what, GPC_POLL_TIMEOUT_US);
	return false;
}

static void imx_disp_clk(bool enable)
{
	struct clk *clks[] = { lcd_axi_clk, lcd_pix_clk, epdc_axi_clk, epdc_pix_clk, pxp_axi_clk };

	for (struct clk *c : clks) {
		if (IS_ERR_OR_NULL(c))
			continue;
		if (enable)
			clk_prepare_enable(c);
		else
			clk_disable_unprepare(c);
	}
}

void imx_gpc_pre_suspend(bool arm_power_off)
{
	void __iomem *reg_imr1 = gpc_reg(GPC_IMR1);
	int i;

	if (!gpc_base)
		return;

	if (cpu_is_imx6sl()) {
		// The display domain off.
		imx_disp_clk(true);
		writel_relaxed(0xFFFFFFFF, gpc_reg(GPC_PGC_DISP_PUPSCR_OFFSET));
		writel_relaxed(0xFFFFFFFF, gpc_reg(GPC_PGC_DISP_PDNSCR_OFFSET));
		writel_relaxed(0x1, gpc_reg(GPC_PGC_DISP_PGCR_OFFSET));
		writel_relaxed(GPC_PGC_DISP_PDN_REQ, gpc_reg(GPC_CNTR));
		gpc_wait_request(GPC_PGC_DISP_PDN_REQ, "display power-down");
		imx_disp_clk(false);
	}

	// Tell the GPC to power off the ARM platform in the next STOP mode.
	if (arm_power_off)
		writel_relaxed(0x1, gpc_reg(GPC_PGC_CPU_PDN));

	// Only the wake-up interrupts stay unmasked.
	for (i = 0; i < IMR_NUM; i++) {
		gpc_saved_imrs[i] = readl_relaxed((char __iomem *)reg_imr1 + i * 4);
		writel_relaxed(~gpc_wake_irqs[i], (char __iomem *)reg_imr1 + i * 4);
	}
}

void imx_gpc_post_resume(void)
{
	void __iomem *reg_imr1 = gpc_reg(GPC_IMR1);
	int i;

	if (!gpc_base)
		return;

	// The ARM platform stays on in the next STOP mode.
	writel_relaxed(0x0, gpc_reg(GPC_PGC_CPU_PDN));

	for (i = 0; i < IMR_NUM; i++)
		writel_relaxed(gpc_saved_imrs[i], (char __iomem *)reg_imr1 + i * 4);

	if (cpu_is_imx6sl()) {
		imx_disp_clk(true);
		writel_relaxed(0x0, gpc_reg(GPC_PGC_DISP_PGCR_OFFSET));
		writel_relaxed(GPC_PGC_DISP_PUP_REQ, gpc_reg(GPC_CNTR));
		gpc_wait_request(GPC_PGC_DISP_PUP_REQ, "display power-up");
		writel_relaxed(0x1, gpc_reg(GPC_PGC_DISP_SR_OFFSET));
		imx_disp_clk(false);
	}
}

static int imx_gpc_irq_set_wake(struct irq_data *d, unsigned int on)
{
	int idx = gpc_imr_index(d->irq);
	u32 mask;

	// Sanity check for SPI irqs, and for numbers the four words do not hold.
	if (idx < 0)
		return -EINVAL;

	mask = 1 << d->irq % 32;
	gpc_wake_irqs[idx] = on ? gpc_wake_irqs[idx] | mask : gpc_wake_irqs[idx] & ~mask;
	return 0;
}

void imx_gpc_mask_all(void)
{
	void __iomem *reg_imr1 = gpc_reg(GPC_IMR1);
	int i;

	if (!gpc_base)
		return;
	for (i = 0; i < IMR_NUM; i++) {
		gpc_saved_imrs[i] = readl_relaxed((char __iomem *)reg_imr1 + i * 4);
		writel_relaxed(~0, (char __iomem *)reg_imr1 + i * 4);
	}
}

void imx_gpc_restore_all(void)
{
	void __iomem *reg_imr1 = gpc_reg(GPC_IMR1);
	int i;

	if (!gpc_base)
		return;
	for (i = 0; i < IMR_NUM; i++)
		writel_relaxed(gpc_saved_imrs[i], (char __iomem *)reg_imr1 + i * 4);
}

static void imx_gpc_irq_unmask(struct irq_data *d)
{
	int idx = gpc_imr_index(d->irq);
	void __iomem *reg;
	u32 val;

	if (idx < 0 || !gpc_base)
		return;
	reg = gpc_reg(GPC_IMR1 + idx * 4);
	val = readl_relaxed(reg);
	val &= ~(1 << d->irq % 32);
	writel_relaxed(val, reg);
}

static void imx_gpc_irq_mask(struct irq_data *d)
{
	int idx = gpc_imr_index(d->irq);
	void __iomem *reg;
	u32 val;

	if (idx < 0 || !gpc_base)
		return;
	reg = gpc_reg(GPC_IMR1 + idx * 4);
	val = readl_relaxed(reg);
	val |= 1 << (d->irq % 32);
	writel_relaxed(val, reg);
}

static void imx_pu_clk(bool enable)
{
	// The same order both ways.
	struct clk *q_dl[] = { gpu3d_clk, gpu3d_shader_clk, vpu_clk, gpu2d_clk, gpu2d_axi_clk, openvg_axi_clk };
	struct clk *sl[] = { gpu2d_clk, openvg_axi_clk };
	struct clk **clks = cpu_is_imx6sl() ? sl : q_dl;
	int n = cpu_is_imx6sl() ? ARRAY_SIZE(sl) : ARRAY_SIZE(q_dl);

	for (int i = 0; i < n; i++) {
		if (IS_ERR_OR_NULL(clks[i]))
			continue;
		if (enable) {
			// A clock that does not come up is left out; the others still run.
			if (clk_prepare(clks[i]))
				continue;
			if (clk_enable(clks[i]))
				clk_unprepare(clks[i]);
		} else {
			clk_disable_unprepare(clks[i]);
		}
	}
}

// Microseconds a power switch of the given timing register takes at the IPG rate.
static u32 pgc_delay_us(u32 scr, unsigned long rate)
{
	u32 cycles = ((scr >> GPC_PGC_SW2ISO_SHIFT) & GPC_PGC_SW2ISO_MASK) + ((scr >> GPC_PGC_SW_SHIFT) & GPC_PGC_SW_MASK);

	// A stopped IPG clock gives no cycle time: wait the rounding microsecond only.
	if (!rate)
		return 1;
	return (u32)((u64)cycles * 1000000 / rate) + 1;
}

static void imx_gpc_pu_enable(bool enable)
{
	unsigned long rate = ipg_clk ? clk_get_rate(ipg_clk) : 0;

	if (enable) {
		imx_anatop_pu_enable(true);
		// The PU LDO ramps before the domain's power switch closes.
		udelay(pgc_delay_us(readl_relaxed(gpc_reg(GPC_PGC_GPU_PUPSCR)), rate));

		imx_pu_clk(true);
		writel_relaxed(1, gpc_reg(GPC_PGC_GPU_PDN));
		writel_relaxed(GPU_VPU_PUP_REQ, gpc_reg(GPC_CNTR));
		gpc_wait_request(GPU_VPU_PUP_REQ, "PU power-up");
		imx_pu_clk(false);
	} else {
		writel_relaxed(1, gpc_reg(GPC_PGC_GPU_PDN));
		writel_relaxed(GPU_VPU_PDN_REQ, gpc_reg(GPC_CNTR));
		gpc_wait_request(GPU_VPU_PDN_REQ, "PU power-down");

		udelay(pgc_delay_us(readl_relaxed(gpc_reg(GPC_PGC_GPU_PDNSCR)), rate));
		imx_anatop_pu_enable(false);
	}
}

static int imx_gpc_regulator_notify(struct notifier_block *nb, unsigned long event, void *ignored)
{
	if (!gpc_base)
		return NOTIFY_OK;
	switch (event) {
	case REGULATOR_EVENT_PRE_DISABLE:
		imx_gpc_pu_enable(false);
		break;
	case REGULATOR_EVENT_ENABLE:
		imx_gpc_pu_enable(true);
		break;
	default:
		break;
	}
	return NOTIFY_OK;
}

void __init imx_gpc_init(void)
{
	struct device_node *np;
	int i;
	u32 val;
	u32 cpu_pupscr_sw2iso, cpu_pupscr_sw;
	u32 cpu_pdnscr_iso2sw, cpu_pdnscr_iso;

	np = of_find_compatible_node(NULL, NULL, "dez,vav6u-gpc");
	gpc_base = of_iomap(np, 0);
	if (WARN_ON(!gpc_base))
		return;

	// Initially mask all interrupts for wake-up.
	for (i = 0; i < IMR_NUM; i++)
		writel_relaxed(~0, gpc_reg(GPC_IMR1 + i * 4));

	// Register the GPC as the secondary interrupt controller behind the GIC.
	gic_arch_extn.irq_mask = imx_gpc_irq_mask;
	gic_arch_extn.irq_unmask = imx_gpc_irq_unmask;
	gic_arch_extn.irq_set_wake = imx_gpc_irq_set_wake;

	// The CPU domain's power-switch timings; a property absent or 0 keeps the field.
	if (of_property_read_u32(np, "dez,cpu_pupscr_sw2iso", &cpu_pupscr_sw2iso))
		cpu_pupscr_sw2iso = 0;
	if (of_property_read_u32(np, "dez,cpu_pupscr_sw", &cpu_pupscr_sw))
		cpu_pupscr_sw = 0;
	if (of_property_read_u32(np, "dez,cpu_pdnscr_iso2sw", &cpu_pdnscr_iso2sw))
		cpu_pdnscr_iso2sw = 0;
	if (of_property_read_u32(np, "dez,cpu_pdnscr_iso", &cpu_pdnscr_iso))
		cpu_pdnscr_iso = 0;

	val = readl_relaxed(gpc_reg(GPC_PGC_CPU_PUPSCR));
	if (cpu_pupscr_sw2iso)
		val &= ~(GPC_PGC_SW2ISO_MASK << GPC_PGC_SW2ISO_SHIFT);
	if (cpu_pupscr_sw)
		val &= ~(GPC_PGC_SW_MASK << GPC_PGC_SW_SHIFT);
	val |= (cpu_pupscr_sw << GPC_PGC_SW_SHIFT) | (cpu_pupscr_sw2iso << GPC_PGC_SW2ISO_SHIFT);
	writel_relaxed(val, gpc_reg(GPC_PGC_CPU_PUPSCR));

	val = readl_relaxed(gpc_reg(GPC_PGC_CPU_PDNSCR));
	if (cpu_pdnscr_iso2sw)
		val &= ~(GPC_PGC_SW2ISO_MASK << GPC_PGC_SW2ISO_SHIFT);
	if (cpu_pdnscr_iso)
		val &= ~(GPC_PGC_SW_MASK << GPC_PGC_SW_SHIFT);
	val |= (cpu_pdnscr_iso << GPC_PGC_SW_SHIFT) | (cpu_pdnscr_iso2sw << GPC_PGC_SW2ISO_SHIFT);
	writel_relaxed(val, gpc_reg(GPC_PGC_CPU_PDNSCR));
}

static int imx_gpc_probe(struct platform_device *pdev)
{
	int ret;

	gpc_dev = &pdev->dev;

	pu_reg = devm_regulator_get(gpc_dev, "pu");
	if (IS_ERR(pu_reg)) {
		ret = PTR_ERR(pu_reg);
		dev_info(gpc_dev, "pu regulator not ready.\n");
		return ret;
	}
	nb.notifier_call = &imx_gpc_regulator_notify;

	// Get the clocks the PU domain needs while it switches.
	ipg_clk = devm_clk_get(gpc_dev, "ipg");
	if (cpu_is_imx6sl()) {
		gpu2d_clk = devm_clk_get(gpc_dev, "gpu2d_podf");
		openvg_axi_clk = devm_clk_get(gpc_dev, "gpu2d_ovg");
		lcd_axi_clk = devm_clk_get(gpc_dev, "lcd_axi");
		lcd_pix_clk = devm_clk_get(gpc_dev, "lcd_pix");
		epdc_axi_clk = devm_clk_get(gpc_dev, "epdc_axi");
		epdc_pix_clk = devm_clk_get(gpc_dev, "epdc_pix");
		pxp_axi_clk = devm_clk_get(gpc_dev, "pxp_axi");
		if (IS_ERR(gpu2d_clk) || IS_ERR(openvg_axi_clk) || IS_ERR(ipg_clk) || IS_ERR(lcd_axi_clk) ||
		    IS_ERR(lcd_pix_clk) || IS_ERR(epdc_axi_clk) || IS_ERR(epdc_pix_clk) || IS_ERR(pxp_axi_clk)) {
			dev_err(gpc_dev, "failed to get clk!\n");
			return -ENOENT;
		}
	} else {
		gpu3d_clk = devm_clk_get(gpc_dev, "gpu3d_core");
		gpu3d_shader_clk = devm_clk_get(gpc_dev, "gpu3d_shader");
		gpu2d_clk = devm_clk_get(gpc_dev, "gpu2d_core");
		gpu2d_axi_clk = devm_clk_get(gpc_dev, "gpu2d_axi");
		openvg_axi_clk = devm_clk_get(gpc_dev, "openvg_axi");
		vpu_clk = devm_clk_get(gpc_dev, "vpu_axi");
		if (IS_ERR(gpu3d_clk) || IS_ERR(gpu3d_shader_clk) || IS_ERR(gpu2d_clk) || IS_ERR(gpu2d_axi_clk) ||
		    IS_ERR(openvg_axi_clk) || IS_ERR(vpu_clk) || IS_ERR(ipg_clk)) {
			dev_err(gpc_dev, "failed to get clk!\n");
			return -ENOENT;
		}
	}

	ret = regulator_register_notifier(pu_reg, &nb);
	if (ret) {
		dev_err(gpc_dev, "regulator notifier request failed\n");
		return ret;
	}
	return 0;
}

static const struct of_device_id imx_gpc_ids[] = {
	{ .compatible = "dez,vav6u-gpc" },
	{}
};

static struct platform_driver imx_gpc_platdrv = {
	.probe = imx_gpc_probe,
	.driver = {
		.name = "imx-gpc",
		.owner = THIS_MODULE,
		.of_match_table = imx_gpc_ids,
	},
};
module_platform_driver(imx_gpc_platdrv);

// A "pu" supply for boards whose PU rail is not switchable: the notifier events without a
// voltage change.
static int pu_dummy_enable_fn(struct regulator_dev *rdev)
{
	pu_dummy_enable = 1;
	return 0;
}

static int pu_dummy_disable(struct regulator_dev *rdev)
{
	pu_dummy_enable = 0;
	return 0;
}

static int pu_dummy_is_enabled(struct regulator_dev *rdev) { return pu_dummy_enable; }

static int pu_dummy_set_voltage(struct regulator_dev *dev, int min_uV, int max_uV, unsigned *selector)
{
	return 0;
}

static int pu_dummy_list_voltage(struct regulator_dev *dev, unsigned selector) { return 0; }

static const struct regulator_ops pu_dummy_ops = {
	.list_voltage = pu_dummy_list_voltage,
	.set_voltage = pu_dummy_set_voltage,
	.enable = pu_dummy_enable_fn,
	.disable = pu_dummy_disable,
	.is_enabled = pu_dummy_is_enabled,
};

static const struct regulator_desc pu_dummy_desc = {
	.name = "pureg-dummy",
	.id = -1,
	.ops = &pu_dummy_ops,
	.type = REGULATOR_VOLTAGE,
	.owner = THIS_MODULE,
};

static int pu_dummy_probe(struct platform_device *pdev)
{
	struct regulator_config config = {};
	int ret;

	config.dev = &pdev->dev;
	config.init_data = &pu_dummy_initdata;
	config.of_node = pdev->dev.of_node;

	pu_dummy_regulator_rdev = regulator_register(&pu_dummy_desc, &config);
	if (IS_ERR(pu_dummy_regulator_rdev)) {
		ret = PTR_ERR(pu_dummy_regulator_rdev);
		dev_err(&pdev->dev, "Failed to register regulator: %d\n", ret);
		return ret;
	}
	return 0;
}

static const struct of_device_id imx_pudummy_ids[] = {
	{ .compatible = "dez,imx6-dummy-pureg" },
	{}
};

static struct platform_driver pu_dummy_driver = {
	.probe = pu_dummy_probe,
	.driver = {
		.name = "pu-dummy",
		.owner = THIS_MODULE,
		.of_match_table = imx_pudummy_ids,
	},
};
module_platform_driver(pu_dummy_driver);
