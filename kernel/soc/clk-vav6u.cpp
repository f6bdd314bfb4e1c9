// The i.MX6 Quad/DualLite clock tree: every clock of the CCM and the ANATOP PLLs in one
// table of 225 slots, offered to the device tree as a one-cell provider on the CCM node,
// with the gates, parents and rates the system starts with. It runs once at time
// initialisation and ends by starting the system timer.
#include "clk.h"
#include "common.h"

#include <linux/clk.h>
#include <linux/clk-provider.h>
#include <linux/clkdev.h>
#include <linux/delay.h>
#include <linux/err.h>
#include <linux/io.h>
#include <linux/jiffies.h>
#include <linux/kernel.h>
#include <linux/of.h>
#include <linux/of_address.h>
#include <linux/of_irq.h>
#include <linux/printk.h>

/* ANATOP registers. */
#define PLL_ARM 0x000
#define PLL_USB1 0x010
#define PLL_USB2 0x020
#define PLL_SYS 0x030
#define PLL_AUDIO 0x070
#define PLL_VIDEO 0x0a0
#define PLL_ENET 0x0e0
#define PFD_480 0x0f0
#define PFD_528 0x100
#define MISC1 0x160
#define MISC2 0x170

#define PLL_ENABLE BIT(13)

/* CCM registers. */
#define CCDR 0x04
#define CCSR 0x0c
#define CACRR 0x10
#define CBCDR 0x14
#define CBCMR 0x18
#define CSCMR1 0x1c
#define CSCMR2 0x20
#define CSCDR1 0x24
#define CS1CDR 0x28
#define CS2CDR 0x2c
#define CDCDR 0x30
#define CHSCCDR 0x34
#define CSCDR2 0x38
#define CSCDR3 0x3c
#define CDHIPR 0x48
#define CCOSR 0x60
#define CCGR0 0x68
#define CCGR1 0x6c
#define CCGR2 0x70
#define CCGR3 0x74
#define CCGR4 0x78
#define CCGR5 0x7c
#define CCGR6 0x80

#define CCDR_MMDC_CH1_MASK BIT(16)
#define CBCDR_PERIPH2_CLK_SEL BIT(26)
#define CBCMR_PERIPH2_CLK2_SEL BIT(20)
#define CCSR_PLL3_SW_CLK_SEL BIT(0)
// Covers both three-bit selector fields at once: bits 11:9 belong to ldb_di0_sel and bits 14:12 to
// ldb_di1_sel.
#define CS2CDR_LDB_DI_SEL_MASK 0x7e00
// Value 4 in both fields: 4 << 9 is 0x0800 and 4 << 12 is 0x4000. Entry 4 of ldb_di_sels is
// pll3_usb_otg.
#define CS2CDR_LDB_DI_SEL_PLL3 0x4800

// In these parent lists the position of a name is the value of the register field, so entries must
// not be reordered or dropped. Parents are matched by name, so each string has to equal the name
// given when that clock is registered. The name "dummy" fills a field value whose input is not
// modelled and keeps the later entries at their right index.
static const char *const step_sels[] = { "osc", "pll2_pfd2_396m" };
static const char *const pll1_sw_sels[] = { "pll1_sys", "step" };
static const char *const periph_pre_sels[] = { "pll2_bus", "pll2_pfd2_396m", "pll2_pfd0_352m", "pll2_198m" };
// Values 1 and 2 are both listed as osc, which keeps "dummy" at index 3 for the two-bit field.
static const char *const periph_clk2_sels[] = { "pll3_usb_otg", "osc", "osc", "dummy" };
static const char *const periph2_clk2_sels[] = { "pll3_usb_otg", "pll2_bus" };
static const char *const periph_sels[] = { "periph_pre", "periph_clk2" };
static const char *const periph2_sels[] = { "periph2_pre", "periph2_clk2" };
// The low bit of the field chooses between periph and an alternative, the high bit chooses which
// alternative: 1 is the 396 MHz PFD and 3 the 540 MHz one. That is why periph stands at both 0 and
// 2.
static const char *const axi_sels[] = { "periph", "pll2_pfd2_396m", "periph", "pll3_pfd1_540m" };
static const char *const audio_sels[] = { "pll4_audio_div", "pll3_pfd2_508m", "pll3_pfd3_454m", "pll3_usb_otg" };
static const char *const gpu_axi_sels[] = { "axi", "ahb" };
static const char *const gpu2d_core_sels[] = { "axi", "pll3_usb_otg", "pll2_pfd0_352m", "pll2_pfd2_396m" };
static const char *const gpu3d_core_sels[] = { "mmdc_ch0_axi", "pll3_usb_otg", "pll2_pfd1_594m", "pll2_pfd2_396m" };
static const char *const gpu3d_shader_sels[] = { "mmdc_ch0_axi", "pll3_usb_otg", "pll2_pfd1_594m", "pll3_pfd0_720m" };
static const char *const ipu_sels[] = { "mmdc_ch0_axi", "pll2_pfd2_396m", "pll3_120m", "pll3_pfd1_540m" };
// Five names for a three-bit field: values 5 to 7 have no parent here. The clock switch at boot
// passes through 7 on its way to 4.
static const char *const ldb_di_sels[] = { "pll5_video_div", "pll2_pfd0_352m", "pll2_pfd2_396m", "mmdc_ch1_axi",
					    "pll3_usb_otg" };
static const char *const ldb_di0_div_sels[] = { "ldb_di0_div_3_5", "ldb_di0_div_7" };
static const char *const ldb_di1_div_sels[] = { "ldb_di1_div_3_5", "ldb_di1_div_7" };
static const char *const ipu_di_pre_sels[] = { "mmdc_ch0_axi", "pll3_usb_otg", "pll5_video_div",
						"pll2_pfd0_352m", "pll2_pfd2_396m", "pll3_pfd1_540m" };
// The two dummies hold places 1 and 2, so that the LVDS clocks land on field values 3 and 4. The
// four lists differ in their first entry alone, the divider that belongs to that display output.
static const char *const ipu1_di0_sels[] = { "ipu1_di0_pre", "dummy", "dummy", "ldb_di0", "ldb_di1" };
static const char *const ipu1_di1_sels[] = { "ipu1_di1_pre", "dummy", "dummy", "ldb_di0", "ldb_di1" };
static const char *const ipu2_di0_sels[] = { "ipu2_di0_pre", "dummy", "dummy", "ldb_di0", "ldb_di1" };
static const char *const ipu2_di1_sels[] = { "ipu2_di1_pre", "dummy", "dummy", "ldb_di0", "ldb_di1" };
static const char *const hsi_tx_sels[] = { "pll3_120m", "pll2_pfd2_396m" };
static const char *const pcie_axi_sels[] = { "axi", "ahb" };
static const char *const ssi_sels[] = { "pll3_pfd2_508m", "pll3_pfd3_454m", "pll4_audio_div" };
static const char *const usdhc_sels[] = { "pll2_pfd2_396m", "pll2_pfd0_352m" };
static const char *const enfc_sels[] = { "pll2_pfd0_352m", "pll2_bus", "pll3_usb_otg", "pll2_pfd2_396m" };
static const char *const emi_sels[] = { "pll2_pfd2_396m", "pll3_usb_otg", "axi", "pll2_pfd0_352m" };
static const char *const emi_slow_sels[] = { "axi", "pll3_usb_otg", "pll2_pfd2_396m", "pll2_pfd0_352m" };
static const char *const vdo_axi_sels[] = { "axi", "ahb" };
static const char *const vpu_axi_sels[] = { "axi", "pll2_pfd2_396m", "pll2_pfd0_352m" };
static const char *const cko1_sels[] = { "pll3_usb_otg", "pll2_bus", "pll1_sys", "pll5_video_div",
					  "dummy", "axi", "enfc", "ipu1_di0", "ipu1_di1", "ipu2_di0",
					  "ipu2_di1", "ahb", "ipg", "ipg_per", "ckil", "pll4_audio_div" };
// All 32 values of the five-bit field are listed; osc, which the boot code selects, is number 14.
static const char *const cko2_sels[] = {
	"mmdc_ch0_axi", "mmdc_ch1_axi", "usdhc4", "usdhc1", "gpu2d_axi", "dummy", "ecspi_root", "gpu3d_axi",
	"usdhc3", "dummy", "arm", "ipu1", "ipu2", "vdo_axi", "osc", "gpu2d_core",
	"gpu3d_core", "usdhc2", "ssi1", "ssi2", "ssi3", "gpu3d_shader", "vpu_axi", "can_root",
	"ldb_di0", "ldb_di1", "esai", "eim_slow", "uart_serial", "spdif", "asrc", "hsi_tx",
};
static const char *const cko_sels[] = { "cko1", "cko2" };
// Fourteen names for a five-bit field, used by both lvds1_sel and lvds2_sel. The boot code picks
// sata_ref, which is number 11.
static const char *const lvds_sels[] = { "arm", "pll1_sys", "dummy", "dummy", "dummy", "dummy", "dummy",
					  "pll5_video_div", "dummy", "dummy", "pcie_ref", "sata_ref", "usbphy1",
					  "usbphy2" };
