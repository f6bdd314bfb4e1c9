// The ANATOP PLLs: generic/USB (x20 or x22), system (x div/2), audio/video (integer plus
// fraction), Ethernet (fixed 500 MHz) and media bus. A PLL asked for 24 MHz runs in bypass,
// powered down.
#include "clk.h"

#include <linux/delay.h>
#include <linux/err.h>
#include <linux/io.h>
#include <linux/jiffies.h>
#include <linux/kernel.h>
#include <linux/printk.h>
#include <linux/slab.h>

// Drives a PLL through one control register, with a numerator and a denominator register beside it
// for the fractional kind. Enable and disable are common to all kinds; a per-kind ops table
// supplies the rate arithmetic, and the registration call picks it. The field rate_req ties the
// two halves together: set_rate records the last request, and enable and disable consult it to
// decide whether the PLL itself has to be powered or the 24 MHz bypass is what was asked for.
#define PLL_NUM_OFFSET 0x10
#define PLL_DENOM_OFFSET 0x20

#define BM_PLL_POWER BIT(12)
#define BM_PLL_ENABLE BIT(13)
#define BM_PLL_BYPASS BIT(16)
#define BM_PLL_LOCK BIT(31)

#define BYPASS_RATE 24000000UL

struct clk_pllv3 {
	struct clk_hw hw;
	void __iomem *base;
	// Sense of BM_PLL_POWER: true when setting the bit powers the PLL up, false when setting it
	// powers the PLL down.
	bool powerup_set;
	bool always_on;
	u32 div_mask;
	// Last rate accepted by set_rate, 0 until then. Zero counts as a normal request, so enabling a
	// PLL whose rate was never set here takes it out of bypass with the divider already in the
	// register.
	u32 rate_req;
};

#define to_clk_pllv3(_hw) container_of(_hw, struct clk_pllv3, hw)

static bool clk_pllv3_powered_down(struct clk_pllv3 *pll)
{
	u32 power = readl_relaxed(pll->base) & BM_PLL_POWER;
	return pll->powerup_set ? !power : !!power;
}

/* The wait spins (the enable path runs with interrupts off); the board's busy-wait lets
 * the tick move, so the 10 ms bound holds there too. */
static int clk_pllv3_wait_lock(struct clk_pllv3 *pll)
{
	unsigned long timeout = jiffies + msecs_to_jiffies(10);

	// A powered-down PLL cannot lock, so a rate change on it succeeds at once; the wait comes
	// later, when enable has powered it up.
	if (clk_pllv3_powered_down(pll))
		return 0;
	while (!(readl_relaxed(pll->base) & BM_PLL_LOCK)) {
		if (time_after(jiffies, timeout))
			break;
		cpu_relax();
	}
	// The lock bit is read once more after the loop, so a lock that arrives just as the time runs
	// out still counts.
	return readl_relaxed(pll->base) & BM_PLL_LOCK ? 0 : -ETIMEDOUT;
}

static void clk_pllv3_power_down_bypass(struct clk_pllv3 *pll)
{
	u32 val = readl_relaxed(pll->base);

	if (pll->powerup_set) {
		val &= ~BM_PLL_POWER;
		val |= BM_PLL_BYPASS;
	} else {
		val |= BM_PLL_BYPASS | BM_PLL_POWER;
	}
	writel_relaxed(val, pll->base);
}

static int clk_pllv3_enable(struct clk_hw *hw)
{
	struct clk_pllv3 *pll = to_clk_pllv3(hw);
	u32 val;

	// After a 24 MHz request the PLL stays bypassed and unpowered, and enabling it just sets the
	// output bit below.
	if (pll->rate_req != BYPASS_RATE) {
		val = readl_relaxed(pll->base);
		val &= ~BM_PLL_BYPASS;
		if (pll->powerup_set)
			val |= BM_PLL_POWER;
		else
			val &= ~BM_PLL_POWER;
		writel_relaxed(val, pll->base);
		clk_pllv3_wait_lock(pll);
	}
	val = readl_relaxed(pll->base);
	val |= BM_PLL_ENABLE;
	writel_relaxed(val, pll->base);
	return 0;
}

static void clk_pllv3_disable(struct clk_hw *hw)
{
	struct clk_pllv3 *pll = to_clk_pllv3(hw);
	u32 val = readl_relaxed(pll->base);

	// The output goes off before the PLL is bypassed and powered down. With always_on the enable
	// bit stays set, so the output goes on with the bypass input.
	if (!pll->always_on)
		val &= ~BM_PLL_ENABLE;
	writel_relaxed(val, pll->base);
	if (pll->rate_req != BYPASS_RATE)
		clk_pllv3_power_down_bypass(pll);
}

static bool clk_pllv3_in_bypass(struct clk_pllv3 *pll)
{
	// Both conditions matter: disable sets the bypass bit too, and a PLL that is merely switched
	// off has to go on reporting its programmed rate.
	return pll->rate_req == BYPASS_RATE && (readl_relaxed(pll->base) & BM_PLL_BYPASS);
}

