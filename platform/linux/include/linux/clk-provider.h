#pragma once
// The provider side of the clock framework: a clock is a hardware record beginning with a
// struct clk_hw, described by clk_init_data (name, operations, parents by name, flags) and
// registered with clk_register. Parents are found by name; a clock whose parent is not
// registered yet is an orphan (rate 0) until it is.
//
// Locking: prepare, unprepare, rate and parent changes and registration run under one
// mutex (they may sleep); enable and disable under one spinlock with interrupts off. The
// operations are called with the matching lock held, so they must not take it again.
#include <linux/clk.h>
#include <linux/compiler.h>
#include <linux/types.h>
#include <linux/bitops.h>
#include <linux/spinlock.h>
#include <linux/mod_devicetable.h>

struct device;
struct device_node;
struct of_phandle_args;
struct clk_hw;

/* Framework flags (clk_init_data.flags). */
#define CLK_SET_RATE_GATE BIT(0)    /* rate changes only while gated */
#define CLK_SET_PARENT_GATE BIT(1)  /* parent changes only while gated */
#define CLK_SET_RATE_PARENT BIT(2)  /* rate requests go on to the parent */
#define CLK_IGNORE_UNUSED BIT(3)
#define CLK_IS_ROOT BIT(4)          /* no parent */
#define CLK_IS_BASIC BIT(5)
#define CLK_GET_RATE_NOCACHE BIT(6) /* clk_get_rate recalculates */

struct clk_ops {
	int (*prepare)(struct clk_hw *hw);
	void (*unprepare)(struct clk_hw *hw);
	int (*is_prepared)(struct clk_hw *hw);
	int (*enable)(struct clk_hw *hw);
	void (*disable)(struct clk_hw *hw);
	int (*is_enabled)(struct clk_hw *hw);
	unsigned long (*recalc_rate)(struct clk_hw *hw, unsigned long parent_rate);
	/* May change *parent_rate to ask the parent for another rate (CLK_SET_RATE_PARENT).
	 * A negative result is an errno. */
	long (*round_rate)(struct clk_hw *hw, unsigned long rate, unsigned long *parent_rate);
	int (*set_parent)(struct clk_hw *hw, u8 index);
	u8 (*get_parent)(struct clk_hw *hw);
	int (*set_rate)(struct clk_hw *hw, unsigned long rate, unsigned long parent_rate);
	void (*init)(struct clk_hw *hw);
};

struct clk_init_data {
	const char *name;
	const struct clk_ops *ops;
	const char *const *parent_names;
	u8 num_parents;
	unsigned long flags;
};

struct clk_hw {
	struct clk *clk;
	const struct clk_init_data *init; /* only during clk_register */
};

/* Registers the clock hw describes (names and parent names are copied). ERR_PTR(-EINVAL)
 * for a missing name or operations, -EEXIST for a name already registered, -ENOMEM. */
struct clk *clk_register(struct device *dev, struct clk_hw *hw);
/* Removes a clock no consumer holds prepared; its children become orphans. */
void clk_unregister(struct clk *clk);

/* What the provider and its neighbours may ask of a clock. */
const char *__clk_get_name(struct clk *clk);
struct clk_hw *__clk_get_hw(struct clk *clk);
u8 __clk_get_num_parents(struct clk *clk);
struct clk *__clk_get_parent(struct clk *clk);
unsigned int __clk_get_enable_count(struct clk *clk);
unsigned int __clk_get_prepare_count(struct clk *clk);
unsigned long __clk_get_rate(struct clk *clk);
unsigned long __clk_get_flags(struct clk *clk);
bool __clk_is_enabled(struct clk *clk);
struct clk *__clk_lookup(const char *name);
/* Rounding as clk_set_rate would do it, under the prepare lock (from rate operations). */
long __clk_round_rate(struct clk *clk, unsigned long rate);

/* Fixed rate. */
struct clk_fixed_rate {
	struct clk_hw hw;
	unsigned long fixed_rate;
	u8 flags;
};
extern const struct clk_ops clk_fixed_rate_ops;
struct clk *clk_register_fixed_rate(struct device *dev, const char *name, const char *parent_name,
				    unsigned long flags, unsigned long fixed_rate);

/* Fixed factor: parent x mult / div. */
struct clk_fixed_factor {
	struct clk_hw hw;
	unsigned int mult;
	unsigned int div;
};
extern const struct clk_ops clk_fixed_factor_ops;
struct clk *clk_register_fixed_factor(struct device *dev, const char *name, const char *parent_name,
				      unsigned long flags, unsigned int mult, unsigned int div);