static const char *const pll4_sels[] = { "osc", "lvds1_in", "lvds2_in", "dummy" };

// The position of a name is its slot in the clk table and the number a device tree passes in its
// one-cell clock specifier. Inserting or removing a name shifts the later slots and makes existing
// device trees fetch the wrong clocks, so new clocks go just before clk_max. The reserved names
// hold slots that this code leaves NULL.
enum vav6u_clks {
	dummy, ckil, ckih1, osc, pll2_pfd0_352m, pll2_pfd1_594m, pll2_pfd2_396m, pll3_pfd0_720m,
	pll3_pfd1_540m, pll3_pfd2_508m, pll3_pfd3_454m, pll2_198m, pll3_120m, pll3_80m, pll3_60m, twd,
	step, pll1_sw, periph_pre, periph2_pre, periph_clk2_sel, periph2_clk2_sel, axi_sel, esai_sel,
	asrc_sel, spdif_sel, gpu2d_axi, gpu3d_axi, gpu2d_core_sel, gpu3d_core_sel, gpu3d_shader_sel,
	ipu1_sel, ipu2_sel, ldb_di0_sel, ldb_di1_sel, ipu1_di0_pre_sel, ipu1_di1_pre_sel,
	ipu2_di0_pre_sel, ipu2_di1_pre_sel, ipu1_di0_sel, ipu1_di1_sel, ipu2_di0_sel, ipu2_di1_sel,
	hsi_tx_sel, pcie_axi_sel, ssi1_sel, ssi2_sel, ssi3_sel, usdhc1_sel, usdhc2_sel, usdhc3_sel,
	usdhc4_sel, enfc_sel, emi_sel, emi_slow_sel, vdo_axi_sel, vpu_axi_sel, cko1_sel, periph, periph2,
	periph_clk2, periph2_clk2, ipg, ipg_per, esai_pred, esai_podf, asrc_pred, asrc_podf, spdif_pred,
	spdif_podf, can_root, ecspi_root, gpu2d_core_podf, gpu3d_core_podf, gpu3d_shader, ipu1_podf,
	ipu2_podf, reserved77, reserved78, ipu1_di0_pre, ipu1_di1_pre, ipu2_di0_pre, ipu2_di1_pre,
	hsi_tx_podf, ssi1_pred, ssi1_podf, ssi2_pred, ssi2_podf, ssi3_pred, ssi3_podf, uart_serial_podf,
	usdhc1_podf, usdhc2_podf, usdhc3_podf, usdhc4_podf, enfc_pred, enfc_podf, emi_podf, emi_slow_podf,
	vpu_axi_podf, cko1_podf, axi, mmdc_ch0_axi_podf, mmdc_ch1_axi_podf, arm, ahb, apbh_dma, asrc,
	can1_ipg, can1_serial, can2_ipg, can2_serial, ecspi1, ecspi2, ecspi3, ecspi4, ecspi5, enet, esai,
	gpt_ipg, gpt_ipg_per, gpu2d_core, gpu3d_core, hdmi_iahb, hdmi_isfr, i2c1, i2c2, i2c3, iim, enfc,
	ipu1, ipu1_di0, ipu1_di1, ipu2, ipu2_di0, ldb_di0, ldb_di1, ipu2_di1, hsi_tx, mlb, mmdc_ch0_axi,
	mmdc_ch1_axi, ocram, openvg_axi, pcie_axi, pwm1, pwm2, pwm3, pwm4, per1_bch, gpmi_bch_apb,
	gpmi_bch, gpmi_io, gpmi_apb, sata, sdma, spba, ssi1, ssi2, ssi3, uart_ipg, uart_serial, usboh3,
	usdhc1, usdhc2, usdhc3, usdhc4, vdo_axi, vpu_axi, cko1, pll1_sys, pll2_bus, pll3_usb_otg,
	pll4_audio, pll5_video, reserved175, pll7_usb_host, pll6_enet, ssi1_ipg, ssi2_ipg, ssi3_ipg, rom,
	usbphy1, usbphy2, ldb_di0_div_3_5, ldb_di1_div_3_5, sata_ref, sata_ref_100m, pcie_ref,
	pcie_ref_125m, enet_ref, usbphy1_gate, usbphy2_gate, pll4_post_div, pll5_post_div, pll5_video_div,
	eim_slow, spdif, cko2_sel, cko2_podf, cko2, cko, vdoa, gpt_3m, video_27m, ldb_di0_div_7,
	ldb_di1_div_7, ldb_di0_div_sel, ldb_di1_div_sel, pll4_audio_div, lvds1_sel, lvds1_in, lvds1_out,
	caam_mem, caam_aclk, caam_ipg, epit1, epit2, tzasc2, pll4_sel, lvds2_sel, lvds2_in, lvds2_out,
	anaclk1, anaclk2, clk_max,
};

// Catches a shifted enum at build time by pinning the total and a few slots spread over the list.
// A new clock at the end means raising 225 here as well; the other numbers must stay as they are.
static_assert(clk_max == 225 && pll1_sys == 170 && pll7_usb_host == 176 && ssi1_ipg == 178 &&
	      cko == 201 && pll4_audio_div == 209 && anaclk2 == 224, "clock table slots");

// Filled by the registration functions below, then read by the boot settings, the lookups and the
// device-tree provider. Static storage matters, since the provider goes on using the table after
// the set-up has returned.
static struct clk *clk[clk_max];
static struct clk_onecell_data clk_data;

// Maps the field value to the divisor for the audio and video PLL post dividers: 0 divides by 4, 1
// by 2 and 2 by 1. Value 3 has no entry. The table is not const because the revision 1.0 set-up
// rewrites it, and the entry with div 0 ends it.
static struct clk_div_table post_div_table[] = {
	{ .val = 2, .div = 1 },
	{ .val = 1, .div = 2 },
	{ .val = 0, .div = 4 },
	{ /* sentinel */ },
};

// Divisors for the extra video divider behind pll5_post_div. Values 0 and 2 both divide by 1, so
// 1, 2 and 4 are the choices. Like the table above, it can be changed at boot.
static struct clk_div_table video_div_table[] = {
	{ .val = 0, .div = 1 },
	{ .val = 1, .div = 2 },
	{ .val = 2, .div = 1 },
	{ .val = 3, .div = 4 },
	{ /* sentinel */ },
};

// Gives the Ethernet reference from the fixed 500 MHz PLL: value 0 is 25 MHz, 1 is 50 MHz, 2 is
// 100 MHz and 3 is 125 MHz.
static const struct clk_div_table clk_enet_ref_table[] = {
	{ .val = 0, .div = 20 },
	{ .val = 1, .div = 10 },
	{ .val = 2, .div = 5 },
	{ .val = 3, .div = 4 },
	{ /* sentinel */ },
};

/* Quad revision 1.0: register values 1 and 2 of the audio and video post dividers both
 * divide by 1 (0 still divides by 4). */
static void vav6u_patch_rev_1_0_post_dividers(void)
{
	// The loops stop at the sentinel, whose div is 0, so no real entry may have a zero divisor. In
	// both tables value 2 already divides by 1 and value 1 is the one that changes. Division by 2
	// is then gone from both, leaving 1 and 4.
	for (struct clk_div_table *t = post_div_table; t->div; t++)
		if (t->val == 1 || t->val == 2)
			t->div = 1;
	for (struct clk_div_table *t = video_div_table; t->div; t++)
		if (t->val == 1 || t->val == 2)
			t->div = 1;
}

// Clocks that get an enable during set-up which is never given back here. That count also holds
// their parents on, so a driver dropping the last use of a sibling cannot stop the memory or CPU
// path.
static const enum vav6u_clks clks_init_on[] = { mmdc_ch0_axi, rom, arm };

/* "ssi<n>" and "ssi<n>_ipg" switch one CCGR5 field: the field stays on while either is. */
static unsigned int share_count_ssi1, share_count_ssi2, share_count_ssi3;

// Set once by the init function. The raw register helpers further down use ccm_base directly, so
// they must not run before it is mapped.
static void __iomem *anatop_base, *ccm_base;

