// Fixed-rate clocks, and their device-tree setup ("fixed-clock").
#include <linux/clk-provider.h>
#include <linux/err.h>
#include <linux/of.h>
#include <linux/slab.h>

namespace {

// Provides clocks whose rate is a stored number, whatever the parent's rate is. With neither a
// round nor a set operation, the core answers rate requests with the present rate. The device-tree
// setup reads the frequency, registers a parentless clock and publishes it as a provider.
unsigned long fixed_rate_recalc(struct clk_hw *hw, unsigned long parent_rate)
{
	return container_of(hw, struct clk_fixed_rate, hw)->fixed_rate;
}

} // namespace

const struct clk_ops clk_fixed_rate_ops = {
	.recalc_rate = fixed_rate_recalc,
};

struct clk *clk_register_fixed_rate(struct device *dev, const char *name, const char *parent_name,
				    unsigned long flags, unsigned long fixed_rate)
{
	struct clk_fixed_rate *fixed = kzalloc(sizeof(*fixed), GFP_KERNEL);
	if (!fixed)
		return ERR_PTR(-ENOMEM);
	// A null parent name gives zero parents, which makes the clock a root instead of an orphan
	// waiting for a parent.
	struct clk_init_data init = {
		.name = name,
		.ops = &clk_fixed_rate_ops,
		.parent_names = parent_name ? &parent_name : NULL,
		.num_parents = (u8)(parent_name ? 1 : 0),
		.flags = flags | CLK_IS_BASIC,
	};
	fixed->fixed_rate = fixed_rate;
	fixed->hw.init = &init;
	struct clk *clk = clk_register(dev, &fixed->hw);
	if (IS_ERR(clk))
		kfree(fixed);
	return clk;
}

void of_fixed_clk_setup(struct device_node *np)
{
	const char *name = np->name;
	u32 rate;

	// The frequency is required; without it the node gets no clock.
	if (of_property_read_u32(np, "clock-frequency", &rate))
		return;
	of_property_read_string(np, "clock-output-names", &name);
	struct clk *clk = clk_register_fixed_rate(NULL, name, NULL, CLK_IS_ROOT, rate);
	// Only a registered clock is published, so a duplicate name, for example, leaves the node
	// without a provider.
	if (!IS_ERR(clk))
		of_clk_add_provider(np, of_clk_src_simple_get, clk);
}
