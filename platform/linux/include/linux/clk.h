#pragma once
// Clocks as a driver consumes them: looked up by connection name (through the device tree's
// clocks/clock-names, else the clkdev table), prepared (may sleep) then enabled (atomic),
// and asked for rates and parents. A NULL clock is a valid "no clock": every call on it
// succeeds and its rate is 0.
#include <linux/compiler.h>
#include <linux/types.h>

struct clk;
struct device;
struct device_node;
struct of_phandle_args;

/* Lookup: the device's DT clocks first, then the clkdev table by device and connection
 * name. ERR_PTR(-ENOENT) when nothing matches, ERR_PTR(-EPROBE_DEFER) when the DT names a
 * provider that has not registered yet. */
struct clk *clk_get(struct device *dev, const char *id);
struct clk *clk_get_sys(const char *dev_id, const char *con_id);
void clk_put(struct clk *clk);
/* Put automatically when the device's driver unbinds. */
struct clk *devm_clk_get(struct device *dev, const char *id);
void devm_clk_put(struct device *dev, struct clk *clk);

/* Prepare may sleep (process context); enable and disable may run in atomic context. A
 * clock's parent is prepared/enabled before it and released after it. */
int clk_prepare(struct clk *clk);
void clk_unprepare(struct clk *clk);
int clk_enable(struct clk *clk);
void clk_disable(struct clk *clk);

static inline int clk_prepare_enable(struct clk *clk)
{
	int ret = clk_prepare(clk);
	if (ret)
		return ret;
	ret = clk_enable(clk);
	if (ret)
		clk_unprepare(clk);
	return ret;
}

static inline void clk_disable_unprepare(struct clk *clk)
{
	clk_disable(clk);
	clk_unprepare(clk);
}

unsigned long clk_get_rate(struct clk *clk);
/* The rate clk_set_rate would give, or a negative errno. */
long clk_round_rate(struct clk *clk, unsigned long rate);
int clk_set_rate(struct clk *clk, unsigned long rate);
int clk_set_parent(struct clk *clk, struct clk *parent);
struct clk *clk_get_parent(struct clk *clk);

/* Makes the clock that (dev, id) finds known as (alias_dev_name, alias) too. */
int clk_add_alias(const char *alias, const char *alias_dev_name, const char *id, struct device *dev);

struct clk *of_clk_get(struct device_node *np, int index);
struct clk *of_clk_get_by_name(struct device_node *np, const char *name);
struct clk *of_clk_get_from_provider(struct of_phandle_args *clkspec);