// Registers the PLLs and what hangs directly on the ANATOP block: reference outputs, PFDs, fixed
// ratios and post dividers. Some parents named here, such as ldb_di0_sel and arm, come into being
// only with the CCM functions. The clock framework holds such children as orphans and attaches
// them when the parent appears, so the order of the lines is free.
static void vav6u_register_anatop_clocks(void __iomem *base)
{
	// The mask passed to each PLL covers its divider field: seven bits for the system and
	// audio/video kinds, one or two for those that choose between x20 and x22.
	clk[pll1_sys] = imx_clk_pllv3(IMX_PLLV3_SYS, "pll1_sys", "osc", base + PLL_ARM, 0x7f, false);
	clk[pll2_bus] = imx_clk_pllv3(IMX_PLLV3_GENERIC, "pll2_bus", "osc", base + PLL_SYS, 0x1, false);
	clk[pll3_usb_otg] = imx_clk_pllv3(IMX_PLLV3_USB, "pll3_usb_otg", "osc", base + PLL_USB1, 0x3, false);
	// The audio PLL alone takes its input from a selector instead of osc. Its divider, that
	// selector and the post divider share one register at bits 6:0, 15:14 and 20:19, so a write to
	// one has to preserve the others.
	clk[pll4_audio] = imx_clk_pllv3(IMX_PLLV3_AV, "pll4_audio", "pll4_sel", base + PLL_AUDIO, 0x7f, false);
	clk[pll5_video] = imx_clk_pllv3(IMX_PLLV3_AV, "pll5_video", "osc", base + PLL_VIDEO, 0x7f, false);
	clk[pll6_enet] = imx_clk_pllv3(IMX_PLLV3_ENET, "pll6_enet", "osc", base + PLL_ENET, 0x3, false);
	clk[pll7_usb_host] = imx_clk_pllv3(IMX_PLLV3_USB, "pll7_usb_host", "osc", base + PLL_USB2, 0x3, false);

	clk[lvds1_sel] = imx_clk_mux("lvds1_sel", base + MISC1, 0, 5, lvds_sels, ARRAY_SIZE(lvds_sels));
	clk[lvds2_sel] = imx_clk_mux("lvds2_sel", base + MISC1, 5, 5, lvds_sels, ARRAY_SIZE(lvds_sels));
	clk[pll4_sel] = imx_clk_mux("pll4_sel", base + PLL_AUDIO, 14, 2, pll4_sels, ARRAY_SIZE(pll4_sels));

	clk[usbphy1] = imx_clk_gate("usbphy1", "pll3_usb_otg", base + PLL_USB1, 20);
	clk[usbphy2] = imx_clk_gate("usbphy2", "pll7_usb_host", base + PLL_USB2, 20);
	// These two hang on "dummy" and so have no useful rate; they are plain switches, which the
	// boot settings turn on and leave on.
	clk[usbphy1_gate] = imx_clk_gate("usbphy1_gate", "dummy", base + PLL_USB1, 6);
	clk[usbphy2_gate] = imx_clk_gate("usbphy2_gate", "dummy", base + PLL_USB2, 6);

	// From the 500 MHz Ethernet PLL this gives 100 MHz for SATA and, on the next line, 125 MHz for
	// PCIe. The gated versions of both sit in the PLL's own register.
	clk[sata_ref] = imx_clk_fixed_factor("sata_ref", "pll6_enet", 1, 5);
	clk[pcie_ref] = imx_clk_fixed_factor("pcie_ref", "pll6_enet", 1, 4);

	clk[lvds1_in] = imx_clk_gate("lvds1_in", "anaclk1", base + MISC1, 12);
	clk[lvds2_in] = imx_clk_gate("lvds2_in", "anaclk2", base + MISC1, 13);
	clk[lvds1_out] = imx_clk_gate("lvds1_out", "lvds1_sel", base + MISC1, 10);
	clk[lvds2_out] = imx_clk_gate("lvds2_out", "lvds2_sel", base + MISC1, 11);

	clk[sata_ref_100m] = imx_clk_gate("sata_ref_100m", "sata_ref", base + PLL_ENET, 20);
	clk[pcie_ref_125m] = imx_clk_gate("pcie_ref_125m", "pcie_ref", base + PLL_ENET, 19);
	// The lock is the same one the CCM clocks use. This divider shares the register with the PLL
	// and the two reference gates, so its read-modify-write has to exclude theirs.
	clk[enet_ref] = clk_register_divider_table(NULL, "enet_ref", "pll6_enet", 0, base + PLL_ENET, 0, 2, 0,
						   clk_enet_ref_table, &imx_ccm_lock);

	// The last argument is the byte of the PFD register that belongs to the clock. The figure in a
	// name is nominal; the reported rate follows from the FRAC field. With the 528 MHz parent FRAC
	// 24 gives 396 MHz, and FRAC 16 gives 594 MHz.
	clk[pll2_pfd0_352m] = imx_clk_pfd("pll2_pfd0_352m", "pll2_bus", base + PFD_528, 0);
	clk[pll2_pfd1_594m] = imx_clk_pfd("pll2_pfd1_594m", "pll2_bus", base + PFD_528, 1);
	clk[pll2_pfd2_396m] = imx_clk_pfd("pll2_pfd2_396m", "pll2_bus", base + PFD_528, 2);
	clk[pll3_pfd0_720m] = imx_clk_pfd("pll3_pfd0_720m", "pll3_usb_otg", base + PFD_480, 0);
	clk[pll3_pfd1_540m] = imx_clk_pfd("pll3_pfd1_540m", "pll3_usb_otg", base + PFD_480, 1);
	clk[pll3_pfd2_508m] = imx_clk_pfd("pll3_pfd2_508m", "pll3_usb_otg", base + PFD_480, 2);
	clk[pll3_pfd3_454m] = imx_clk_pfd("pll3_pfd3_454m", "pll3_usb_otg", base + PFD_480, 3);

	// Fixed ratios are given as multiplier and divisor: 396 MHz x 1/2 is 198 MHz, and 480 MHz by
	// 4, 6 and 8 gives 120, 80 and 60 MHz.
	clk[pll2_198m] = imx_clk_fixed_factor("pll2_198m", "pll2_pfd2_396m", 1, 2);
	clk[pll3_120m] = imx_clk_fixed_factor("pll3_120m", "pll3_usb_otg", 1, 4);
	clk[pll3_80m] = imx_clk_fixed_factor("pll3_80m", "pll3_usb_otg", 1, 6);
	clk[pll3_60m] = imx_clk_fixed_factor("pll3_60m", "pll3_usb_otg", 1, 8);
	clk[twd] = imx_clk_fixed_factor("twd", "arm", 1, 2);
	clk[gpt_3m] = imx_clk_fixed_factor("gpt_3m", "osc", 1, 8);
	clk[video_27m] = imx_clk_fixed_factor("video_27m", "pll3_pfd1_540m", 1, 20);
	// A division by 3.5 is written as 2/7, since the framework's fixed factors are whole numbers.
	// Each LVDS interface gets this clock and a divide-by-7 one from the same selector, and
	// ldb_di0_div_sel or ldb_di1_div_sel chooses between them.
	clk[ldb_di0_div_3_5] = imx_clk_fixed_factor("ldb_di0_div_3_5", "ldb_di0_sel", 2, 7);
	clk[ldb_di0_div_7] = imx_clk_fixed_factor("ldb_di0_div_7", "ldb_di0_sel", 1, 7);
	clk[ldb_di1_div_3_5] = imx_clk_fixed_factor("ldb_di1_div_3_5", "ldb_di1_sel", 2, 7);
	clk[ldb_di1_div_7] = imx_clk_fixed_factor("ldb_di1_div_7", "ldb_di1_sel", 1, 7);

	// CLK_SET_RATE_PARENT is set on each divider down to pll4_audio_div and pll5_video_div. A rate
	// asked of the last one can therefore travel up and retune the PLL, with the dividers bringing
	// low rates into the PLL's range.
	clk[pll4_post_div] = clk_register_divider_table(NULL, "pll4_post_div", "pll4_audio", CLK_SET_RATE_PARENT,
							base + PLL_AUDIO, 19, 2, 0, post_div_table, &imx_ccm_lock);
	clk[pll5_post_div] = clk_register_divider_table(NULL, "pll5_post_div", "pll5_video", CLK_SET_RATE_PARENT,
							base + PLL_VIDEO, 19, 2, 0, post_div_table, &imx_ccm_lock);
	clk[pll5_video_div] = clk_register_divider_table(NULL, "pll5_video_div", "pll5_post_div",
							 CLK_SET_RATE_PARENT, base + MISC2, 30, 2, 0, video_div_table,
							 &imx_ccm_lock);
	// One bit without a table: value 0 divides by 1 and value 1 by 2.
	clk[pll4_audio_div] = clk_register_divider(NULL, "pll4_audio_div", "pll4_post_div", CLK_SET_RATE_PARENT,
						   base + MISC2, 15, 1, 0, &imx_ccm_lock);
}

