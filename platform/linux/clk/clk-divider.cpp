// Dividers: a register field that divides the parent's rate, plain (field + 1), one-based,
// power of two, or through a table of {field value, divisor}. Rounding never goes above
// the rate asked for; with CLK_SET_RATE_PARENT it searches the divisors for the parent rate
// that comes closest.
#include <linux/clk-provider.h>
#include <linux/err.h>
#include <linux/io.h>
#include <linux/kernel.h>
#include <linux/printk.h>
#include <linux/slab.h>

namespace {

// Turns a divider's register field into a rate and a requested rate into a field value. The
// framework first calls the round operation, which picks a divisor and possibly a new parent rate,
// and later the set operation, which derives the divisor again from the rounded rate and writes
// the field. All paths share the helpers that map field values to divisors and back, and in these
// the one-based flag is tested before power of two, then the table, then field + 1. The
// registration functions at the end allocate the divider and hand it to the clock core.
struct clk_divider *to_div(struct clk_hw *hw) { return container_of(hw, struct clk_divider, hw); }

u32 div_mask(const struct clk_divider *d) { return (1u << d->width) - 1; }

// The table ends at the entry whose divisor is 0, which is why 0 can also serve as the answer for
// a field value that is not listed.
unsigned int table_div(const struct clk_div_table *t, unsigned int val)
{
	for (; t->div; t++)
		if (t->val == val)
			return t->div;
	return 0;
}

unsigned int table_maxdiv(const struct clk_div_table *t)
{
	unsigned int m = 0;
	for (; t->div; t++)
		m = t->div > m ? t->div : m;
	return m;
}

unsigned int get_div(const struct clk_divider *d, unsigned int val)
{
	if (d->flags & CLK_DIVIDER_ONE_BASED)
		return val;
	if (d->flags & CLK_DIVIDER_POWER_OF_TWO)
		return 1u << val;
	if (d->table)
		return table_div(d->table, val);
	return val + 1;
}

// Inverse of get_div. Divisor 8 becomes field 8 when one-based, 3 as a power of two (__ffs finds
// the lowest set bit) and 7 when plain; a divisor missing from the table yields 0.
unsigned int get_val(const struct clk_divider *d, unsigned int div)
{
	if (d->flags & CLK_DIVIDER_ONE_BASED)
		return div;
	if (d->flags & CLK_DIVIDER_POWER_OF_TWO)
		return __ffs(div);
	if (d->table) {
		for (const struct clk_div_table *t = d->table; t->div; t++)
			if (t->div == div)
				return t->val;
		return 0;
	}
	return div - 1;
}

// With a 3-bit field the mask is 7, so the limit is 7 one-based, 1 << 7 = 128 as a power of two,
// and 8 plain.
unsigned int get_maxdiv(const struct clk_divider *d)
{
	if (d->flags & CLK_DIVIDER_ONE_BASED)
		return div_mask(d);
	if (d->flags & CLK_DIVIDER_POWER_OF_TWO)
		return 1u << div_mask(d);
	if (d->table)
		return table_maxdiv(d->table);
	return div_mask(d) + 1;
}

bool valid_div(const struct clk_divider *d, unsigned int div)
{
	if (d->flags & CLK_DIVIDER_POWER_OF_TWO)
		return is_power_of_2(div);
	if (d->table) {
		for (const struct clk_div_table *t = d->table; t->div; t++)
			if (t->div == div)
				return true;
		return false;
	}
	return div >= 1;
}

// The smallest divisor the field can hold that is at least div (the largest one if none).
unsigned int valid_div_at_least(const struct clk_divider *d, unsigned int div)
{
	unsigned int maxdiv = get_maxdiv(d);
	// Starts at 1 when div is 0, since 0 is no divisor. With powers of two, a request for 5 walks
	// over 6 and 7 to 8.
	for (unsigned int i = div ? div : 1; i <= maxdiv; i++)
		if (valid_div(d, i))
			return i;
	return maxdiv;
}

unsigned long divider_recalc(struct clk_hw *hw, unsigned long parent_rate)
{
	struct clk_divider *d = to_div(hw);
	unsigned int val = (readl(d->reg) >> d->shift) & div_mask(d);
	unsigned int div = get_div(d, val);
	// A one-based field of 0 or a value missing from the table ends up here. The clock then counts
	// as undivided; the flag only silences the warning.
	if (!div) {
		if (!(d->flags & CLK_DIVIDER_ALLOW_ZERO))
			pr_warn("clk: %s: field value %u is no divisor\n", __clk_get_name(hw->clk), val);
		return parent_rate;
	}
	return parent_rate / div;
}

// Picks the divisor for a rate and stores in best_parent_rate the parent rate it relies on, which
// the core compares with the parent's present rate to decide whether the parent must change too.
unsigned int bestdiv(struct clk_hw *hw, unsigned long rate, unsigned long *best_parent_rate)
{
	struct clk_divider *d = to_div(hw);
	unsigned int maxdiv = get_maxdiv(d);
	// Avoids dividing by zero below; a request for 0 ends up as the slowest rate on offer.
	if (!rate)
		rate = 1;

	// The parent stays as it is. Rounding the divisor up keeps the result at or below the request:
	// parent 100 and rate 30 give divisor 4 and rate 25, where 3 would give 33.
	if (!(__clk_get_flags(hw->clk) & CLK_SET_RATE_PARENT))
		return valid_div_at_least(d, (unsigned int)DIV_ROUND_UP(*best_parent_rate, rate));

	struct clk *parent = __clk_get_parent(hw->clk);
	unsigned int best_div = 0;
	unsigned long best = 0;
	// Caps the search so that rate * i cannot overflow.
	if (ULONG_MAX / rate < maxdiv)
		maxdiv = (unsigned int)(ULONG_MAX / rate);
	for (unsigned int i = 1; i <= maxdiv; i++) {
		if (!valid_div(d, i))
			continue;
		long prate = __clk_round_rate(parent, rate * i);
		if (prate <= 0)
			continue;
		unsigned long now = (unsigned long)prate / i;
		// The strict comparison keeps the smallest divisor among equal results. With a parent that
		// offers only 100 and a request for 30, divisors 1 to 3 are too fast, 4 gives 25 and wins,
		// and 5 gives only 20.
		if (now <= rate && now > best) {
			best_div = i;
			best = now;
			*best_parent_rate = (unsigned long)prate;
			if (now == rate)
				break;
		}
	}
	// No divisor stayed at or below the rate, so settle for the largest one on the slowest rate
	// the parent offers.
	if (!best_div) {
		best_div = get_maxdiv(d);
		long prate = __clk_round_rate(parent, 1);
		*best_parent_rate = prate > 0 ? (unsigned long)prate : 0;
	}
	return best_div;
}

long divider_round(struct clk_hw *hw, unsigned long rate, unsigned long *prate)
{
	unsigned int div = bestdiv(hw, rate, prate);
	// The divisor is 0 only when the table has no entries.
	return div ? (long)(*prate / div) : -EINVAL;
}

int divider_set_rate(struct clk_hw *hw, unsigned long rate, unsigned long parent_rate)
{
	struct clk_divider *d = to_div(hw);
	unsigned long flags = 0;

	if (!rate)
		return -EINVAL;
	// The core passes the rate that divider_round returned, so the division recovers the divisor:
	// 100 / 25 = 4.
	unsigned int div = valid_div_at_least(d, (unsigned int)(parent_rate / rate));
	u32 val = get_val(d, div);
	if (val > div_mask(d))
		val = div_mask(d);

	// The lock is optional; it is needed when other code updates fields of the same register,
	// since this is a read-modify-write.
	if (d->lock)
		spin_lock_irqsave(d->lock, flags);
	u32 reg = readl(d->reg);
	reg &= ~(div_mask(d) << d->shift);
	reg |= val << d->shift;
	writel(reg, d->reg);
	if (d->lock)
		spin_unlock_irqrestore(d->lock, flags);
	return 0;
}

} // namespace

