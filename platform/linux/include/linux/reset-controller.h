#pragma once
// Reset controllers: drivers of blocks that reset other blocks, by line number.
#include <linux/list.h>
#include <linux/types.h>

struct reset_controller_dev;
struct device_node;
struct of_phandle_args;
struct module;

struct reset_control_ops {
	int (*reset)(struct reset_controller_dev *rcdev, unsigned long id);
	int (*assert)(struct reset_controller_dev *rcdev, unsigned long id);
	int (*deassert)(struct reset_controller_dev *rcdev, unsigned long id);
};

struct reset_controller_dev {
	struct reset_control_ops *ops;
	struct module *owner;
	struct list_head list;
	struct device_node *of_node;
	int of_reset_n_cells;
	// NULL: the default one-cell translation (the cell is the line; beyond nr_resets: -EINVAL).
	int (*of_xlate)(struct reset_controller_dev *rcdev, const struct of_phandle_args *reset_spec);
	unsigned int nr_resets;
};

int reset_controller_register(struct reset_controller_dev *rcdev);
void reset_controller_unregister(struct reset_controller_dev *rcdev);