// Registers the CCM selectors: each call gives register, first bit, field width and parent list.
// Three kinds are used, and the kind matters more than the order: plain ones, busy ones that also
// name a handshake bit in CDHIPR, and fix-up ones for CSCMR1.
static void vav6u_register_ccm_muxes(void __iomem *base)
{
	// The step clock is the detour for the CPU: pll1_sw can be moved to it, on osc or the 396 MHz
	// PFD, while pll1_sys is being changed.
	clk[step] = imx_clk_mux("step", base + CCSR, 8, 1, step_sels, ARRAY_SIZE(step_sels));
	clk[pll1_sw] = imx_clk_mux("pll1_sw", base + CCSR, 2, 1, pll1_sw_sels, ARRAY_SIZE(pll1_sw_sels));
	clk[periph_pre] = imx_clk_mux("periph_pre", base + CBCMR, 18, 2, periph_pre_sels, ARRAY_SIZE(periph_pre_sels));
	clk[periph2_pre] = imx_clk_mux("periph2_pre", base + CBCMR, 21, 2, periph_pre_sels, ARRAY_SIZE(periph_pre_sels));
	clk[periph_clk2_sel] = imx_clk_mux("periph_clk2_sel", base + CBCMR, 12, 2, periph_clk2_sels,
					   ARRAY_SIZE(periph_clk2_sels));
	clk[periph2_clk2_sel] = imx_clk_mux("periph2_clk2_sel", base + CBCMR, 20, 1, periph2_clk2_sels,
					    ARRAY_SIZE(periph2_clk2_sels));
	clk[axi_sel] = imx_clk_mux("axi_sel", base + CBCDR, 6, 2, axi_sels, ARRAY_SIZE(axi_sels));
	clk[esai_sel] = imx_clk_mux("esai_sel", base + CSCMR2, 19, 2, audio_sels, ARRAY_SIZE(audio_sels));
	clk[asrc_sel] = imx_clk_mux("asrc_sel", base + CDCDR, 7, 2, audio_sels, ARRAY_SIZE(audio_sels));
	clk[spdif_sel] = imx_clk_mux("spdif_sel", base + CDCDR, 20, 2, audio_sels, ARRAY_SIZE(audio_sels));
	clk[gpu2d_axi] = imx_clk_mux("gpu2d_axi", base + CBCMR, 0, 1, gpu_axi_sels, ARRAY_SIZE(gpu_axi_sels));
	clk[gpu3d_axi] = imx_clk_mux("gpu3d_axi", base + CBCMR, 1, 1, gpu_axi_sels, ARRAY_SIZE(gpu_axi_sels));
	clk[gpu2d_core_sel] = imx_clk_mux("gpu2d_core_sel", base + CBCMR, 16, 2, gpu2d_core_sels,
					  ARRAY_SIZE(gpu2d_core_sels));
	clk[gpu3d_core_sel] = imx_clk_mux("gpu3d_core_sel", base + CBCMR, 4, 2, gpu3d_core_sels,
					  ARRAY_SIZE(gpu3d_core_sels));
	clk[gpu3d_shader_sel] = imx_clk_mux("gpu3d_shader_sel", base + CBCMR, 8, 2, gpu3d_shader_sels,
					    ARRAY_SIZE(gpu3d_shader_sels));
	clk[ipu1_sel] = imx_clk_mux("ipu1_sel", base + CSCDR3, 9, 2, ipu_sels, ARRAY_SIZE(ipu_sels));
	clk[ipu2_sel] = imx_clk_mux("ipu2_sel", base + CSCDR3, 14, 2, ipu_sels, ARRAY_SIZE(ipu_sels));
	// CLK_SET_RATE_PARENT on the display selectors lets a rate request from a display clock pass
	// through to the source behind them. The selectors registered without it stop such a request.
	clk[ldb_di0_sel] = imx_clk_mux_flags("ldb_di0_sel", base + CS2CDR, 9, 3, ldb_di_sels, ARRAY_SIZE(ldb_di_sels),
					     CLK_SET_RATE_PARENT);
	clk[ldb_di1_sel] = imx_clk_mux_flags("ldb_di1_sel", base + CS2CDR, 12, 3, ldb_di_sels, ARRAY_SIZE(ldb_di_sels),
					     CLK_SET_RATE_PARENT);
	clk[ldb_di0_div_sel] = imx_clk_mux_flags("ldb_di0_div_sel", base + CSCMR2, 10, 1, ldb_di0_div_sels,
						 ARRAY_SIZE(ldb_di0_div_sels), CLK_SET_RATE_PARENT);
	clk[ldb_di1_div_sel] = imx_clk_mux_flags("ldb_di1_div_sel", base + CSCMR2, 11, 1, ldb_di1_div_sels,
						 ARRAY_SIZE(ldb_di1_div_sels), CLK_SET_RATE_PARENT);
	clk[ipu1_di0_pre_sel] = imx_clk_mux_flags("ipu1_di0_pre_sel", base + CHSCCDR, 6, 3, ipu_di_pre_sels,
						  ARRAY_SIZE(ipu_di_pre_sels), CLK_SET_RATE_PARENT);
	clk[ipu1_di1_pre_sel] = imx_clk_mux_flags("ipu1_di1_pre_sel", base + CHSCCDR, 15, 3, ipu_di_pre_sels,
						  ARRAY_SIZE(ipu_di_pre_sels), CLK_SET_RATE_PARENT);
	clk[ipu2_di0_pre_sel] = imx_clk_mux_flags("ipu2_di0_pre_sel", base + CSCDR2, 6, 3, ipu_di_pre_sels,
						  ARRAY_SIZE(ipu_di_pre_sels), CLK_SET_RATE_PARENT);
	clk[ipu2_di1_pre_sel] = imx_clk_mux_flags("ipu2_di1_pre_sel", base + CSCDR2, 15, 3, ipu_di_pre_sels,
						  ARRAY_SIZE(ipu_di_pre_sels), CLK_SET_RATE_PARENT);
	clk[ipu1_di0_sel] = imx_clk_mux_flags("ipu1_di0_sel", base + CHSCCDR, 0, 3, ipu1_di0_sels,
					      ARRAY_SIZE(ipu1_di0_sels), CLK_SET_RATE_PARENT);
	clk[ipu1_di1_sel] = imx_clk_mux_flags("ipu1_di1_sel", base + CHSCCDR, 9, 3, ipu1_di1_sels,
					      ARRAY_SIZE(ipu1_di1_sels), CLK_SET_RATE_PARENT);
	clk[ipu2_di0_sel] = imx_clk_mux_flags("ipu2_di0_sel", base + CSCDR2, 0, 3, ipu2_di0_sels,
					      ARRAY_SIZE(ipu2_di0_sels), CLK_SET_RATE_PARENT);
	clk[ipu2_di1_sel] = imx_clk_mux_flags("ipu2_di1_sel", base + CSCDR2, 9, 3, ipu2_di1_sels,
					      ARRAY_SIZE(ipu2_di1_sels), CLK_SET_RATE_PARENT);
	clk[hsi_tx_sel] = imx_clk_mux("hsi_tx_sel", base + CDCDR, 28, 1, hsi_tx_sels, ARRAY_SIZE(hsi_tx_sels));
	clk[pcie_axi_sel] = imx_clk_mux("pcie_axi_sel", base + CBCMR, 10, 1, pcie_axi_sels, ARRAY_SIZE(pcie_axi_sels));
	clk[enfc_sel] = imx_clk_mux("enfc_sel", base + CS2CDR, 16, 2, enfc_sels, ARRAY_SIZE(enfc_sels));
	clk[vdo_axi_sel] = imx_clk_mux("vdo_axi_sel", base + CBCMR, 11, 1, vdo_axi_sels, ARRAY_SIZE(vdo_axi_sels));
	clk[vpu_axi_sel] = imx_clk_mux("vpu_axi_sel", base + CBCMR, 14, 2, vpu_axi_sels, ARRAY_SIZE(vpu_axi_sels));
	clk[cko1_sel] = imx_clk_mux("cko1_sel", base + CCOSR, 0, 4, cko1_sels, ARRAY_SIZE(cko1_sels));
	clk[cko2_sel] = imx_clk_mux("cko2_sel", base + CCOSR, 16, 5, cko2_sels, ARRAY_SIZE(cko2_sels));
	clk[cko] = imx_clk_mux("cko", base + CCOSR, 8, 1, cko_sels, ARRAY_SIZE(cko_sels));

	// The bus roots are switched with a handshake: the bit in CDHIPR (5 for periph, 3 for periph2)
	// shows that the change is still in progress. Everything derived from periph, such as ahb and
	// the memory clock, depends on it being complete.
	clk[periph] = imx_clk_busy_mux("periph", base + CBCDR, 25, 1, base + CDHIPR, 5, periph_sels,
				       ARRAY_SIZE(periph_sels));
	clk[periph2] = imx_clk_busy_mux("periph2", base + CBCDR, 26, 1, base + CDHIPR, 3, periph2_sels,
					ARRAY_SIZE(periph2_sels));

	// The selectors in CSCMR1 must use the fix-up kind, because every write of that register has
	// to pass its value through imx_cscmr1_fixup, whichever field is being changed. The same goes
	// for the three dividers that live there.
	clk[ssi1_sel] = imx_clk_fixup_mux("ssi1_sel", base + CSCMR1, 10, 2, ssi_sels, ARRAY_SIZE(ssi_sels),
					  imx_cscmr1_fixup);
	clk[ssi2_sel] = imx_clk_fixup_mux("ssi2_sel", base + CSCMR1, 12, 2, ssi_sels, ARRAY_SIZE(ssi_sels),
					  imx_cscmr1_fixup);
	clk[ssi3_sel] = imx_clk_fixup_mux("ssi3_sel", base + CSCMR1, 14, 2, ssi_sels, ARRAY_SIZE(ssi_sels),
					  imx_cscmr1_fixup);
	clk[usdhc1_sel] = imx_clk_fixup_mux("usdhc1_sel", base + CSCMR1, 16, 1, usdhc_sels, ARRAY_SIZE(usdhc_sels),
					    imx_cscmr1_fixup);
	clk[usdhc2_sel] = imx_clk_fixup_mux("usdhc2_sel", base + CSCMR1, 17, 1, usdhc_sels, ARRAY_SIZE(usdhc_sels),
					    imx_cscmr1_fixup);
	clk[usdhc3_sel] = imx_clk_fixup_mux("usdhc3_sel", base + CSCMR1, 18, 1, usdhc_sels, ARRAY_SIZE(usdhc_sels),
					    imx_cscmr1_fixup);
	clk[usdhc4_sel] = imx_clk_fixup_mux("usdhc4_sel", base + CSCMR1, 19, 1, usdhc_sels, ARRAY_SIZE(usdhc_sels),
					    imx_cscmr1_fixup);
	clk[emi_sel] = imx_clk_fixup_mux("emi_sel", base + CSCMR1, 27, 2, emi_sels, ARRAY_SIZE(emi_sels),
					 imx_cscmr1_fixup);
	clk[emi_slow_sel] = imx_clk_fixup_mux("emi_slow_sel", base + CSCMR1, 29, 2, emi_slow_sels,
					      ARRAY_SIZE(emi_slow_sels), imx_cscmr1_fixup);
}

