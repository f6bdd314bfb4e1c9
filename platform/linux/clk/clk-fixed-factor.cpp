// Fixed-factor clocks: parent x mult / div. With CLK_SET_RATE_PARENT a rate request asks the
// parent for rate x div / mult.
#include <linux/clk-provider.h>
#include <linux/err.h>
#include <linux/of.h>
#include <linux/slab.h>

namespace {

// Derives a clock's rate from its parent by a constant ratio, with no hardware register behind it.
// Recalculation scales the parent's rate, and rounding either scales the present parent rate or
// first asks the parent for a fitting one. The device-tree setup reads the ratio, registers the
// clock and publishes it as a provider.
struct clk_fixed_factor *to_ff(struct clk_hw *hw) { return container_of(hw, struct clk_fixed_factor, hw); }

unsigned long ff_recalc(struct clk_hw *hw, unsigned long parent_rate)
{
	struct clk_fixed_factor *ff = to_ff(hw);
	// The product is formed in 64 bits because it can exceed a 32-bit long before the division:
	// 2400000000 x 2 / 3 is 1600000000.
	return (unsigned long)((u64)parent_rate * ff->mult / ff->div);
}

long ff_round(struct clk_hw *hw, unsigned long rate, unsigned long *prate)
{
	struct clk_fixed_factor *ff = to_ff(hw);
	if (__clk_get_flags(hw->clk) & CLK_SET_RATE_PARENT) {
		// With mult 2 and div 3, a request for 200 asks the parent for 300; if the parent offers
		// 290, the result is 290 x 2 / 3 = 193, truncated.
		u64 want = (u64)rate * ff->div / ff->mult;
		if (want > ULONG_MAX)
			want = ULONG_MAX;
		long got = __clk_round_rate(__clk_get_parent(hw->clk), (unsigned long)want);
		if (got < 0)
			return got;
		*prate = (unsigned long)got;
	}
	return (long)((u64)*prate * ff->mult / ff->div);
}

// There is nothing to program: the core has already set the parent by the time it calls this, and
// then recalculates the rate.
int ff_set_rate(struct clk_hw *hw, unsigned long rate, unsigned long parent_rate) { return 0; }

} // namespace

const struct clk_ops clk_fixed_factor_ops = {
	.recalc_rate = ff_recalc,
	.round_rate = ff_round,
	.set_rate = ff_set_rate,
};

struct clk *clk_register_fixed_factor(struct device *dev, const char *name, const char *parent_name,
				      unsigned long flags, unsigned int mult, unsigned int div)
{
	// Both are divisors somewhere above: div in the recalculation, mult when a request is turned
	// into a parent rate.
	if (!mult || !div)
		return ERR_PTR(-EINVAL);
	struct clk_fixed_factor *ff = kzalloc(sizeof(*ff), GFP_KERNEL);
	if (!ff)
		return ERR_PTR(-ENOMEM);
	struct clk_init_data init = {
		.name = name,
		.ops = &clk_fixed_factor_ops,
		.parent_names = &parent_name,
		.num_parents = 1,
		.flags = flags | CLK_IS_BASIC,
	};
	ff->mult = mult;
	ff->div = div;
	ff->hw.init = &init;
	struct clk *clk = clk_register(dev, &ff->hw);
	if (IS_ERR(clk))
		kfree(ff);
	return clk;
}

void of_fixed_factor_clk_setup(struct device_node *np)
{
	const char *name = np->name;
	u32 div, mult;

	// Both properties are required; without either one no clock is registered.
	if (of_property_read_u32(np, "clock-div", &div) || of_property_read_u32(np, "clock-mult", &mult))
		return;
	// The result is ignored on purpose: when the property is absent, name keeps the node's name.
	of_property_read_string(np, "clock-output-names", &name);
	const char *parent = of_clk_get_parent_name(np, 0);
	struct clk *clk = clk_register_fixed_factor(NULL, name, parent, 0, mult, div);
	if (!IS_ERR(clk))
		of_clk_add_provider(np, of_clk_src_simple_get, clk);
}
