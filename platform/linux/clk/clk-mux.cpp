// Multiplexers: a register field selects one of the parents.
#include <linux/clk-provider.h>
#include <linux/err.h>
#include <linux/io.h>
#include <linux/slab.h>

#include <strings.h>

namespace {

// Maps between a parent's index in the clock's parent list and the value of a register field. The
// core calls the get operation to learn what the hardware has selected and the set operation to
// change it; both use the same encoding, where a table takes precedence over the bit and one-based
// flags. The registration functions store the field layout and hand the clock to the core.
struct clk_mux *to_mux(struct clk_hw *hw) { return container_of(hw, struct clk_mux, hw); }

// Returns the number of parents when the field matches none of them, an index the core treats as
// invalid.
u8 mux_get_parent(struct clk_hw *hw)
{
	struct clk_mux *mux = to_mux(hw);
	u8 n = __clk_get_num_parents(hw->clk);
	u32 val = (readl(mux->reg) >> mux->shift) & mux->mask;

	if (mux->table) {
		// The table is indexed by parent and has no end marker, so it needs at least as many
		// entries as there are parents.
		for (u8 i = 0; i < n; i++)
			if (mux->table[i] == val)
				return i;
		return n; // no parent: the framework reports it
	}
	// One bit per parent: 4 is bit 2 and so index 2. One-based: 3 is index 2. A field of 0 selects
	// nothing in either form.
	if (mux->flags & CLK_MUX_INDEX_BIT)
		val = val ? ffs(val) - 1 : n;
	else if (mux->flags & CLK_MUX_INDEX_ONE)
		val = val ? val - 1 : n;
	return val < n ? (u8)val : n;
}

int mux_set_parent(struct clk_hw *hw, u8 index)
{
	struct clk_mux *mux = to_mux(hw);
	unsigned long flags = 0;
	u32 val = index;

	// Reverse of the decoding above: index 2 is written as table[2], as 4 with one bit per parent,
	// as 3 one-based, or plainly as 2.
	if (mux->table)
		val = mux->table[index];
	else if (mux->flags & CLK_MUX_INDEX_BIT)
		val = 1u << index;
	else if (mux->flags & CLK_MUX_INDEX_ONE)
		val = index + 1u;

	if (mux->lock)
		spin_lock_irqsave(mux->lock, flags);
	u32 reg = readl(mux->reg);
	// The mask is stored unshifted, so it is moved into place here; only this field changes.
	reg &= ~(mux->mask << mux->shift);
	reg |= (val & mux->mask) << mux->shift;
	writel(reg, mux->reg);
	if (mux->lock)
		spin_unlock_irqrestore(mux->lock, flags);
	return 0;
}

} // namespace

const struct clk_ops clk_mux_ops = {
	.set_parent = mux_set_parent,
	.get_parent = mux_get_parent,
};

struct clk *clk_register_mux_table(struct device *dev, const char *name, const char *const *parent_names,
				   u8 num_parents, unsigned long flags, void __iomem *reg, u8 shift, u32 mask,
				   u8 clk_mux_flags, const u32 *table, spinlock_t *lock)
{
	struct clk_mux *mux = kzalloc(sizeof(*mux), GFP_KERNEL);
	if (!mux)
		return ERR_PTR(-ENOMEM);
	struct clk_init_data init = {
		.name = name,
		.ops = &clk_mux_ops,
		.parent_names = parent_names,
		.num_parents = num_parents,
		.flags = flags | CLK_IS_BASIC,
	};
	mux->reg = reg;
	mux->shift = shift;
	mux->mask = mask;
	mux->flags = clk_mux_flags;
	mux->table = table;
	mux->lock = lock;
	mux->hw.init = &init;
	struct clk *clk = clk_register(dev, &mux->hw);
	if (IS_ERR(clk))
		kfree(mux);
	return clk;
}

struct clk *clk_register_mux(struct device *dev, const char *name, const char *const *parent_names,
			     u8 num_parents, unsigned long flags, void __iomem *reg, u8 shift, u8 width,
			     u8 clk_mux_flags, spinlock_t *lock)
{
	// A width of 3 becomes the mask 7.
	return clk_register_mux_table(dev, name, parent_names, num_parents, flags, reg, shift,
				      (1u << width) - 1, clk_mux_flags, NULL, lock);
}