// Registers the CCM dividers. A field value of n divides by n + 1, so a three-bit field covers 1
// to 8 and a six-bit field 1 to 64.
static void vav6u_register_ccm_dividers(void __iomem *base)
{
	clk[periph_clk2] = imx_clk_divider("periph_clk2", "periph_clk2_sel", base + CBCDR, 27, 3);
	clk[periph2_clk2] = imx_clk_divider("periph2_clk2", "periph2_clk2_sel", base + CBCDR, 0, 3);
	clk[ipg] = imx_clk_divider("ipg", "ahb", base + CBCDR, 8, 2);
	// Several peripherals have two dividers in a row, the pred feeding the podf, and their
	// divisors multiply. For esai that reaches 8 x 8 = 64, for ssi1 8 x 64 = 512.
	clk[esai_pred] = imx_clk_divider("esai_pred", "esai_sel", base + CS1CDR, 9, 3);
	clk[esai_podf] = imx_clk_divider("esai_podf", "esai_pred", base + CS1CDR, 25, 3);
	clk[asrc_pred] = imx_clk_divider("asrc_pred", "asrc_sel", base + CDCDR, 12, 3);
	clk[asrc_podf] = imx_clk_divider("asrc_podf", "asrc_pred", base + CDCDR, 9, 3);
	clk[spdif_pred] = imx_clk_divider("spdif_pred", "spdif_sel", base + CDCDR, 25, 3);
	clk[spdif_podf] = imx_clk_divider("spdif_podf", "spdif_pred", base + CDCDR, 22, 3);
	clk[can_root] = imx_clk_divider("can_root", "pll3_60m", base + CSCMR2, 2, 6);
	clk[ecspi_root] = imx_clk_divider("ecspi_root", "pll3_60m", base + CSCDR2, 19, 6);
	clk[gpu2d_core_podf] = imx_clk_divider("gpu2d_core_podf", "gpu2d_core_sel", base + CBCMR, 23, 3);
	clk[gpu3d_core_podf] = imx_clk_divider("gpu3d_core_podf", "gpu3d_core_sel", base + CBCMR, 26, 3);
	clk[gpu3d_shader] = imx_clk_divider("gpu3d_shader", "gpu3d_shader_sel", base + CBCMR, 29, 3);
	clk[ipu1_podf] = imx_clk_divider("ipu1_podf", "ipu1_sel", base + CSCDR3, 11, 3);
	clk[ipu2_podf] = imx_clk_divider("ipu2_podf", "ipu2_sel", base + CSCDR3, 16, 3);
	clk[ipu1_di0_pre] = imx_clk_divider("ipu1_di0_pre", "ipu1_di0_pre_sel", base + CHSCCDR, 3, 3);
	clk[ipu1_di1_pre] = imx_clk_divider("ipu1_di1_pre", "ipu1_di1_pre_sel", base + CHSCCDR, 12, 3);
	clk[ipu2_di0_pre] = imx_clk_divider("ipu2_di0_pre", "ipu2_di0_pre_sel", base + CSCDR2, 3, 3);
	clk[ipu2_di1_pre] = imx_clk_divider("ipu2_di1_pre", "ipu2_di1_pre_sel", base + CSCDR2, 12, 3);
	clk[hsi_tx_podf] = imx_clk_divider("hsi_tx_podf", "hsi_tx_sel", base + CDCDR, 29, 3);
	clk[ssi1_pred] = imx_clk_divider("ssi1_pred", "ssi1_sel", base + CS1CDR, 6, 3);
	clk[ssi1_podf] = imx_clk_divider("ssi1_podf", "ssi1_pred", base + CS1CDR, 0, 6);
	clk[ssi2_pred] = imx_clk_divider("ssi2_pred", "ssi2_sel", base + CS2CDR, 6, 3);
	clk[ssi2_podf] = imx_clk_divider("ssi2_podf", "ssi2_pred", base + CS2CDR, 0, 6);
	clk[ssi3_pred] = imx_clk_divider("ssi3_pred", "ssi3_sel", base + CS1CDR, 22, 3);
	clk[ssi3_podf] = imx_clk_divider("ssi3_podf", "ssi3_pred", base + CS1CDR, 16, 6);
	clk[uart_serial_podf] = imx_clk_divider("uart_serial_podf", "pll3_80m", base + CSCDR1, 0, 6);
	clk[usdhc1_podf] = imx_clk_divider("usdhc1_podf", "usdhc1_sel", base + CSCDR1, 11, 3);
	clk[usdhc2_podf] = imx_clk_divider("usdhc2_podf", "usdhc2_sel", base + CSCDR1, 16, 3);
	clk[usdhc3_podf] = imx_clk_divider("usdhc3_podf", "usdhc3_sel", base + CSCDR1, 19, 3);
	clk[usdhc4_podf] = imx_clk_divider("usdhc4_podf", "usdhc4_sel", base + CSCDR1, 22, 3);
	clk[enfc_pred] = imx_clk_divider("enfc_pred", "enfc_sel", base + CS2CDR, 18, 3);
	clk[enfc_podf] = imx_clk_divider("enfc_podf", "enfc_pred", base + CS2CDR, 21, 6);
	clk[vpu_axi_podf] = imx_clk_divider("vpu_axi_podf", "vpu_axi_sel", base + CSCDR1, 25, 3);
	clk[cko1_podf] = imx_clk_divider("cko1_podf", "cko1_sel", base + CCOSR, 4, 3);
	clk[cko2_podf] = imx_clk_divider("cko2_podf", "cko2_sel", base + CCOSR, 21, 3);

	// These five feed running buses, memory and the CPU, so each names the CDHIPR bit that shows
	// its new divisor is still being taken over.
	clk[axi] = imx_clk_busy_divider("axi", "axi_sel", base + CBCDR, 16, 3, base + CDHIPR, 0);
	clk[mmdc_ch0_axi_podf] = imx_clk_busy_divider("mmdc_ch0_axi_podf", "periph", base + CBCDR, 19, 3,
						      base + CDHIPR, 4);
	clk[mmdc_ch1_axi_podf] = imx_clk_busy_divider("mmdc_ch1_axi_podf", "periph2", base + CBCDR, 3, 3,
						      base + CDHIPR, 2);
	clk[arm] = imx_clk_busy_divider("arm", "pll1_sw", base + CACRR, 0, 3, base + CDHIPR, 16);
	clk[ahb] = imx_clk_busy_divider("ahb", "periph", base + CBCDR, 10, 3, base + CDHIPR, 1);

	// Dividers in CSCMR1, so they take the same fix-up as the selectors of that register.
	clk[ipg_per] = imx_clk_fixup_divider("ipg_per", "ipg", base + CSCMR1, 0, 6, imx_cscmr1_fixup);
	clk[emi_podf] = imx_clk_fixup_divider("emi_podf", "emi_sel", base + CSCMR1, 20, 3, imx_cscmr1_fixup);
	clk[emi_slow_podf] = imx_clk_fixup_divider("emi_slow_podf", "emi_slow_sel", base + CSCMR1, 23, 3,
						   imx_cscmr1_fixup);
}

