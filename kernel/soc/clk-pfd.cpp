// Phase-fractional dividers of the 480 MHz and 528 MHz PLLs: four per register, one byte
// each (FRAC in bits 5:0, CLKGATE in bit 7), rate = parent x 18 / FRAC. The register has
// write-1-to-set and write-1-to-clear aliases, so a PFD never disturbs its neighbours.
#include "clk.h"

#include <linux/err.h>
#include <linux/io.h>
#include <linux/kernel.h>
#include <linux/printk.h>
#include <linux/slab.h>

#define SET 0x4
#define CLR 0x8
#define OTG 0xc

#define PFD_FRAC_MIN 12
#define PFD_FRAC_MAX 35
#define BYPASS_RATE 24000000UL

struct clk_pfd {
	struct clk_hw hw;
	void __iomem *reg;
	u8 idx;
};

#define to_clk_pfd(_hw) container_of(_hw, struct clk_pfd, hw)

static u32 pfd_gate_bit(const struct clk_pfd *pfd)
{
	return 1u << ((pfd->idx + 1) * 8 - 1);
}

static int clk_pfd_enable(struct clk_hw *hw)
{
	struct clk_pfd *pfd = to_clk_pfd(hw);

	writel_relaxed(pfd_gate_bit(pfd), pfd->reg + CLR);
	return 0;
}

static void clk_pfd_disable(struct clk_hw *hw)
{
	struct clk_pfd *pfd = to_clk_pfd(hw);

	writel_relaxed(pfd_gate_bit(pfd), pfd->reg + SET);
}

static int clk_pfd_is_enabled(struct clk_hw *hw)
{
	struct clk_pfd *pfd = to_clk_pfd(hw);

	return !(readl_relaxed(pfd->reg) & pfd_gate_bit(pfd));
}

/* A FRAC outside 12..35 can only come from firmware: the rate is what the divider makes of
 * it, and FRAC 0 (no divider) reports 0 Hz. */
static unsigned long clk_pfd_recalc_rate(struct clk_hw *hw, unsigned long parent_rate)
{
	struct clk_pfd *pfd = to_clk_pfd(hw);

	if (parent_rate == BYPASS_RATE)
		return BYPASS_RATE;
	u32 frac = (readl_relaxed(pfd->reg) >> (pfd->idx * 8)) & 0x3f;
	if (!frac)
		return 0;
	return (unsigned long)((u64)parent_rate * 18 / frac);
}

static u32 clk_pfd_frac(unsigned long rate, unsigned long parent_rate)
{
	u64 tmp = ((u64)parent_rate * 18 + rate / 2) / rate;
	return (u32)clamp(tmp, (u64)PFD_FRAC_MIN, (u64)PFD_FRAC_MAX);
}

static long clk_pfd_round_rate(struct clk_hw *hw, unsigned long rate, unsigned long *prate)
{
	if (*prate == BYPASS_RATE)
		return BYPASS_RATE;
	if (!rate)
		return -EINVAL;
	u32 frac = clk_pfd_frac(rate, *prate);
	return (long)((u64)*prate * 18 / frac);
}

static int clk_pfd_set_rate(struct clk_hw *hw, unsigned long rate, unsigned long parent_rate)
{
	struct clk_pfd *pfd = to_clk_pfd(hw);

	if (parent_rate == BYPASS_RATE)
		return 0;
	if (!rate)
		return -EINVAL;
	u32 frac = clk_pfd_frac(rate, parent_rate);
	writel_relaxed(0x3fu << (pfd->idx * 8), pfd->reg + CLR);
	writel_relaxed(frac << (pfd->idx * 8), pfd->reg + SET);
	return 0;
}

static const struct clk_ops clk_pfd_ops = {
	.enable = clk_pfd_enable,
	.disable = clk_pfd_disable,
	.is_enabled = clk_pfd_is_enabled,
	.recalc_rate = clk_pfd_recalc_rate,
	.round_rate = clk_pfd_round_rate,
	.set_rate = clk_pfd_set_rate,
};

struct clk *imx_clk_pfd(const char *name, const char *parent_name, void __iomem *reg, u8 idx)
{
	struct clk_pfd *pfd = kzalloc(sizeof(*pfd), GFP_KERNEL);

	if (!pfd)
		return ERR_PTR(-ENOMEM);
	pfd->reg = reg;
	pfd->idx = idx;

	struct clk_init_data init = {
		.name = name,
		.ops = &clk_pfd_ops,
		.parent_names = &parent_name,
		.num_parents = 1,
		.flags = 0,
	};
	pfd->hw.init = &init;

	struct clk *clk = clk_register(NULL, &pfd->hw);
	if (IS_ERR(clk))
		kfree(pfd);
	return clk;
}