/* One-bit gate: set = on, or set = off with CLK_GATE_SET_TO_DISABLE. */
struct clk_gate {
	struct clk_hw hw;
	void __iomem *reg;
	u8 bit_idx;
	u8 flags;
	spinlock_t *lock;
};
#define CLK_GATE_SET_TO_DISABLE BIT(0)
extern const struct clk_ops clk_gate_ops;
struct clk *clk_register_gate(struct device *dev, const char *name, const char *parent_name,
			      unsigned long flags, void __iomem *reg, u8 bit_idx, u8 clk_gate_flags,
			      spinlock_t *lock);

/* Divider: divisor = field + 1 (ONE_BASED: = field; POWER_OF_TWO: = 1 << field), or from a
 * table of {field value, divisor} ended by a zero divisor. */
struct clk_div_table {
	unsigned int val;
	unsigned int div;
};
struct clk_divider {
	struct clk_hw hw;
	void __iomem *reg;
	u8 shift;
	u8 width;
	u8 flags;
	const struct clk_div_table *table;
	spinlock_t *lock;
};
#define CLK_DIVIDER_ONE_BASED BIT(0)
#define CLK_DIVIDER_POWER_OF_TWO BIT(1)
#define CLK_DIVIDER_ALLOW_ZERO BIT(2)
extern const struct clk_ops clk_divider_ops;
struct clk *clk_register_divider(struct device *dev, const char *name, const char *parent_name,
				 unsigned long flags, void __iomem *reg, u8 shift, u8 width,
				 u8 clk_divider_flags, spinlock_t *lock);
struct clk *clk_register_divider_table(struct device *dev, const char *name, const char *parent_name,
				       unsigned long flags, void __iomem *reg, u8 shift, u8 width,
				       u8 clk_divider_flags, const struct clk_div_table *table,
				       spinlock_t *lock);

/* Multiplexer: field value n selects parent n (or the parent whose table entry is n). */
struct clk_mux {
	struct clk_hw hw;
	void __iomem *reg;
	const u32 *table;
	u32 mask;
	u8 shift;
	u8 flags;
	spinlock_t *lock;
};
#define CLK_MUX_INDEX_ONE BIT(0) /* field value = index + 1 */
#define CLK_MUX_INDEX_BIT BIT(1) /* field value = 1 << index */
extern const struct clk_ops clk_mux_ops;
struct clk *clk_register_mux(struct device *dev, const char *name, const char *const *parent_names,
			     u8 num_parents, unsigned long flags, void __iomem *reg, u8 shift, u8 width,
			     u8 clk_mux_flags, spinlock_t *lock);
struct clk *clk_register_mux_table(struct device *dev, const char *name, const char *const *parent_names,
				   u8 num_parents, unsigned long flags, void __iomem *reg, u8 shift, u32 mask,
				   u8 clk_mux_flags, const u32 *table, spinlock_t *lock);

/* Device-tree providers: get() turns a clock specifier into a clock. */
struct clk_onecell_data {
	struct clk **clks;
	unsigned int clk_num;
};
int of_clk_add_provider(struct device_node *np, struct clk *(*clk_src_get)(struct of_phandle_args *args, void *data),
			void *data);
void of_clk_del_provider(struct device_node *np);
/* data is the clock itself. */
struct clk *of_clk_src_simple_get(struct of_phandle_args *clkspec, void *data);
/* data is a clk_onecell_data; the one cell indexes it (ERR_PTR(-EINVAL) past its end). */
struct clk *of_clk_src_onecell_get(struct of_phandle_args *clkspec, void *data);
int of_clk_get_parent_count(struct device_node *np);
/* The name of the clock the node's index-th "clocks" entry names, or NULL. */
const char *of_clk_get_parent_name(struct device_node *np, int index);

/* Clock providers set up from the device tree before the drivers run. CLK_OF_DECLARE
 * defines the named record __clk_of_table_<name>; it registers nothing by itself: the
 * image's link-order table lists the records in __clk_of_table (NULL-terminated), which
 * of_clk_init(NULL) reads, together with the framework's own "fixed-clock" and
 * "fixed-factor-clock". The providers are set up in device-tree order. */
typedef void (*of_clk_init_cb_t)(struct device_node *);
#define CLK_OF_DECLARE(name, compat, fn)                                         \
	extern const struct of_device_id __clk_of_table_##name;                  \
	const struct of_device_id __clk_of_table_##name = { .compatible = compat, \
							    .data = (const void *)(of_clk_init_cb_t)(fn) }
extern const struct of_device_id *const __clk_of_table[];
/* matches: a table ended by an empty entry whose data are of_clk_init_cb_t; NULL for the
 * image's table. */
void of_clk_init(const struct of_device_id *matches);
void of_fixed_clk_setup(struct device_node *np);
void of_fixed_factor_clk_setup(struct device_node *np);
