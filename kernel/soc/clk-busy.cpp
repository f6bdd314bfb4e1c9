// CCM dividers and selectors that hand their change to another clock domain: after the
// register write the CCM shows the change busy in CDHIPR until the domain has taken it.
#include "clk.h"

#include <linux/delay.h>
#include <linux/err.h>
#include <linux/io.h>
#include <linux/jiffies.h>
#include <linux/slab.h>

// Wraps the standard divider and mux clocks so that a change returns only once the hardware has
// taken it. Each wrapper embeds the standard clock, passes its calls to the standard ops and,
// after a successful write, polls a busy bit in a separate register through this function. The
// poll spins without sleeping until the bit clears and gives up with -ETIMEDOUT after about 10 ms.
// The two constructors fill in a wrapper and register it.
static int clk_busy_wait(void __iomem *reg, u8 shift)
{
	unsigned long timeout = jiffies + msecs_to_jiffies(10);

	while (readl_relaxed(reg) & (1u << shift)) {
		if (time_after(jiffies, timeout))
			return -ETIMEDOUT;
		cpu_relax();
	}
	return 0;
}

struct clk_busy_divider {
	struct clk_divider div;
	const struct clk_ops *div_ops;
	// Register and bit of the busy flag; the divider's own register and shift are in div.
	void __iomem *reg;
	u8 shift;
};

// Two steps outwards: from hw to the clk_divider holding it, then to the wrapper holding that.
static struct clk_busy_divider *to_clk_busy_divider(struct clk_hw *hw)
{
	struct clk_divider *div = container_of(hw, struct clk_divider, hw);
	return container_of(div, struct clk_busy_divider, div);
}

// The same hw can go to the standard op, which finds its clk_divider from it.
static unsigned long clk_busy_divider_recalc_rate(struct clk_hw *hw, unsigned long parent_rate)
{
	return to_clk_busy_divider(hw)->div_ops->recalc_rate(hw, parent_rate);
}

static long clk_busy_divider_round_rate(struct clk_hw *hw, unsigned long rate, unsigned long *prate)
{
	return to_clk_busy_divider(hw)->div_ops->round_rate(hw, rate, prate);
}

// A failed set_rate is returned without polling. On -ETIMEDOUT the register has already been
// written.
static int clk_busy_divider_set_rate(struct clk_hw *hw, unsigned long rate, unsigned long parent_rate)
{
	struct clk_busy_divider *busy = to_clk_busy_divider(hw);
	int ret = busy->div_ops->set_rate(hw, rate, parent_rate);
	if (!ret)
		ret = clk_busy_wait(busy->reg, busy->shift);
	return ret;
}

static const struct clk_ops clk_busy_divider_ops = {
	.recalc_rate = clk_busy_divider_recalc_rate,
	.round_rate = clk_busy_divider_round_rate,
	.set_rate = clk_busy_divider_set_rate,
};

struct clk *imx_clk_busy_divider(const char *name, const char *parent_name, void __iomem *reg, u8 shift,
				 u8 width, void __iomem *busy_reg, u8 busy_shift)
{
	struct clk_busy_divider *busy = kzalloc(sizeof(*busy), GFP_KERNEL);

	if (!busy)
		return ERR_PTR(-ENOMEM);
	busy->reg = busy_reg;
	busy->shift = busy_shift;
	busy->div.reg = reg;
	busy->div.shift = shift;
	busy->div.width = width;
	// Shared by the CCM clocks, whose fields can sit in one register; it keeps their
	// read-modify-writes apart.
	busy->div.lock = &imx_ccm_lock;
	busy->div_ops = &clk_divider_ops;

	// CLK_SET_RATE_PARENT lets a rate request travel on to the parent clock.
	struct clk_init_data init = {
		.name = name,
		.ops = &clk_busy_divider_ops,
		.parent_names = &parent_name,
		.num_parents = 1,
		.flags = CLK_SET_RATE_PARENT,
	};
	busy->div.hw.init = &init;

	struct clk *clk = clk_register(NULL, &busy->div.hw);
	// Freed only on failure; a registered clock goes on using the structure.
	if (IS_ERR(clk))
		kfree(busy);
	return clk;
}

struct clk_busy_mux {
	struct clk_mux mux;
	const struct clk_ops *mux_ops;
	void __iomem *reg;
	u8 shift;
};

static struct clk_busy_mux *to_clk_busy_mux(struct clk_hw *hw)
{
	struct clk_mux *mux = container_of(hw, struct clk_mux, hw);
	return container_of(mux, struct clk_busy_mux, mux);
}

static u8 clk_busy_mux_get_parent(struct clk_hw *hw)
{
	return to_clk_busy_mux(hw)->mux_ops->get_parent(hw);
}

// Same order as for the divider: write the selector first, then wait on its busy bit.
static int clk_busy_mux_set_parent(struct clk_hw *hw, u8 index)
{
	struct clk_busy_mux *busy = to_clk_busy_mux(hw);
	int ret = busy->mux_ops->set_parent(hw, index);
	if (!ret)
		ret = clk_busy_wait(busy->reg, busy->shift);
	return ret;
}

static const struct clk_ops clk_busy_mux_ops = {
	.set_parent = clk_busy_mux_set_parent,
	.get_parent = clk_busy_mux_get_parent,
};

struct clk *imx_clk_busy_mux(const char *name, void __iomem *reg, u8 shift, u8 width, void __iomem *busy_reg,
			     u8 busy_shift, const char *const *parent_names, int num_parents)
{
	struct clk_busy_mux *busy = kzalloc(sizeof(*busy), GFP_KERNEL);

	if (!busy)
		return ERR_PTR(-ENOMEM);
	busy->reg = busy_reg;
	busy->shift = busy_shift;
	busy->mux.reg = reg;
	busy->mux.shift = shift;
	// A mux takes an unshifted mask where the divider takes a width: width 3 gives 7.
	busy->mux.mask = (1u << width) - 1;
	busy->mux.lock = &imx_ccm_lock;
	busy->mux_ops = &clk_mux_ops;

	struct clk_init_data init = {
		.name = name,
		.ops = &clk_busy_mux_ops,
		.parent_names = parent_names,
		.num_parents = (u8)num_parents,
		.flags = 0,
	};
	busy->mux.hw.init = &init;

	struct clk *clk = clk_register(NULL, &busy->mux.hw);
	if (IS_ERR(clk))
		kfree(busy);
	return clk;
}
