// Platform devices made from the device tree.
#include <linux/of_platform.h>
#include <linux/of_address.h>
#include <linux/kernel.h>
#include <linux/slab.h>
#include <linux/string.h>

#include "base.h"

#include <atomic>

const struct of_device_id of_default_bus_match_table[] = {
	{ .compatible = "simple-bus" },
	{} /* Empty terminated list */
};

int (*of_platform_irq_resources)(struct device_node *np, struct resource *res, int nr);

namespace {

std::atomic<int> bus_no_reg_magic;

// "<translated address>.<node name>" ("2020000.serial"); nodes without a usable "reg" get
// "<node name>.<n>" with a counter over the whole tree.
void of_device_make_bus_id(struct device *dev)
{
	struct device_node *node = dev->of_node;
	const __be32 *reg = of_get_property(node, "reg", NULL);
	if (reg) {
		u64 addr = of_translate_address(node, reg);
		if (addr != OF_BAD_ADDR) {
			dev_set_name(dev, "%llx.%s", (unsigned long long)addr, node->name);
			return;
		}
	}
	int magic = bus_no_reg_magic.fetch_add(1);
	dev_set_name(dev, "%s.%d", node->name, magic);
}

int of_dev_node_match(struct device *dev, void *data) { return dev->of_node == data; }

const struct of_dev_auxdata *of_dev_lookup(const struct of_dev_auxdata *lookup, struct device_node *np)
{
	if (!lookup)
		return NULL;
	for (; lookup->compatible != NULL; lookup++) {
		if (!of_device_is_compatible(np, lookup->compatible))
			continue;
		struct resource res;
		if (!of_address_to_resource(np, 0, &res) && res.start != lookup->phys_addr)
			continue;
		return lookup;
	}
	return NULL;
}

struct platform_device *of_platform_device_create_pdata(struct device_node *np, const char *bus_id,
							void *platform_data, struct device *parent)
{
	// One device per node: populating a tree twice (the machine code, then a driver for
	// its own children) must not make a second device for a node.
	if (!of_device_is_available(np) || of_node_check_flag(np, OF_POPULATED))
		return NULL;
	of_node_set_flag(np, OF_POPULATED);
	struct platform_device *dev = of_device_alloc(np, bus_id, parent);
	if (!dev) {
		of_node_clear_flag(np, OF_POPULATED);
		return NULL;
	}
	base::platform_device_populates_node(dev);
	dev->dev.coherent_dma_mask = 0xffffffffull;
	if (!dev->dev.dma_mask)
		dev->dev.dma_mask = &dev->dev.coherent_dma_mask;
	dev->dev.bus = &platform_bus_type;
	// Board code's data: the device does not own it.
	dev->dev.platform_data = platform_data;

	if (of_device_add(dev) != 0) {
		platform_device_put(dev);
		return NULL;
	}
	return dev;
}

int of_platform_bus_create(struct device_node *bus, const struct of_device_id *matches,
			   const struct of_dev_auxdata *lookup, struct device *parent, bool strict)
{
	if (strict && !of_get_property(bus, "compatible", NULL))
		return 0;

	const char *bus_id = NULL;
	void *platform_data = NULL;
	const struct of_dev_auxdata *auxdata = of_dev_lookup(lookup, bus);
	if (auxdata) {
		bus_id = auxdata->name;
		platform_data = auxdata->platform_data;
	}

	struct platform_device *dev = of_platform_device_create_pdata(bus, bus_id, platform_data, parent);
	if (!dev || !of_match_node(matches, bus))
		return 0;

	int rc = 0;
	struct device_node *child;
	for_each_child_of_node(bus, child) {
		rc = of_platform_bus_create(child, matches, lookup, &dev->dev, strict);
		if (rc) {
			of_node_put(child);
			break;
		}
	}
	return rc;
}

int of_platform_walk(struct device_node *root, const struct of_device_id *matches,
		     const struct of_dev_auxdata *lookup, struct device *parent, bool strict)
{
	root = root ? of_node_get(root) : of_find_node_by_path("/");
	if (!root)
		return -EINVAL;
	int rc = 0;
	struct device_node *child;
	for_each_child_of_node(root, child) {
		rc = of_platform_bus_create(child, matches, lookup, parent, strict);
		if (rc) {
			of_node_put(child);
			break;
		}
	}
	of_node_put(root);
	return rc;
}

} // namespace

struct platform_device *of_device_alloc(struct device_node *np, const char *bus_id, struct device *parent)
{
	struct platform_device *dev = platform_device_alloc("", -1);
	if (!dev)
		return NULL;

	int num_reg = 0;
	struct resource temp_res;
	while (of_address_to_resource(np, num_reg, &temp_res) == 0)
		num_reg++;
	int num_irq = of_platform_irq_resources ? of_platform_irq_resources(np, NULL, 0) : 0;
	if (num_irq < 0)
		num_irq = 0;

	if (num_irq || num_reg) {
		struct resource *res = kcalloc(num_irq + num_reg, sizeof(*res), GFP_KERNEL);
		if (!res) {
			platform_device_put(dev);
			return NULL;
		}
		dev->num_resources = num_reg + num_irq;
		dev->resource = res;
		for (int i = 0; i < num_reg; i++, res++) {
			int rc = of_address_to_resource(np, i, res);
			WARN_ON(rc);
		}
		if (num_irq)
			WARN_ON(of_platform_irq_resources(np, res, num_irq) != num_irq);
	}

	dev->dev.of_node = of_node_get(np);
	dev->dev.parent = parent;
	if (bus_id)
		dev_set_name(&dev->dev, "%s", bus_id);
	else
		of_device_make_bus_id(&dev->dev);
	return dev;
}

int of_device_add(struct platform_device *ofdev)
{
	BUG_ON(ofdev->dev.of_node == NULL);
	// The name matches the device's: a driver's platform_device_id table can match it.
	ofdev->name = dev_name(&ofdev->dev);
	ofdev->id = -1;
	return device_add(&ofdev->dev);
}

int of_device_register(struct platform_device *pdev)
{
	device_initialize(&pdev->dev);
	return of_device_add(pdev);
}

void of_device_unregister(struct platform_device *ofdev) { device_unregister(&ofdev->dev); }

struct platform_device *of_platform_device_create(struct device_node *np, const char *bus_id,
						  struct device *parent)
{
	return of_platform_device_create_pdata(np, bus_id, NULL, parent);
}

struct platform_device *of_find_device_by_node(struct device_node *np)
{
	struct device *dev = bus_find_device(&platform_bus_type, NULL, np, of_dev_node_match);
	return dev ? to_platform_device(dev) : NULL;
}

int of_platform_populate(struct device_node *root, const struct of_device_id *matches,
			 const struct of_dev_auxdata *lookup, struct device *parent)
{
	return of_platform_walk(root, matches, lookup, parent, true);
}
