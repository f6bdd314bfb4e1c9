#pragma once
// Platform devices made from device-tree nodes.
#include <linux/of.h>
#include <linux/of_device.h>
#include <linux/platform_device.h>

// What board code hands a device-tree device beyond the tree: a name in place of the one made
// from the node ("2020000.serial") and platform data. An entry applies to the node that is
// compatible and whose first "reg" window starts at phys_addr (when the node has one).
struct of_dev_auxdata {
	const char *compatible;
	resource_size_t phys_addr;
	const char *name;
	void *platform_data;
};
#define OF_DEV_AUXDATA(_compat, _phys, _name, _pdata) { _compat, _phys, _name, _pdata }

// { "simple-bus" }: nodes whose children are devices too.
extern const struct of_device_id of_default_bus_match_table[];

// Creates a platform device for each available child of root (the tree's root when NULL)
// that has a "compatible", and recursively for the children of those that match matches.
// 0, or the first error.
int of_platform_populate(struct device_node *root, const struct of_device_id *matches,
			 const struct of_dev_auxdata *lookup, struct device *parent);
struct platform_device *of_platform_device_create(struct device_node *np, const char *bus_id,
						  struct device *parent);
// An unregistered platform device for np with its memory (and, once the interrupt core is up,
// interrupt) resources.
struct platform_device *of_device_alloc(struct device_node *np, const char *bus_id, struct device *parent);
// The platform device made for np, with a reference held, or NULL.
struct platform_device *of_find_device_by_node(struct device_node *np);
int of_device_add(struct platform_device *pdev);
int of_device_register(struct platform_device *pdev);
void of_device_unregister(struct platform_device *pdev);

// Interrupt resources of a node, filled in by the interrupt core once its domains exist:
// with res NULL it returns how many interrupts np has; else it fills up to nr resources
// (IORESOURCE_IRQ, start = end = the Linux interrupt number) and returns how many it filled.
// NULL (the default): devices from the tree get memory resources only.
extern int (*of_platform_irq_resources)(struct device_node *np, struct resource *res, int nr);
