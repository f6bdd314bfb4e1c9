// CCM selectors whose register needs a fix-up of the value before each write (CSCMR1).
#include "clk.h"

#include <linux/err.h>
#include <linux/io.h>
#include <linux/slab.h>

// Wraps the stock clk_mux so that a parent change passes the register value through a
// caller-supplied hook before it is written. Reading the parent goes straight to clk_mux_ops,
// while setting it is done here under imx_ccm_lock, because the register holds other fields as
// well. Registration fills both layers and hands the embedded clk_hw to the framework.
struct clk_fixup_mux {
	struct clk_mux mux;
	const struct clk_ops *ops;
	void (*fixup)(u32 *val);
};

static struct clk_fixup_mux *to_clk_fixup_mux(struct clk_hw *hw)
{
	struct clk_mux *mux = container_of(hw, struct clk_mux, hw);
	return container_of(mux, struct clk_fixup_mux, mux);
}

static u8 clk_fixup_mux_get_parent(struct clk_hw *hw)
{
	return to_clk_fixup_mux(hw)->ops->get_parent(hw);
}

static int clk_fixup_mux_set_parent(struct clk_hw *hw, u8 index)
{
	struct clk_fixup_mux *fixup_mux = to_clk_fixup_mux(hw);
	struct clk_mux *mux = &fixup_mux->mux;
	unsigned long flags;

	spin_lock_irqsave(mux->lock, flags);
	u32 val = readl(mux->reg);
	val &= ~(mux->mask << mux->shift);
	val |= (u32)index << mux->shift;
	// The hook sees the complete new value, neighbouring fields included, so it must run after the
	// index is merged in and before the write. For shift 10 and index 2 it receives the old value
	// with bits 11:10 replaced by 10.
	fixup_mux->fixup(&val);
	writel(val, mux->reg);
	spin_unlock_irqrestore(mux->lock, flags);
	return 0;
}

static const struct clk_ops clk_fixup_mux_ops = {
	.set_parent = clk_fixup_mux_set_parent,
	.get_parent = clk_fixup_mux_get_parent,
};

struct clk *imx_clk_fixup_mux(const char *name, void __iomem *reg, u8 shift, u8 width,
			      const char *const *parents, int num_parents, void (*fixup)(u32 *val))
{
	if (!fixup)
		return ERR_PTR(-EINVAL);
	struct clk_fixup_mux *fixup_mux = kzalloc(sizeof(*fixup_mux), GFP_KERNEL);
	if (!fixup_mux)
		return ERR_PTR(-ENOMEM);

	struct clk_init_data init = {
		.name = name,
		.ops = &clk_fixup_mux_ops,
		.parent_names = parents,
		.num_parents = (u8)num_parents,
		.flags = 0,
	};
	fixup_mux->mux.reg = reg;
	fixup_mux->mux.shift = shift;
	fixup_mux->mux.mask = (1u << width) - 1;
	fixup_mux->mux.lock = &imx_ccm_lock;
	fixup_mux->mux.hw.init = &init;
	fixup_mux->ops = &clk_mux_ops;
	fixup_mux->fixup = fixup;

	struct clk *clk = clk_register(NULL, &fixup_mux->mux.hw);
	if (IS_ERR(clk))
		kfree(fixup_mux);
	return clk;
}