const struct clk_ops clk_divider_ops = {
	.recalc_rate = divider_recalc,
	.round_rate = divider_round,
	.set_rate = divider_set_rate,
};

struct clk *clk_register_divider_table(struct device *dev, const char *name, const char *parent_name,
				       unsigned long flags, void __iomem *reg, u8 shift, u8 width,
				       u8 clk_divider_flags, const struct clk_div_table *table,
				       spinlock_t *lock)
{
	// Rejects an empty field and keeps the shifts in div_mask within range.
	if (!width || width > 16)
		return ERR_PTR(-EINVAL);
	struct clk_divider *div = kzalloc(sizeof(*div), GFP_KERNEL);
	if (!div)
		return ERR_PTR(-ENOMEM);
	struct clk_init_data init = {
		.name = name,
		.ops = &clk_divider_ops,
		.parent_names = parent_name ? &parent_name : NULL,
		.num_parents = (u8)(parent_name ? 1 : 0),
		.flags = flags | CLK_IS_BASIC,
	};
	div->reg = reg;
	div->shift = shift;
	div->width = width;
	div->flags = clk_divider_flags;
	div->table = table;
	div->lock = lock;
	// The init data lives on this stack frame. That is enough because clk_register copies what it
	// needs and clears the pointer when it succeeds.
	div->hw.init = &init;
	struct clk *clk = clk_register(dev, &div->hw);
	if (IS_ERR(clk))
		kfree(div);
	return clk;
}

struct clk *clk_register_divider(struct device *dev, const char *name, const char *parent_name,
				 unsigned long flags, void __iomem *reg, u8 shift, u8 width,
				 u8 clk_divider_flags, spinlock_t *lock)
{
	return clk_register_divider_table(dev, name, parent_name, flags, reg, shift, width,
					  clk_divider_flags, NULL, lock);
}
