#pragma once
// Regulator constraints and init data from device-tree nodes ("regulator-name",
// "regulator-min-microvolt", "regulator-max-microvolt", "regulator-always-on",
// "regulator-boot-on", "regulator-ramp-delay").
#include <linux/regulator/machine.h>

struct device;
struct device_node;

struct of_regulator_match {
	const char *name;
	void *driver_data;
	struct regulator_init_data *init_data;
	struct device_node *of_node;
};

// Device-managed init data of node, or NULL.
struct regulator_init_data *of_get_regulator_init_data(struct device *dev, struct device_node *node);
// Fills the matches whose name is a child node's name; the number matched, or -EINVAL.
int of_regulator_match(struct device *dev, struct device_node *node, struct of_regulator_match *matches,
		       unsigned int num_matches);
