// Device-tree interrupts: a node's "interrupts" through the domain of its interrupt parent.
// Interrupt nexus nodes ("interrupt-map") are not followed: this board's tree has none
// outside PCI.
#include "internals.h"

#include <linux/of.h>
#include <linux/of_irq.h>
#include <linux/of_address.h>
#include <linux/ioport.h>
#include <linux/kernel.h>
#include <linux/mod_devicetable.h>

#include <vector>

// Walks up from child to the node that its interrupts are wired to. Each step follows
// "interrupt-parent" if the node has one, otherwise the tree parent, and stops at a node with
// "#interrupt-cells". The do-while steps before it tests, so child's own "#interrupt-cells" does
// not end the walk. The result carries a reference that the caller must drop, and is NULL if the
// walk runs out.
struct device_node *of_irq_find_parent(struct device_node *child)
{
	struct device_node *p = of_node_get(child);
	do {
		const __be32 *parp = of_get_property(p, "interrupt-parent", NULL);
		struct device_node *next;
		if (!parp)
			next = of_get_parent(p);
		else
			next = of_find_node_by_phandle(of_read_cell(parp, 0));
		// Dropped only after the next node has been looked up, because that lookup reads p and its
		// property.
		of_node_put(p);
		p = next;
	} while (p && !of_get_property(p, "#interrupt-cells", NULL));
	return p;
}

int of_irq_map_one(struct device_node *device, int index, struct of_irq *out_irq)
{
	if (!device || index < 0 || !out_irq)
		return -EINVAL;
	int len;
	const __be32 *intspec = of_get_property(device, "interrupts", &len);
	if (!intspec)
		return -EINVAL;
	struct device_node *p = of_irq_find_parent(device);
	if (!p)
		return -EINVAL;
	u32 intsize;
	int res = -EINVAL;
	const __be32 *tmp = of_get_property(p, "#interrupt-cells", NULL);
	if (tmp) {
		intsize = of_read_cell(tmp, 0);
		// len is in bytes and a cell is 4 bytes. With 3 cells per interrupt and len 24 there are 6
		// cells: index 1 needs 6 and fits, index 2 needs 9 and fails. The upper limit on intsize
		// keeps the copy inside specifier.
		if (intsize > 0 && intsize <= OF_MAX_IRQ_SPEC &&
		    (unsigned int)(index + 1) * intsize <= (unsigned int)len / 4) {
			out_irq->controller = p;
			out_irq->size = intsize;
			for (u32 i = 0; i < intsize; i++)
				out_irq->specifier[i] = of_read_cell(intspec, (int)(index * intsize + i));
			res = 0;
		}
	}
	of_node_put(p);
	return res;
}

// Returns 0 for "no interrupt", so callers test for zero and not for a negative error.
unsigned int irq_of_parse_and_map(struct device_node *dev, int index)
{
	struct of_irq oirq;
	if (of_irq_map_one(dev, index, &oirq))
		return 0;
	return irq_create_of_mapping(oirq.controller, oirq.specifier, oirq.size);
}

int of_irq_to_resource(struct device_node *dev, int index, struct resource *r)
{
	int irq = (int)irq_of_parse_and_map(dev, index);
	// On failure r is left untouched. A NULL r still maps the interrupt and returns its number.
	if (r && irq) {
		const char *name = NULL;
		memset(r, 0, sizeof(*r));
		of_property_read_string_index(dev, "interrupt-names", index, &name);
		r->start = r->end = (resource_size_t)irq;
		// The trigger type bits have the same values as the low IORESOURCE_IRQ_* bits, so they can
		// be ORed in directly.
		r->flags = IORESOURCE_IRQ | irq_get_trigger_type((unsigned int)irq);
		r->name = name ? name : dev->full_name;
	}
	return irq;
}

// Probes indexes from 0 until one does not parse. Nothing is mapped, so counting creates no
// interrupt numbers.
int of_irq_count(struct device_node *dev)
{
	struct of_irq oirq;
	int nr = 0;
	while (of_irq_map_one(dev, nr, &oirq) == 0)
		nr++;
	return nr;
}

// Returns how many entries were filled. If the third interrupt fails, the result is 2 and res[2]
// onwards stays as it was.
int of_irq_to_resource_table(struct device_node *dev, struct resource *res, int nr_irqs)
{
	int i;
	for (i = 0; i < nr_irqs; i++, res++)
		if (!of_irq_to_resource(dev, i, res))
			break;
	return i;
}

int of_irq_platform_resources(struct device_node *np, struct resource *res, int nr)
{
	return res ? of_irq_to_resource_table(np, res, nr) : of_irq_count(np);
}

// Controllers are started parents first: the root (its own parent, or none), then each
// controller whose parent has been started.
void of_irq_init(const struct of_device_id *matches)
{
	struct intc {
		struct device_node *dev;
		struct device_node *parent;
	};
	std::vector<intc> pending;
	struct device_node *np;
	for_each_matching_node(np, matches) {
		if (!of_find_property(np, "interrupt-controller", NULL) || !of_device_is_available(np))
			continue;
		struct device_node *parent = of_irq_find_parent(np);
		// A controller that is its own parent is a root. Storing NULL lets the first pass, which
		// looks for a NULL parent, pick it up.
		if (parent == np) {
			of_node_put(parent);
			parent = NULL;
		}
		// The iterator gives up its reference to np when it moves on, so the list takes its own.
		pending.push_back({of_node_get(np), parent});
	}
	std::vector<struct device_node *> started;
	struct device_node *parent = NULL;
	size_t next_parent = 0;
	// Each pass starts the children of one parent. For A at the root, B under A and C under B, the
	// passes use NULL, A and B.
	for (;;) {
		for (auto it = pending.begin(); it != pending.end();) {
			if (it->parent != parent) {
				++it;
				continue;
			}
			const struct of_device_id *match = of_match_node(matches, it->dev);
			auto init = reinterpret_cast<of_irq_init_cb_t>(match ? (const void *)match->data : nullptr);
			if (init) {
				pr_debug("of_irq_init: init %s @ %p, parent %p\n", it->dev->full_name, it->dev, parent);
				int ret = init(it->dev, parent);
				// A controller whose init fails is not recorded, so no pass runs for its children
				// and they stay in pending.
				if (!ret)
					started.push_back(it->dev);
			}
			of_node_put(it->parent);
			it = pending.erase(it);
		}
		if (next_parent >= started.size())
			break;
		parent = started[next_parent++];
	}
	// Controllers whose parent never came up are left alone.
	for (auto &d : pending) {
		of_node_put(d.parent);
		of_node_put(d.dev);
	}
}
