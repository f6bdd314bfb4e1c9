#pragma once
// The clock lookup table: (device name, connection name) -> clock, for consumers without
// device-tree clocks. A NULL dev_id or con_id in an entry matches any.
#include <linux/compiler.h>
#include <linux/list.h>

struct clk;

struct clk_lookup {
	struct list_head node;
	const char *dev_id;
	const char *con_id;
	struct clk *clk;
};

#define CLKDEV_INIT(d, n, c) { .node = {}, .dev_id = d, .con_id = n, .clk = c }

void clkdev_add(struct clk_lookup *cl);
void clkdev_drop(struct clk_lookup *cl);
void clkdev_add_table(struct clk_lookup *cl, size_t num);
/* An allocated entry (names copied; dev_fmt NULL for any device). */
__printf(3, 4) struct clk_lookup *clkdev_alloc(struct clk *clk, const char *con_id, const char *dev_fmt, ...);

/* Allocates and adds an entry: 0, -ENOMEM, or the clock's own error when clk is one. */
__printf(3, 4) int clk_register_clkdev(struct clk *clk, const char *con_id, const char *dev_fmt, ...);
int clk_register_clkdevs(struct clk *clk, struct clk_lookup *cl, size_t num);