static unsigned long clk_pllv3_recalc_rate(struct clk_hw *hw, unsigned long parent_rate)
{
	struct clk_pllv3 *pll = to_clk_pllv3(hw);

	if (clk_pllv3_in_bypass(pll))
		return BYPASS_RATE;
	u32 div = readl_relaxed(pll->base) & pll->div_mask;
	return div == 1 ? parent_rate * 22 : parent_rate * 20;
}

static long clk_pllv3_round_rate(struct clk_hw *hw, unsigned long rate, unsigned long *prate)
{
	unsigned long parent_rate = *prate;

	if (rate == BYPASS_RATE)
		return BYPASS_RATE;
	// Two rates exist, so a request below 22 times the parent becomes 20 times it. From 24 MHz,
	// 527 MHz and 100 MHz both give 480 MHz, and 528 MHz or more gives 528 MHz.
	return rate >= parent_rate * 22 ? parent_rate * 22 : parent_rate * 20;
}

static int clk_pllv3_set_rate(struct clk_hw *hw, unsigned long rate, unsigned long parent_rate)
{
	struct clk_pllv3 *pll = to_clk_pllv3(hw);
	u32 val, div;

	if (rate == BYPASS_RATE) {
		clk_pllv3_power_down_bypass(pll);
		pll->rate_req = rate;
		return 0;
	}
	// Takes the two exact products and nothing between them, so a rate must have been through
	// round_rate first.
	if (rate == parent_rate * 22)
		div = 1;
	else if (rate == parent_rate * 20)
		div = 0;
	else
		return -EINVAL;

	val = readl_relaxed(pll->base);
	val &= ~pll->div_mask;
	val |= div;
	writel_relaxed(val, pll->base);
	pll->rate_req = rate;
	return clk_pllv3_wait_lock(pll);
}

static const struct clk_ops clk_pllv3_ops = {
	.enable = clk_pllv3_enable,
	.disable = clk_pllv3_disable,
	.recalc_rate = clk_pllv3_recalc_rate,
	.round_rate = clk_pllv3_round_rate,
	.set_rate = clk_pllv3_set_rate,
};

static unsigned long clk_pllv3_sys_recalc_rate(struct clk_hw *hw, unsigned long parent_rate)
{
	struct clk_pllv3 *pll = to_clk_pllv3(hw);

	if (clk_pllv3_in_bypass(pll))
		return BYPASS_RATE;
	u32 div = readl_relaxed(pll->base) & pll->div_mask;
	return parent_rate * div / 2;
}

static long clk_pllv3_sys_round_rate(struct clk_hw *hw, unsigned long rate, unsigned long *prate)
{
	unsigned long parent_rate = *prate;
	unsigned long min_rate = parent_rate * 54 / 2;
	unsigned long max_rate = parent_rate * 108 / 2;

	if (rate == BYPASS_RATE)
		return BYPASS_RATE;
	if (!parent_rate)
		return -EINVAL;
	// The limits are 27 and 54 times the parent, 648 to 1296 MHz from 24 MHz. Inside them the rate
	// is truncated to half-parent steps: 1000 MHz gives div 83 and so 996 MHz.
	rate = clamp(rate, min_rate, max_rate);
	u32 div = rate * 2 / parent_rate;
	return parent_rate * div / 2;
}

static int clk_pllv3_sys_set_rate(struct clk_hw *hw, unsigned long rate, unsigned long parent_rate)
{
	struct clk_pllv3 *pll = to_clk_pllv3(hw);
	unsigned long min_rate = parent_rate * 54 / 2;
	unsigned long max_rate = parent_rate * 108 / 2;
	u32 val, div;

	if (rate == BYPASS_RATE) {
		clk_pllv3_power_down_bypass(pll);
		pll->rate_req = rate;
		return 0;
	}
	if (!parent_rate || rate < min_rate || rate > max_rate)
		return -EINVAL;

	div = rate * 2 / parent_rate;
	val = readl_relaxed(pll->base);
	val &= ~pll->div_mask;
	val |= div;
	writel_relaxed(val, pll->base);
	pll->rate_req = rate;
	return clk_pllv3_wait_lock(pll);
}

static const struct clk_ops clk_pllv3_sys_ops = {
	.enable = clk_pllv3_enable,
	.disable = clk_pllv3_disable,
	.recalc_rate = clk_pllv3_sys_recalc_rate,
	.round_rate = clk_pllv3_sys_round_rate,
	.set_rate = clk_pllv3_sys_set_rate,
};

/* A zero denominator (left by firmware, or a register that reads back wrong) has no rate:
 * it reports 0 Hz instead of dividing by it. */
static unsigned long clk_pllv3_av_recalc_rate(struct clk_hw *hw, unsigned long parent_rate)
{
	struct clk_pllv3 *pll = to_clk_pllv3(hw);

	if (clk_pllv3_in_bypass(pll))
		return BYPASS_RATE;
	u32 mfn = readl_relaxed(pll->base + PLL_NUM_OFFSET);
	u32 mfd = readl_relaxed(pll->base + PLL_DENOM_OFFSET);
	u32 div = readl_relaxed(pll->base) & pll->div_mask;
	if (!mfd) {
		static bool warned;
		if (!warned)
			pr_warn("%s: fraction denominator is 0\n", __clk_get_name(hw->clk));
		warned = true;
		return 0;
	}
	// The step parent_rate / mfd is truncated before the multiplication, as in round_rate, so both
	// give the same figure when the denominator is 1000000.
	return (unsigned long)((u64)parent_rate * div + (u64)mfn * (parent_rate / mfd));
}