// Registers the gates. The number after a CCGR register is the low bit of a two-bit field and
// therefore even: field 5 starts at bit 10. Enabling a gate makes the framework enable its parents
// first, so the parent named here also decides what else is switched on.
static void vav6u_register_ccm_gates(void __iomem *base)
{
	// The two clock outputs have one-bit enables in CCOSR, not CCGR fields, hence the plain gate.
	clk[cko1] = imx_clk_gate("cko1", "cko1_podf", base + CCOSR, 7);
	clk[cko2] = imx_clk_gate("cko2", "cko2_podf", base + CCOSR, 24);

	// Its parent is itself a gate: using the DMA clock also opens usdhc3 in CCGR6. The same holds
	// for per1_bch, gpmi_bch_apb and gpmi_apb, and in the same way gpmi_bch opens usdhc4 and
	// gpmi_io opens enfc.
	clk[apbh_dma] = imx_clk_gate2("apbh_dma", "usdhc3", base + CCGR0, 4);
	clk[asrc] = imx_clk_gate2("asrc", "asrc_podf", base + CCGR0, 6);
	clk[caam_mem] = imx_clk_gate2("caam_mem", "ahb", base + CCGR0, 8);
	clk[caam_aclk] = imx_clk_gate2("caam_aclk", "ahb", base + CCGR0, 10);
	clk[caam_ipg] = imx_clk_gate2("caam_ipg", "ipg", base + CCGR0, 12);
	clk[can1_ipg] = imx_clk_gate2("can1_ipg", "ipg", base + CCGR0, 14);
	clk[can1_serial] = imx_clk_gate2("can1_serial", "can_root", base + CCGR0, 16);
	clk[can2_ipg] = imx_clk_gate2("can2_ipg", "ipg", base + CCGR0, 18);
	clk[can2_serial] = imx_clk_gate2("can2_serial", "can_root", base + CCGR0, 20);

	clk[ecspi1] = imx_clk_gate2("ecspi1", "ecspi_root", base + CCGR1, 0);
	clk[ecspi2] = imx_clk_gate2("ecspi2", "ecspi_root", base + CCGR1, 2);
	clk[ecspi3] = imx_clk_gate2("ecspi3", "ecspi_root", base + CCGR1, 4);
	clk[ecspi4] = imx_clk_gate2("ecspi4", "ecspi_root", base + CCGR1, 6);
	clk[ecspi5] = imx_clk_gate2("ecspi5", "ecspi_root", base + CCGR1, 8);
	clk[enet] = imx_clk_gate2("enet", "ipg", base + CCGR1, 10);
	clk[epit1] = imx_clk_gate2("epit1", "ipg", base + CCGR1, 12);
	clk[epit2] = imx_clk_gate2("epit2", "ipg", base + CCGR1, 14);
	clk[esai] = imx_clk_gate2("esai", "esai_podf", base + CCGR1, 16);
	clk[gpt_ipg] = imx_clk_gate2("gpt_ipg", "ipg", base + CCGR1, 20);
	clk[gpt_ipg_per] = imx_clk_gate2("gpt_ipg_per", "ipg_per", base + CCGR1, 22);
	// On the DualLite the 2D core runs from the divider that is called gpu3d_shader here, and
	// gpu2d_core_podf feeds the MLB clock instead (see mlb below). Rates set on these names
	// therefore act on different blocks on the two chips.
	if (cpu_is_imx6dl())
		clk[gpu2d_core] = imx_clk_gate2("gpu2d_core", "gpu3d_shader", base + CCGR1, 24);
	else
		clk[gpu2d_core] = imx_clk_gate2("gpu2d_core", "gpu2d_core_podf", base + CCGR1, 24);
	clk[gpu3d_core] = imx_clk_gate2("gpu3d_core", "gpu3d_core_podf", base + CCGR1, 26);

	clk[hdmi_iahb] = imx_clk_gate2("hdmi_iahb", "ahb", base + CCGR2, 0);
	clk[hdmi_isfr] = imx_clk_gate2("hdmi_isfr", "pll3_pfd1_540m", base + CCGR2, 4);
	clk[i2c1] = imx_clk_gate2("i2c1", "ipg_per", base + CCGR2, 6);
	clk[i2c2] = imx_clk_gate2("i2c2", "ipg_per", base + CCGR2, 8);
	clk[i2c3] = imx_clk_gate2("i2c3", "ipg_per", base + CCGR2, 10);
	clk[iim] = imx_clk_gate2("iim", "ipg", base + CCGR2, 12);
	clk[enfc] = imx_clk_gate2("enfc", "enfc_podf", base + CCGR2, 14);
	clk[tzasc2] = imx_clk_gate2("tzasc2", "mmdc_ch0_axi_podf", base + CCGR2, 24);
	clk[vdoa] = imx_clk_gate2("vdoa", "vdo_axi", base + CCGR2, 26);

	clk[ipu1] = imx_clk_gate2("ipu1", "ipu1_podf", base + CCGR3, 0);
	clk[ipu1_di0] = imx_clk_gate2("ipu1_di0", "ipu1_di0_sel", base + CCGR3, 2);
	clk[ipu1_di1] = imx_clk_gate2("ipu1_di1", "ipu1_di1_sel", base + CCGR3, 4);
	clk[ipu2] = imx_clk_gate2("ipu2", "ipu2_podf", base + CCGR3, 6);
	clk[ipu2_di0] = imx_clk_gate2("ipu2_di0", "ipu2_di0_sel", base + CCGR3, 8);
	clk[ipu2_di1] = imx_clk_gate2("ipu2_di1", "ipu2_di1_sel", base + CCGR3, 10);
	clk[ldb_di0] = imx_clk_gate2("ldb_di0", "ldb_di0_div_sel", base + CCGR3, 12);
	clk[ldb_di1] = imx_clk_gate2("ldb_di1", "ldb_di1_div_sel", base + CCGR3, 14);
	clk[hsi_tx] = imx_clk_gate2("hsi_tx", "hsi_tx_podf", base + CCGR3, 16);
	if (cpu_is_imx6dl())
		clk[mlb] = imx_clk_gate2("mlb", "gpu2d_core_podf", base + CCGR3, 18);
	else
		clk[mlb] = imx_clk_gate2("mlb", "axi", base + CCGR3, 18);
	clk[mmdc_ch0_axi] = imx_clk_gate2("mmdc_ch0_axi", "mmdc_ch0_axi_podf", base + CCGR3, 20);
	clk[mmdc_ch1_axi] = imx_clk_gate2("mmdc_ch1_axi", "mmdc_ch1_axi_podf", base + CCGR3, 22);
	clk[ocram] = imx_clk_gate2("ocram", "ahb", base + CCGR3, 28);
	clk[openvg_axi] = imx_clk_gate2("openvg_axi", "axi", base + CCGR3, 30);

	clk[pcie_axi] = imx_clk_gate2("pcie_axi", "pcie_axi_sel", base + CCGR4, 0);
	clk[per1_bch] = imx_clk_gate2("per1_bch", "usdhc3", base + CCGR4, 12);
	clk[pwm1] = imx_clk_gate2("pwm1", "ipg_per", base + CCGR4, 16);
	clk[pwm2] = imx_clk_gate2("pwm2", "ipg_per", base + CCGR4, 18);
	clk[pwm3] = imx_clk_gate2("pwm3", "ipg_per", base + CCGR4, 20);
	clk[pwm4] = imx_clk_gate2("pwm4", "ipg_per", base + CCGR4, 22);
	clk[gpmi_bch_apb] = imx_clk_gate2("gpmi_bch_apb", "usdhc3", base + CCGR4, 24);
	clk[gpmi_bch] = imx_clk_gate2("gpmi_bch", "usdhc4", base + CCGR4, 26);
	clk[gpmi_io] = imx_clk_gate2("gpmi_io", "enfc", base + CCGR4, 28);
	clk[gpmi_apb] = imx_clk_gate2("gpmi_apb", "usdhc3", base + CCGR4, 30);

	clk[rom] = imx_clk_gate2("rom", "ahb", base + CCGR5, 0);
	clk[sata] = imx_clk_gate2("sata", "ipg", base + CCGR5, 4);
	clk[sdma] = imx_clk_gate2("sdma", "ahb", base + CCGR5, 6);
	clk[spba] = imx_clk_gate2("spba", "ipg", base + CCGR5, 12);
	clk[spdif] = imx_clk_gate2("spdif", "spdif_podf", base + CCGR5, 14);
	// Both clocks of a pair name the same register, the same bit and the same counter. If one had
	// a counter of its own, its disable would stop the other while that is still in use.
	clk[ssi1] = imx_clk_gate2_shared("ssi1", "ssi1_podf", base + CCGR5, 18, &share_count_ssi1);
	clk[ssi1_ipg] = imx_clk_gate2_shared("ssi1_ipg", "ipg", base + CCGR5, 18, &share_count_ssi1);
	clk[ssi2] = imx_clk_gate2_shared("ssi2", "ssi2_podf", base + CCGR5, 20, &share_count_ssi2);
	clk[ssi2_ipg] = imx_clk_gate2_shared("ssi2_ipg", "ipg", base + CCGR5, 20, &share_count_ssi2);
	clk[ssi3] = imx_clk_gate2_shared("ssi3", "ssi3_podf", base + CCGR5, 22, &share_count_ssi3);
	clk[ssi3_ipg] = imx_clk_gate2_shared("ssi3_ipg", "ipg", base + CCGR5, 22, &share_count_ssi3);
	clk[uart_ipg] = imx_clk_gate2("uart_ipg", "ipg", base + CCGR5, 24);
	clk[uart_serial] = imx_clk_gate2("uart_serial", "uart_serial_podf", base + CCGR5, 26);

	clk[usboh3] = imx_clk_gate2("usboh3", "ipg", base + CCGR6, 0);
	clk[usdhc1] = imx_clk_gate2("usdhc1", "usdhc1_podf", base + CCGR6, 2);
	clk[usdhc2] = imx_clk_gate2("usdhc2", "usdhc2_podf", base + CCGR6, 4);
	clk[usdhc3] = imx_clk_gate2("usdhc3", "usdhc3_podf", base + CCGR6, 6);
	clk[usdhc4] = imx_clk_gate2("usdhc4", "usdhc4_podf", base + CCGR6, 8);
	clk[eim_slow] = imx_clk_gate2("eim_slow", "emi_slow_podf", base + CCGR6, 10);
	clk[vdo_axi] = imx_clk_gate2("vdo_axi", "vdo_axi_sel", base + CCGR6, 12);
	clk[vpu_axi] = imx_clk_gate2("vpu_axi", "vpu_axi_podf", base + CCGR6, 14);
}

