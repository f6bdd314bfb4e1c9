// One-bit gates in a register shared with other fields (read-modify-write under the lock).
#include <linux/clk-provider.h>
#include <linux/err.h>
#include <linux/io.h>
#include <linux/slab.h>

namespace {

// Switches clocks on and off through a single register bit. Enable and disable share one
// read-modify-write helper, while the state query reads the bit back; both apply the same
// inversion flag, so they agree on what the bit means.
struct clk_gate *to_gate(struct clk_hw *hw) { return container_of(hw, struct clk_gate, hw); }

void gate_endisable(struct clk_hw *hw, bool enable)
{
	struct clk_gate *gate = to_gate(hw);
	// The flag inverts the bit: without it, enabling sets the bit; with it, enabling clears the
	// bit and disabling sets it.
	bool set = enable ^ !!(gate->flags & CLK_GATE_SET_TO_DISABLE);
	unsigned long flags = 0;

	// The lock may be null; pass one when the register has other users, or their updates can be
	// lost. The core calls this with its enable spinlock held and interrupts off, so nothing here
	// may sleep.
	if (gate->lock)
		spin_lock_irqsave(gate->lock, flags);
	u32 reg = readl(gate->reg);
	if (set)
		reg |= BIT(gate->bit_idx);
	else
		reg &= ~BIT(gate->bit_idx);
	writel(reg, gate->reg);
	if (gate->lock)
		spin_unlock_irqrestore(gate->lock, flags);
}

int gate_enable(struct clk_hw *hw)
{
	gate_endisable(hw, true);
	return 0;
}

void gate_disable(struct clk_hw *hw) { gate_endisable(hw, false); }

int gate_is_enabled(struct clk_hw *hw)
{
	struct clk_gate *gate = to_gate(hw);
	// The bool reduces the masked bit to 0 or 1 before the XOR; as an integer, bit 5 would give 32
	// ^ 1 = 33.
	bool set = readl(gate->reg) & BIT(gate->bit_idx);
	return set ^ !!(gate->flags & CLK_GATE_SET_TO_DISABLE);
}

} // namespace

const struct clk_ops clk_gate_ops = {
	.enable = gate_enable,
	.disable = gate_disable,
	.is_enabled = gate_is_enabled,
};

struct clk *clk_register_gate(struct device *dev, const char *name, const char *parent_name,
			      unsigned long flags, void __iomem *reg, u8 bit_idx, u8 clk_gate_flags,
			      spinlock_t *lock)
{
	struct clk_gate *gate = kzalloc(sizeof(*gate), GFP_KERNEL);
	if (!gate)
		return ERR_PTR(-ENOMEM);
	struct clk_init_data init = {
		.name = name,
		.ops = &clk_gate_ops,
		.parent_names = parent_name ? &parent_name : NULL,
		.num_parents = (u8)(parent_name ? 1 : 0),
		.flags = flags | CLK_IS_BASIC,
	};
	gate->reg = reg;
	gate->bit_idx = bit_idx;
	gate->flags = clk_gate_flags;
	gate->lock = lock;
	gate->hw.init = &init;
	struct clk *clk = clk_register(dev, &gate->hw);
	if (IS_ERR(clk))
		kfree(gate);
	return clk;
}