static long clk_pllv3_av_round_rate(struct clk_hw *hw, unsigned long rate, unsigned long *prate)
{
	unsigned long parent_rate = *prate;
	unsigned long min_rate = parent_rate * 27;
	unsigned long max_rate = parent_rate * 54;

	if (rate == BYPASS_RATE)
		return BYPASS_RATE;
	if (!parent_rate)
		return -EINVAL;
	rate = clamp(rate, min_rate, max_rate);
	// Whole multiples go to div and the remainder to mfn, in millionths of the parent. 650 MHz
	// from 24 MHz gives div 27 and mfn 83333, which comes back as 649999992 Hz.
	u32 div = rate / parent_rate;
	u64 temp64 = (u64)(rate - div * parent_rate) * 1000000 / parent_rate;
	u32 mfn = (u32)temp64;
	return parent_rate * div + mfn * (parent_rate / 1000000);
}

static int clk_pllv3_av_set_rate(struct clk_hw *hw, unsigned long rate, unsigned long parent_rate)
{
	struct clk_pllv3 *pll = to_clk_pllv3(hw);
	unsigned long min_rate = parent_rate * 27;
	unsigned long max_rate = parent_rate * 54;
	u32 val, div, mfn;

	if (rate == BYPASS_RATE) {
		clk_pllv3_power_down_bypass(pll);
		pll->rate_req = rate;
		return 0;
	}
	if (!parent_rate || rate < min_rate || rate > max_rate)
		return -EINVAL;

	val = readl_relaxed(pll->base);
	val &= ~BM_PLL_BYPASS;
	writel_relaxed(val, pll->base);

	div = rate / parent_rate;
	mfn = (u32)((u64)(rate - div * parent_rate) * 1000000 / parent_rate);
	val = readl_relaxed(pll->base);
	val &= ~pll->div_mask;
	val |= div;
	writel_relaxed(val, pll->base);
	writel_relaxed(mfn, pll->base + PLL_NUM_OFFSET);
	writel_relaxed(1000000, pll->base + PLL_DENOM_OFFSET);
	pll->rate_req = rate;
	return clk_pllv3_wait_lock(pll);
}

static const struct clk_ops clk_pllv3_av_ops = {
	.enable = clk_pllv3_enable,
	.disable = clk_pllv3_disable,
	.recalc_rate = clk_pllv3_av_recalc_rate,
	.round_rate = clk_pllv3_av_round_rate,
	.set_rate = clk_pllv3_av_set_rate,
};

static unsigned long clk_pllv3_enet_recalc_rate(struct clk_hw *hw, unsigned long parent_rate)
{
	if (clk_pllv3_in_bypass(to_clk_pllv3(hw)))
		return BYPASS_RATE;
	return 500000000;
}

static const struct clk_ops clk_pllv3_enet_ops = {
	.enable = clk_pllv3_enable,
	.disable = clk_pllv3_disable,
	.recalc_rate = clk_pllv3_enet_recalc_rate,
};

// Without a recalc_rate the framework reports the parent's rate for this kind.
static const struct clk_ops clk_pllv3_mlb_ops = {
	.enable = clk_pllv3_enable,
	.disable = clk_pllv3_disable,
};

struct clk *imx_clk_pllv3(enum imx_pllv3_type type, const char *name, const char *parent_name,
			  void __iomem *base, u32 div_mask, bool always_on)
{
	struct clk_pllv3 *pll = kzalloc(sizeof(*pll), GFP_KERNEL);
	const struct clk_ops *ops;

	if (!pll)
		return ERR_PTR(-ENOMEM);

	switch (type) {
	case IMX_PLLV3_SYS:
		ops = &clk_pllv3_sys_ops;
		break;
	case IMX_PLLV3_USB:
		ops = &clk_pllv3_ops;
		// The USB PLLs share the x20/x22 arithmetic of the default case but have the opposite
		// sense of the power bit.
		pll->powerup_set = true;
		break;
	case IMX_PLLV3_AV:
		ops = &clk_pllv3_av_ops;
		break;
	case IMX_PLLV3_ENET:
		ops = &clk_pllv3_enet_ops;
		break;
	case IMX_PLLV3_MLB:
		ops = &clk_pllv3_mlb_ops;
		break;
	default:
		ops = &clk_pllv3_ops;
		break;
	}
	pll->base = base;
	pll->div_mask = div_mask;
	pll->always_on = always_on;

	struct clk_init_data init = {
		.name = name,
		.ops = ops,
		.parent_names = &parent_name,
		.num_parents = 1,
		.flags = 0,
	};
	pll->hw.init = &init;

	struct clk *clk = clk_register(NULL, &pll->hw);
	if (IS_ERR(clk))
		kfree(pll);
	return clk;
}