/* Only a run-mode gate set: every gate the tree does not need at start is off. */
static void vav6u_set_boot_gates(void __iomem *base, bool quad_rev_1_0)
{
	// Each pair of bits is one gate: 11 is on, 01 is on in run mode and 00 is off. Here the two
	// lowest fields are on, the one at bit 22 is 01, and the CAN, CAAM, ASRC and DMA gates are
	// off. These are whole-register writes, so whatever the boot loader had opened is dropped.
	writel_relaxed(0x0040000f, base + CCGR0);
	// Bits 21:20 keep gpt_ipg running for the system timer. Quad revision 1.0 gets bits 23:22 as
	// well, which is gpt_ipg_per.
	writel_relaxed(quad_rev_1_0 ? 0x00f00000 : 0x00300000, base + CCGR1);
	writel_relaxed(0x01ff0000, base + CCGR2);
	// Among the fields registered above this leaves mmdc_ch0_axi at 11, mmdc_ch1_axi at 01 and
	// ocram at 11, so memory stays clocked while the IPU, LVDS and MLB gates close.
	writel_relaxed(0x37700000, base + CCGR3);
	writel_relaxed(0x0000f300, base + CCGR4);
	// Field 0 is rom, on in run mode. Both UART gates are closed here, so a serial port is without
	// its clocks until a driver enables them.
	writel_relaxed(0x00000001, base + CCGR5);
	writel_relaxed(0x00000000, base + CCGR6);
}

// Turns off the PFDs and the video PLL in hardware, whatever the boot loader left running. Users
// get them back through the framework, whose enable clears the gate bit again.
static void vav6u_gate_pfds(void __iomem *base)
{
	/* On the DualLite PFD2 of the 528 MHz PLL keeps running. */
	u32 pfd528 = cpu_is_imx6dl() ? 0x80008080 : 0x80808080;

	// The gate of each PFD is the top bit of its byte: 7, 15, 23 and 31. The DualLite mask
	// 0x80008080 lacks bit 23, which is PFD2, the 396 MHz source that periph_pre, and so the
	// memory and bus clocks, can be running from.
	writel_relaxed(readl_relaxed(base + PFD_528) | pfd528, base + PFD_528);
	writel_relaxed(readl_relaxed(base + PFD_480) | 0x80808080, base + PFD_480);
	writel_relaxed(readl_relaxed(base + PLL_VIDEO) & ~PLL_ENABLE, base + PLL_VIDEO);
}

// Clears first and sets second, so a field can be replaced in a single write by passing its mask
// and its new value; a bit in both arguments ends up set. No lock is taken, which leaves the
// caller to make sure that nothing else is changing the register.
static void ccm_update(u32 offset, u32 clear, u32 set)
{
	u32 reg = readl_relaxed(ccm_base + offset);
	writel_relaxed((reg & ~clear) | set, ccm_base + offset);
}

/* The handshake answers in a few cycles; a bound keeps a domain that never answers from
 * stopping the boot. */
static void ccm_wait_handshake(void)
{
	unsigned long timeout = jiffies + msecs_to_jiffies(10);

	// Waits until all of CDHIPR is zero, not just the bit of the clock that was changed. After a
	// timeout the caller is not told and goes on with its sequence.
	while (readl_relaxed(ccm_base + CDHIPR)) {
		if (time_after(jiffies, timeout)) {
			pr_err("i.MX6 clk: CCM handshake timed out (CDHIPR 0x%08x)\n",
			       readl_relaxed(ccm_base + CDHIPR));
			return;
		}
		cpu_relax();
	}
}

/*
 * The LVDS display-interface selectors may only change while their clocks are off, and
 * one of their inputs is the MMDC channel 1 clock: park MMDC channel 1 on PLL3 (without
 * its handshake), switch PLL3 to its bypass source, move both selectors through the PLL3
 * input to their new parent, then undo the rest in reverse order.
 */
static void vav6u_switch_ldb_di_clocks(void)
{
	// This must come before periph2 is moved: with the bit cleared periph2_clk2_sel stands on
	// pll3_usb_otg, so the move below lands on PLL3 and not on pll2_bus. The later steps do not
	// put this bit back.
	ccm_update(CBCMR, CBCMR_PERIPH2_CLK2_SEL, 0);
	// The handshake is masked before the switch that would trigger it and unmasked at the very
	// end, after periph2 has moved back.
	ccm_update(CCDR, 0, CCDR_MMDC_CH1_MASK);
	ccm_update(CBCDR, 0, CBCDR_PERIPH2_CLK_SEL);
	ccm_wait_handshake();
	ccm_update(CCSR, 0, CCSR_PLL3_SW_CLK_SEL);

	// Both fields go to 7 first and then, in one write each time, to 4, the PLL3 input. These are
	// direct register writes that the framework does not see; the two clk_set_parent calls that
	// follow go through it again.
	ccm_update(CS2CDR, 0, CS2CDR_LDB_DI_SEL_MASK);
	ccm_update(CS2CDR, CS2CDR_LDB_DI_SEL_MASK, CS2CDR_LDB_DI_SEL_PLL3);
	clk_set_parent(clk[ldb_di0_sel], clk[pll2_pfd0_352m]);
	clk_set_parent(clk[ldb_di1_sel], clk[pll2_pfd0_352m]);

	// The undo steps clear their bits and do not restore saved values. PLL3 returns to its normal
	// output before periph2 leaves it, and periph2 ends on periph2_pre whatever it was on before.
	ccm_update(CCSR, CCSR_PLL3_SW_CLK_SEL, 0);
	ccm_update(CBCDR, CBCDR_PERIPH2_CLK_SEL, 0);
	ccm_wait_handshake();
	ccm_update(CCDR, CCDR_MMDC_CH1_MASK, 0);
}

