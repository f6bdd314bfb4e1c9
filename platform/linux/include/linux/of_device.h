#pragma once
// Matching devices created from the device tree against drivers' tables.
#include <linux/device.h>
#include <linux/of.h>
#include <linux/mod_devicetable.h>

static inline const struct of_device_id *of_match_device(const struct of_device_id *matches,
							 const struct device *dev)
{
	if (!matches || !dev->of_node)
		return NULL;
	return of_match_node(matches, dev->of_node);
}

static inline int of_driver_match_device(struct device *dev, const struct device_driver *drv)
{
	return of_match_device(drv->of_match_table, dev) != NULL;
}
