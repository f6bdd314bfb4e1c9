// The few ANATOP analog controls the platform needs: USB charger detectors off at start,
// the weak 2.5 V regulator and FET drive around suspend, and the PU LDO when the SOC LDO is
// bypassed, all through the block's shared register map.
#include <linux/delay.h>
#include <linux/err.h>
#include <linux/init.h>
#include <linux/kernel.h>
#include <linux/mfd/syscon.h>
#include <linux/regmap.h>

#include "common.h"

#define REG_SET 0x4
#define REG_CLR 0x8

#define ANADIG_REG_2P5 0x130
#define ANADIG_REG_CORE 0x140
#define ANADIG_ANA_MISC0 0x150
#define ANADIG_USB1_CHRG_DETECT 0x1b0
#define ANADIG_USB2_CHRG_DETECT 0x210

#define BM_ANADIG_REG_2P5_ENABLE_WEAK_LINREG 0x40000
#define BM_ANADIG_REG_2P5_ENABLE_PULLDOWN 0x8
#define BM_ANADIG_REG_CORE_FET_ODRIVE 0x20000000
#define BM_ANADIG_REG_CORE_REG1 (0x1f << 9)
#define BP_ANADIG_REG_CORE_REG2 18
#define BM_ANADIG_REG_CORE_REG2 (0x1f << BP_ANADIG_REG_CORE_REG2)
#define BM_ANADIG_ANA_MISC0_STOP_MODE_CONFIG 0x1000
#define BM_ANADIG_ANA_MISC0_STOP_MODE_CONFIG_SL 0x2000
#define BM_ANADIG_USB_CHRG_DETECT_CHK_CHRG_B 0x80000
#define BM_ANADIG_USB_CHRG_DETECT_EN_B 0x100000

#define LDO_BYPASS 0x1f

static struct regmap *anatop;

static bool anatop_ready(void) { return !IS_ERR_OR_NULL(anatop); }

void imx_anatop_enable_weak2p5(bool enable)
{
	u32 reg, val;

	if (!anatop_ready())
		return;
	regmap_read(anatop, ANADIG_ANA_MISC0, &val);

	// The weak 2P5 only when the stop-mode configuration keeps the 2P5 on.
	reg = ANADIG_REG_2P5;
	reg += (enable && (val & BM_ANADIG_ANA_MISC0_STOP_MODE_CONFIG) == 0) ? REG_SET : REG_CLR;
	regmap_write(anatop, reg, BM_ANADIG_REG_2P5_ENABLE_WEAK_LINREG);
}

static void imx_anatop_enable_fet_odrive(bool enable)
{
	regmap_write(anatop, ANADIG_REG_CORE + (enable ? REG_SET : REG_CLR), BM_ANADIG_REG_CORE_FET_ODRIVE);
}

static void imx_anatop_enable_2p5_pulldown(bool enable)
{
	regmap_write(anatop, ANADIG_REG_2P5 + (enable ? REG_SET : REG_CLR), BM_ANADIG_REG_2P5_ENABLE_PULLDOWN);
}

static void imx_anatop_disconnect_high_snvs(bool enable)
{
	regmap_write(anatop, ANADIG_ANA_MISC0 + (enable ? REG_SET : REG_CLR),
		     BM_ANADIG_ANA_MISC0_STOP_MODE_CONFIG_SL);
}

void imx_anatop_pre_suspend(void)
{
	if (!anatop_ready())
		return;
	if (__dod_cpu_type == MXC_CPU_IMX6SL) {
		imx_anatop_enable_2p5_pulldown(true);
		imx_anatop_disconnect_high_snvs(true);
	} else {
		imx_anatop_enable_weak2p5(true);
	}
	imx_anatop_enable_fet_odrive(true);
}

void imx_anatop_post_resume(void)
{
	if (!anatop_ready())
		return;
	imx_anatop_enable_fet_odrive(false);
	if (__dod_cpu_type == MXC_CPU_IMX6SL) {
		imx_anatop_enable_2p5_pulldown(false);
		imx_anatop_disconnect_high_snvs(false);
	} else {
		imx_anatop_enable_weak2p5(false);
	}
}

// With the SOC LDO bypassed the PU LDO is switched here (bypassed as well when on); with
// the SOC LDO regulating, the PU regulator's own enable and disable do it.
void imx_anatop_pu_enable(bool enable)
{
	u32 val;

	if (!anatop_ready())
		return;
	regmap_read(anatop, ANADIG_REG_CORE, &val);
	val &= BM_ANADIG_REG_CORE_REG2;
	if ((val >> BP_ANADIG_REG_CORE_REG2) != LDO_BYPASS)
		return;
	if (enable) {
		regmap_write(anatop, ANADIG_REG_CORE + REG_SET, BM_ANADIG_REG_CORE_REG1);
		// The LDO's ramp.
		udelay(70);
	} else {
		regmap_write(anatop, ANADIG_REG_CORE + REG_CLR, BM_ANADIG_REG_CORE_REG1);
	}
}

static void imx_anatop_usb_chrg_detect_disable(void)
{
	regmap_write(anatop, ANADIG_USB1_CHRG_DETECT,
		     BM_ANADIG_USB_CHRG_DETECT_EN_B | BM_ANADIG_USB_CHRG_DETECT_CHK_CHRG_B);
	regmap_write(anatop, ANADIG_USB2_CHRG_DETECT,
		     BM_ANADIG_USB_CHRG_DETECT_EN_B | BM_ANADIG_USB_CHRG_DETECT_CHK_CHRG_B);
}

void __init imx_anatop_init(void)
{
	anatop = syscon_regmap_lookup_by_compatible("dez,vav6u-anatop");
	if (IS_ERR(anatop)) {
		pr_err("%s: failed to find vav6u-anatop regmap!\n", __func__);
		return;
	}
	imx_anatop_usb_chrg_detect_disable();
}