// Sets the starting parents and rates through the framework, so all clocks must be registered and
// the raw gate settings done. Within each group the parent is chosen before the rate, because a
// divider is worked out from the parent it has at that moment.
static void vav6u_set_boot_rates(void)
{
	int ret;

	clk_set_parent(clk[enfc_sel], clk[pll2_pfd2_396m]);
	// Puts the 100 MHz SATA reference on the first LVDS clock output as the PCIe bus reference. A
	// failure here is reported, but the set-up goes on.
	if (clk_set_parent(clk[lvds1_sel], clk[sata_ref]))
		pr_err("Failed to set PCIe bus parent clk.\n");
	if (clk_set_parent(clk[pcie_axi_sel], clk[axi]))
		pr_err("Failed to set PCIe parent clk.\n");

	// The 594 MHz PFD is selected first, so that the shader divider can reach the rate below by
	// dividing by 1.
	clk_set_parent(clk[gpu3d_shader_sel], clk[pll2_pfd1_594m]);
	clk_set_rate(clk[gpu3d_shader], 594000000);
	clk_set_parent(clk[gpu3d_core_sel], clk[mmdc_ch0_axi]);
	clk_set_rate(clk[gpu3d_core], 528000000);
	clk_set_parent(clk[gpu2d_core_sel], clk[pll3_usb_otg]);

	for (size_t i = 0; i < ARRAY_SIZE(clks_init_on); i++) {
		struct clk *c = clk[clks_init_on[i]];
		clk_prepare(c);
		// Prepare and enable must balance: when the enable fails, the prepare is taken back so
		// that the counts stay even.
		if (clk_enable(c))
			clk_unprepare(c);
	}
	clk_prepare_enable(clk[usbphy1_gate]);
	clk_prepare_enable(clk[usbphy2_gate]);

	// Done before any display parent is chosen below, since the outputs can select the LVDS clocks
	// whose source is changed here.
	vav6u_switch_ldb_di_clocks();

	// All four display outputs start from the video PLL by way of their own pre-divider, and the
	// ones further down select that divider. They keep clear of the LVDS clocks until a display
	// driver asks for them.
	clk_set_parent(clk[ipu1_di0_pre_sel], clk[pll5_video_div]);
	clk_set_parent(clk[ipu1_di1_pre_sel], clk[pll5_video_div]);
	clk_set_parent(clk[ipu2_di0_pre_sel], clk[pll5_video_div]);
	clk_set_parent(clk[ipu2_di1_pre_sel], clk[pll5_video_div]);
	clk_set_parent(clk[ipu1_di0_sel], clk[ipu1_di0_pre]);
	clk_set_parent(clk[ipu1_di1_sel], clk[ipu1_di1_pre]);
	clk_set_parent(clk[ipu2_di0_sel], clk[ipu2_di0_pre]);
	clk_set_parent(clk[ipu2_di1_sel], clk[ipu2_di1_pre]);

	if (cpu_is_imx6dl()) {
		// The PFD is set before the IPU and the AXI bus are moved to it, so neither ever runs from
		// it at an older rate. From 480 MHz this is FRAC 16: 480 x 18 / 16 = 540.
		clk_set_rate(clk[pll3_pfd1_540m], 540000000);
		clk_set_parent(clk[ipu1_sel], clk[pll3_pfd1_540m]);
		clk_set_parent(clk[axi_sel], clk[pll3_pfd1_540m]);
		clk_set_parent(clk[ipu2_sel], clk[pll2_pfd2_396m]);
		clk_set_rate(clk[ipu2], 200000000);
	} else if (cpu_is_imx6q()) {
		// On the Quad both IPUs run from the memory clock, and the AXI selector is left as it was
		// found.
		clk_set_parent(clk[ipu1_sel], clk[mmdc_ch0_axi]);
		clk_set_parent(clk[ipu2_sel], clk[mmdc_ch0_axi]);
	}

	// The source of cko2 is set first and cko is pointed at it only if that worked, so a failed
	// first step leaves the output selection alone. The first error is the one reported.
	ret = clk_set_parent(clk[cko2_sel], clk[osc]);
	if (!ret)
		ret = clk_set_parent(clk[cko], clk[cko2]);
	if (ret)
		pr_warn("failed to set up CLKO: %d\n", ret);

	// The SSI and ESAI clocks are put on the audio PLL so that the rate chosen at the end serves
	// them all, while SPDIF and ASRC take PLL3 sources and are not affected by it.
	clk_set_parent(clk[ssi1_sel], clk[pll4_audio_div]);
	clk_set_parent(clk[ssi2_sel], clk[pll4_audio_div]);
	clk_set_parent(clk[ssi3_sel], clk[pll4_audio_div]);
	clk_set_parent(clk[esai_sel], clk[pll4_audio_div]);
	clk_set_parent(clk[spdif_sel], clk[pll3_pfd3_454m]);
	clk_set_parent(clk[asrc_sel], clk[pll3_usb_otg]);
	/* A selector neither rounds nor passes the request on: the ASRC root keeps the
	 * dividers the boot loader left. */
	clk_set_rate(clk[asrc_sel], 7500000);
	// The request travels up the divider chain to the PLL, whose range from a 24 MHz input starts
	// at 648 MHz, so it has to run at twice the rate: 1083801600 Hz, which is div 45 and mfn
	// 158400. The result is 44100 x 12288 and so divides down evenly to 44.1 kHz audio rates.
	clk_set_rate(clk[pll4_audio_div], 541900800);
}

// Names for code that asks for clocks by string and not through the device tree. The second
// argument is the connection name and the third the device name; a NULL device matches any caller,
// and the CPU clock is found by its device name alone.
static void vav6u_register_lookups(void)
{
	clk_register_clkdev(clk[gpt_ipg], "ipg", "imx-gpt.0");
	clk_register_clkdev(clk[gpt_ipg_per], "per", "imx-gpt.0");
	clk_register_clkdev(clk[gpt_3m], "gpt_3m", "imx-gpt.0");
	clk_register_clkdev(clk[cko1_sel], "cko1_sel", NULL);
	clk_register_clkdev(clk[ahb], "ahb", NULL);
	clk_register_clkdev(clk[cko1], "cko1", NULL);
	clk_register_clkdev(clk[arm], NULL, "cpu0");
	clk_register_clkdev(clk[pll4_audio_div], "pll4_audio_div", NULL);
	clk_register_clkdev(clk[pll4_sel], "pll4_sel", NULL);
	clk_register_clkdev(clk[lvds2_in], "lvds2_in", NULL);
	clk_register_clkdev(clk[esai], "esai", NULL);
}

// Maps the timer block and hands it over together with its interrupt. It is called on both the
// normal and the failure path of the init function, so it must not rely on any clock having been
// registered.
static void vav6u_timer_start(void)
{
	struct device_node *np = of_find_compatible_node(NULL, NULL, "dez,vav6u-gpt");
	void __iomem *base = of_iomap(np, 0);
	WARN_ON(!base);
	// Without a node the interrupt number is 0. The reference on the node is dropped after this
	// last use.
	int irq = np ? (int)irq_of_parse_and_map(np, 0) : 0;
	of_node_put(np);
	dod_timer_init(base, irq);
}

// The order matters here: fixed inputs, the ANATOP clocks, the CCM clocks, then raw gate settings,
// then the provider and lookups, and last the parents and rates. Each stage relies on the one
// before, and a block that cannot be mapped skips straight to the timer.
void vav6u_clocks_init(struct device_node *ccm_node)
{
	struct device_node *np;
	bool quad_rev_1_0 = cpu_is_imx6q() && imx_get_soc_revision() == IMX_CHIP_REVISION_1_0;

	// A clock of 0 Hz that stands in wherever a parent list has no real input.
	clk[dummy] = imx_clk_fixed("dummy", 0);
	clk[ckil] = imx_obtain_fixed_clock("ckil", 0);
	clk[ckih1] = imx_obtain_fixed_clock("ckih1", 0);
	clk[osc] = imx_obtain_fixed_clock("osc", 0);
	clk[anaclk1] = imx_obtain_fixed_clock("anaclk1", 0);
	clk[anaclk2] = imx_obtain_fixed_clock("anaclk2", 0);

	np = of_find_compatible_node(NULL, NULL, "dez,vav6u-anatop");
	anatop_base = of_iomap(np, 0);
	of_node_put(np);
	WARN_ON(!anatop_base);

	/* Without either register block there is no tree to build: the clocks stay
	 * unregistered (consumers defer) and only the timer is started. */
	if (anatop_base) {
		// The tables have to be changed before the dividers that use them are registered, because
		// registration already works out a rate from them.
		if (quad_rev_1_0)
			vav6u_patch_rev_1_0_post_dividers();
		vav6u_register_anatop_clocks(anatop_base);
	}

	// Stored at file scope, since the handshake and update helpers read it from there.
	ccm_base = of_iomap(ccm_node, 0);
	WARN_ON(!ccm_base);
	imx6_pm_set_ccm_base(ccm_base);
	if (!anatop_base || !ccm_base) {
		pr_err("i.MX6 clk: %s not mapped, clock tree not set up\n", anatop_base ? "CCM" : "ANATOP");
		goto timer;
	}

	vav6u_register_ccm_muxes(ccm_base);
	vav6u_register_ccm_dividers(ccm_base);
	vav6u_register_ccm_gates(ccm_base);

	// Reports each failed registration and goes on, so one bad clock does not take down the tree.
	// The reserved slots hold NULL, which is not an error pointer, and pass silently.
	for (int i = 0; i < clk_max; i++)
		if (IS_ERR(clk[i]))
			pr_err("i.MX6q clk %d: register failed with %ld\n", i, PTR_ERR(clk[i]));

	// The raw writes come while the framework still counts no enables, so they cannot close a gate
	// that it believes is open. The boot settings later reopen what is needed.
	vav6u_set_boot_gates(ccm_base, quad_rev_1_0);
	vav6u_gate_pfds(anatop_base);

	// The provider turns the number in a clock specifier into a slot of this table; numbers from
	// clk_num upwards are refused.
	clk_data.clks = clk;
	clk_data.clk_num = ARRAY_SIZE(clk);
	of_clk_add_provider(ccm_node, of_clk_src_onecell_get, &clk_data);
	vav6u_register_lookups();

	// Has to follow the gating above, because it takes the lasting enables on the memory, ROM and
	// CPU clocks, and the raw writes would otherwise override them.
	vav6u_set_boot_rates();
	imx6_set_lpm(WAIT_CLOCKED);

timer:
	vav6u_timer_start();
}
// Binds the init function to the CCM node's compatible string; the kernel calls it with that node
// when it sets up the device-tree clocks.
CLK_OF_DECLARE(vav6u, "dez,vav6u-ccm", vav6u_clocks_init);
