// CCM dividers whose register needs a fix-up of the value before each write (CSCMR1).
#include "clk.h"

#include <linux/err.h>
#include <linux/io.h>
#include <linux/slab.h>

// A divider clock that lets a callback correct the whole register value before it is written.
// Reading and rounding a rate go to the standard divider ops kept in ops, while setting one is
// done here, because the callback must run between merging the new field and the write. The
// constructor refuses a null callback, so set_rate calls it unchecked.
struct clk_fixup_div {
	struct clk_divider divider;
	const struct clk_ops *ops;
	void (*fixup)(u32 *val);
};

static struct clk_fixup_div *to_clk_fixup_div(struct clk_hw *hw)
{
	struct clk_divider *divider = container_of(hw, struct clk_divider, hw);
	return container_of(divider, struct clk_fixup_div, divider);
}

static unsigned long clk_fixup_div_recalc_rate(struct clk_hw *hw, unsigned long parent_rate)
{
	return to_clk_fixup_div(hw)->ops->recalc_rate(hw, parent_rate);
}

static long clk_fixup_div_round_rate(struct clk_hw *hw, unsigned long rate, unsigned long *prate)
{
	return to_clk_fixup_div(hw)->ops->round_rate(hw, rate, prate);
}

/* A rate above the parent's divides by 1 (the field would otherwise wrap to the largest
 * divisor). */
static int clk_fixup_div_set_rate(struct clk_hw *hw, unsigned long rate, unsigned long parent_rate)
{
	struct clk_fixup_div *fixup_div = to_clk_fixup_div(hw);
	struct clk_divider *div = &fixup_div->divider;
	// Both the largest field value and the unshifted mask: 7 for a width of 3.
	u32 max = (1u << div->width) - 1;
	unsigned long flags;

	if (!rate)
		return -EINVAL;
	// The field holds the divisor minus one: 396 MHz to 132 MHz gives 3, stored as 2. At width 3,
	// a request for 24 MHz gives 15 and is capped at 7, a division by 8, as more would spill into
	// neighbouring bits.
	unsigned long divider = parent_rate / rate;
	u32 value = divider ? (u32)(divider - 1) : 0;
	if (value > max)
		value = max;

	// Held from read to write, so that a change to another field of the register is not lost.
	spin_lock_irqsave(div->lock, flags);
	u32 val = readl(div->reg);
	val &= ~(max << div->shift);
	val |= value << div->shift;
	// Gets the full register with the new divisor merged in, and edits it in place.
	fixup_div->fixup(&val);
	writel(val, div->reg);
	spin_unlock_irqrestore(div->lock, flags);
	return 0;
}

static const struct clk_ops clk_fixup_div_ops = {
	.recalc_rate = clk_fixup_div_recalc_rate,
	.round_rate = clk_fixup_div_round_rate,
	.set_rate = clk_fixup_div_set_rate,
};

struct clk *imx_clk_fixup_divider(const char *name, const char *parent, void __iomem *reg, u8 shift, u8 width,
				  void (*fixup)(u32 *val))
{
	if (!fixup)
		return ERR_PTR(-EINVAL);
	struct clk_fixup_div *fixup_div = kzalloc(sizeof(*fixup_div), GFP_KERNEL);
	if (!fixup_div)
		return ERR_PTR(-ENOMEM);

	// The parent is optional: a null name registers a clock with no parents.
	struct clk_init_data init = {
		.name = name,
		.ops = &clk_fixup_div_ops,
		.parent_names = parent ? &parent : NULL,
		.num_parents = (u8)(parent ? 1 : 0),
		.flags = CLK_SET_RATE_PARENT,
	};
	fixup_div->divider.reg = reg;
	fixup_div->divider.shift = shift;
	fixup_div->divider.width = width;
	fixup_div->divider.lock = &imx_ccm_lock;
	fixup_div->divider.hw.init = &init;
	fixup_div->ops = &clk_divider_ops;
	fixup_div->fixup = fixup;

	struct clk *clk = clk_register(NULL, &fixup_div->divider.hw);
	if (IS_ERR(clk))
		kfree(fixup_div);
	return clk;
}
