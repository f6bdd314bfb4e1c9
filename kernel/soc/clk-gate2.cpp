// Two-bit CCM clock gates (CCGRn fields): 11 runs the clock in run and wait modes, 00 stops
// it. Fields two clocks share count the enables of both.
#include "clk.h"

#include <linux/bug.h>
#include <linux/err.h>
#include <linux/io.h>
#include <linux/slab.h>

// Switches a two-bit gate field for the clock framework, by a read-modify-write of both bits under
// the caller's spinlock when one is given. Clocks that share a field point at one counter, so the
// first enable and the last disable are the ones that touch the register. The counter changes
// inside the same lock, so sharers must be registered with the same one.
struct clk_gate2 {
	struct clk_hw hw;
	void __iomem *reg;
	u8 bit_idx;
	u8 flags;
	spinlock_t *lock;
	unsigned int *share_count;
};

#define to_clk_gate2(_hw) container_of(_hw, struct clk_gate2, hw)

static int clk_gate2_enable(struct clk_hw *hw)
{
	struct clk_gate2 *gate = to_clk_gate2(hw);
	unsigned long flags = 0;

	if (gate->lock)
		spin_lock_irqsave(gate->lock, flags);
	// With a shared counter just the step from 0 to 1 writes: enabling ssi1 and then ssi1_ipg sets
	// the field once and leaves the count at 2.
	if (!gate->share_count || (*gate->share_count)++ == 0) {
		u32 reg = readl(gate->reg);
		reg |= 3u << gate->bit_idx;
		writel(reg, gate->reg);
	}
	if (gate->lock)
		spin_unlock_irqrestore(gate->lock, flags);
	return 0;
}

static void clk_gate2_disable(struct clk_hw *hw)
{
	struct clk_gate2 *gate = to_clk_gate2(hw);
	unsigned long flags = 0;

	if (gate->lock)
		spin_lock_irqsave(gate->lock, flags);
	if (gate->share_count) {
		// A disable at count 0 warns and changes nothing: decrementing would wrap the unsigned
		// counter, and the next enable would then skip its write.
		if (WARN_ON(*gate->share_count == 0) || --(*gate->share_count) > 0)
			goto out;
	}
	{
		u32 reg = readl(gate->reg);
		reg &= ~(3u << gate->bit_idx);
		writel(reg, gate->reg);
	}
out:
	if (gate->lock)
		spin_unlock_irqrestore(gate->lock, flags);
}

static int clk_gate2_is_enabled(struct clk_hw *hw)
{
	struct clk_gate2 *gate = to_clk_gate2(hw);

	// Tests the low bit alone, so a field of 01 reads as on just like 11, and a shared field reads
	// as on for both of its clocks.
	return (readl(gate->reg) >> gate->bit_idx) & 1;
}

static const struct clk_ops clk_gate2_ops = {
	.enable = clk_gate2_enable,
	.disable = clk_gate2_disable,
	.is_enabled = clk_gate2_is_enabled,
};

struct clk *clk_register_gate2_shared(struct device *dev, const char *name, const char *parent_name,
				      unsigned long flags, void __iomem *reg, u8 bit_idx, u8 clk_gate2_flags,
				      spinlock_t *lock, unsigned int *share_count)
{
	struct clk_gate2 *gate = kzalloc(sizeof(*gate), GFP_KERNEL);

	if (!gate)
		return ERR_PTR(-ENOMEM);
	gate->reg = reg;
	gate->bit_idx = bit_idx;
	gate->flags = clk_gate2_flags;
	gate->lock = lock;
	gate->share_count = share_count;

	struct clk_init_data init = {
		.name = name,
		.ops = &clk_gate2_ops,
		.parent_names = parent_name ? &parent_name : NULL,
		.num_parents = (u8)(parent_name ? 1 : 0),
		.flags = flags,
	};
	gate->hw.init = &init;

	struct clk *clk = clk_register(dev, &gate->hw);
	if (IS_ERR(clk))
		kfree(gate);
	return clk;
}

struct clk *clk_register_gate2(struct device *dev, const char *name, const char *parent_name,
			       unsigned long flags, void __iomem *reg, u8 bit_idx, u8 clk_gate2_flags,
			       spinlock_t *lock)
{
	return clk_register_gate2_shared(dev, name, parent_name, flags, reg, bit_idx, clk_gate2_flags, lock, NULL);
}
