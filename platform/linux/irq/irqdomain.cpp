// Interrupt domains.
#include "internals.h"

#include <linux/irqdomain.h>
#include <linux/kernel.h>
#include <linux/slab.h>
#include <linux/of.h>

#include <map>
#include <mutex>

namespace {

// Translates a controller's hardware interrupt numbers (hwirq) into the kernel's interrupt numbers
// (virq) and back. Controllers register a domain in a shared list; device tree specifiers then
// find it by node, are decoded by its xlate hook and turned into a virq. A legacy domain computes
// the virq by arithmetic, a linear one reads an array and a tree one searches a std::map.
// Associating writes hwirq and domain into the line's irq_data, calls the map hook and then fills
// the reverse map; disposing undoes this. The lock is recursive because irq_create_mapping holds
// it while calling functions that take it again.
std::recursive_mutex domain_lock; // the list and every reverse map
LIST_HEAD(irq_domain_list);
struct irq_domain *irq_default_domain;

using tree_map = std::map<irq_hw_number_t, unsigned int>;

struct irq_domain *domain_alloc(struct device_node *of_node, enum irq_domain_kind kind,
				unsigned int size, const struct irq_domain_ops *ops, void *host_data)
{
	// The linear reverse map lives in the same allocation, right behind the struct: 32 entries of
	// 4 bytes add 128 bytes. Being zeroed, each entry starts as 0, which means "not mapped".
	size_t extra = kind == IRQ_DOMAIN_LINEAR ? size * sizeof(unsigned int) : 0;
	struct irq_domain *d = kzalloc(sizeof(*d) + extra, GFP_KERNEL);
	if (!d)
		return NULL;
	d->kind = kind;
	d->ops = ops;
	d->host_data = host_data;
	// Holds a reference on the node until irq_domain_remove drops it; d->name points into that
	// node and relies on it.
	d->of_node = of_node_get(of_node);
	d->name = of_node ? of_node->full_name : "";
	if (kind == IRQ_DOMAIN_LINEAR) {
		// For a linear domain the array size is also the hwirq limit. A legacy domain sets its
		// limit later, and a tree keeps 0, which irq_domain_associate ignores for that kind.
		d->revmap_size = size;
		d->hwirq_max = size;
	}
	if (kind == IRQ_DOMAIN_TREE)
		d->revmap_tree = new tree_map;
	std::lock_guard g(domain_lock);
	list_add(&d->link, &irq_domain_list);
	return d;
}

// A virq of 0 removes the mapping: the linear array stores the 0, the tree drops its entry.
void revmap_set(struct irq_domain *d, irq_hw_number_t hwirq, unsigned int virq)
{
	switch (d->kind) {
	case IRQ_DOMAIN_LINEAR:
		if (hwirq < d->revmap_size)
			d->linear_revmap[hwirq] = virq;
		break;
	case IRQ_DOMAIN_TREE: {
		auto *t = (tree_map *)d->revmap_tree;
		if (virq)
			(*t)[hwirq] = virq;
		else
			t->erase(hwirq);
		break;
	}
	// Nothing to store: irq_find_mapping computes a legacy virq from first_irq and first_hwirq.
	case IRQ_DOMAIN_LEGACY:
		break;
	}
}

} // namespace

const struct irq_domain_ops irq_domain_simple_ops = {
	.xlate = irq_domain_xlate_onetwocell,
};

// The descriptors from first_irq on must already be allocated, since irq_domain_associate refuses
// a number without one and that result is not passed on here. The limit is exclusive: first_hwirq
// 16 with size 144 accepts 16 to 159.
struct irq_domain *irq_domain_add_legacy(struct device_node *of_node, unsigned int size,
					 unsigned int first_irq, irq_hw_number_t first_hwirq,
					 const struct irq_domain_ops *ops, void *host_data)
{
	struct irq_domain *d = domain_alloc(of_node, IRQ_DOMAIN_LEGACY, size, ops, host_data);
	if (!d)
		return NULL;
	d->first_irq = first_irq;
	d->first_hwirq = first_hwirq;
	d->hwirq_max = first_hwirq + size;
	irq_domain_associate_many(d, first_irq, first_hwirq, (int)size);
	return d;
}

struct irq_domain *irq_domain_add_linear(struct device_node *of_node, unsigned int size,
					 const struct irq_domain_ops *ops, void *host_data)
{
	return domain_alloc(of_node, IRQ_DOMAIN_LINEAR, size, ops, host_data);
}

struct irq_domain *irq_domain_add_tree(struct device_node *of_node,
				       const struct irq_domain_ops *ops, void *host_data)
{
	return domain_alloc(of_node, IRQ_DOMAIN_TREE, 0, ops, host_data);
}

// With first_irq given the numbers are fixed (a legacy domain on them); else linear.
struct irq_domain *irq_domain_add_simple(struct device_node *of_node, unsigned int size,
					 unsigned int first_irq, const struct irq_domain_ops *ops,
					 void *host_data)
{
	if (!first_irq)
		return irq_domain_add_linear(of_node, size, ops, host_data);
	// A failed allocation is taken to mean that the numbers were reserved earlier, so the legacy
	// domain is still built on them.
	int ret = irq_alloc_descs((int)first_irq, first_irq, size, 0);
	if (ret < 0)
		pr_info("Cannot allocate irq_descs @ IRQ%d, assuming pre-allocated\n", first_irq);
	return irq_domain_add_legacy(of_node, size, first_irq, 0, ops, host_data);
}

// Existing mappings are not undone here: the irq_data of a line still mapped would keep pointing
// at the freed domain.
void irq_domain_remove(struct irq_domain *domain)
{
	if (!domain)
		return;
	std::lock_guard g(domain_lock);
	list_del(&domain->link);
	if (irq_default_domain == domain)
		irq_default_domain = NULL;
	delete (tree_map *)domain->revmap_tree;
	of_node_put(domain->of_node);
	kfree(domain);
}

struct irq_domain *irq_find_host(struct device_node *node)
{
	std::lock_guard g(domain_lock);
	struct irq_domain *h;
	list_for_each_entry(h, &irq_domain_list, link) {
		// A domain's own match hook replaces the node comparison. Without one, a domain that has
		// no node never matches, not even a NULL node.
		bool match = h->ops && h->ops->match ? h->ops->match(h, node) : h->of_node != NULL && h->of_node == node;
		if (match)
			return h;
	}
	return NULL;
}

void irq_set_default_host(struct irq_domain *domain) { irq_default_domain = domain; }

// Ties one allocated virq to one hwirq. A virq that already belongs to a domain is refused, so a
// line has at most one owner.
int irq_domain_associate(struct irq_domain *domain, unsigned int virq, irq_hw_number_t hwirq)
{
	struct irq_data *d = irq_get_irq_data(virq);
	if (!domain || !d || (hwirq >= domain->hwirq_max && domain->kind != IRQ_DOMAIN_TREE))
		return -EINVAL;
	if (WARN(d->domain, "error: virq%i is already associated", virq))
		return -EINVAL;
	std::lock_guard g(domain_lock);
	// Set before the map hook runs, so that the hook and the chip functions it may reach can read
	// them from irq_data; a failing hook has them cleared again.
	d->hwirq = hwirq;
	d->domain = domain;
	if (domain->ops && domain->ops->map) {
		int ret = domain->ops->map(domain, virq, hwirq);
		if (ret) {
			// -EPERM: the controller keeps this number for itself.
			if (ret != -EPERM)
				pr_info("%s didn't like hwirq-0x%lx to VIRQ%i mapping (rc=%d)\n",
					domain->name, hwirq, virq, ret);
			d->domain = NULL;
			d->hwirq = 0;
			return ret;
		}
	}
	// Entered after the hook has succeeded, so a linear or tree lookup doesn't return a line that
	// has no chip or handler yet.
	revmap_set(domain, hwirq, virq);
	// A fresh descriptor carries IRQ_NOREQUEST; clearing it is what lets request_threaded_irq
	// accept the line.
	irq_clear_status_flags(virq, IRQ_NOREQUEST);
	return 0;
}

void irq_domain_associate_many(struct irq_domain *domain, unsigned int irq_base,
			       irq_hw_number_t hwirq_base, int count)
{
	for (int i = 0; i < count; i++)
		irq_domain_associate(domain, irq_base + i, hwirq_base + i);
}

// Returns 0 when there is no mapping. Interrupt entry comes through here, and the legacy and
// linear cases take no lock.
unsigned int irq_find_mapping(struct irq_domain *domain, irq_hw_number_t hwirq)
{
	if (!domain)
		domain = irq_default_domain;
	if (!domain)
		return 0;
	switch (domain->kind) {
	case IRQ_DOMAIN_LEGACY: {
		if (hwirq < domain->first_hwirq || hwirq >= domain->hwirq_max)
			return 0;
		// With first_irq 160 and first_hwirq 0, hwirq 5 gives 165. The domain check below rejects
		// numbers whose association failed.
		unsigned int virq = domain->first_irq + (unsigned int)(hwirq - domain->first_hwirq);
		struct irq_data *d = irq_get_irq_data(virq);
		return d && d->domain == domain ? virq : 0;
	}
	case IRQ_DOMAIN_LINEAR:
		return hwirq < domain->revmap_size ? __atomic_load_n(&domain->linear_revmap[hwirq], __ATOMIC_ACQUIRE) : 0;
	case IRQ_DOMAIN_TREE: {
		// A std::map can't be searched while another thread inserts or erases, hence the lock.
		std::lock_guard g(domain_lock);
		auto *t = (tree_map *)domain->revmap_tree;
		auto it = t->find(hwirq);
		return it == t->end() ? 0 : it->second;
	}
	}
	return 0;
}

unsigned int irq_create_mapping(struct irq_domain *domain, irq_hw_number_t hwirq)
{
	if (!domain)
		domain = irq_default_domain;
	if (!domain) {
		WARN(1, "irq_create_mapping called for NULL domain, hwirq=%lx\n", hwirq);
		return 0;
	}
	// Held across lookup, allocation and association, so two callers asking for the same hwirq get
	// the same virq.
	std::lock_guard g(domain_lock);
	unsigned int virq = irq_find_mapping(domain, hwirq);
	if (virq)
		return virq;
	// A legacy domain has all its numbers mapped from the start.
	if (domain->kind == IRQ_DOMAIN_LEGACY)
		return 0;
	// The search starts at 1 because 0 stands for "no interrupt" in the return value.
	int n = irq_alloc_desc_from(1, 0);
	if (n <= 0) {
		pr_debug("-> virq allocation failed\n");
		return 0;
	}
	if (irq_domain_associate(domain, (unsigned int)n, hwirq)) {
		irq_free_desc((unsigned int)n);
		return 0;
	}
	return (unsigned int)n;
}

// Needs exactly the numbers from irq_base on, and fails if one of them is taken. Failures of
// single associations are not reported to the caller.
int irq_create_strict_mappings(struct irq_domain *domain, unsigned int irq_base,
			       irq_hw_number_t hwirq_base, int count)
{
	int ret = irq_alloc_descs((int)irq_base, irq_base, (unsigned int)count, 0);
	if (ret < 0)
		return ret;
	irq_domain_associate_many(domain, irq_base, hwirq_base, count);
	return 0;
}

void irq_dispose_mapping(unsigned int virq)
{
	struct irq_data *d = irq_get_irq_data(virq);
	if (!virq || !d || !d->domain)
		return;
	struct irq_domain *domain = d->domain;
	if (WARN_ON(domain->kind == IRQ_DOMAIN_LEGACY))
		return;
	// Teardown order matters: first block new requests, then detach chip and handler, then wait
	// for running handlers, and only then unmap and free the number for reuse.
	irq_set_status_flags(virq, IRQ_NOREQUEST);
	irq_set_chip_and_handler(virq, NULL, NULL);
	synchronize_irq(virq);
	if (domain->ops && domain->ops->unmap)
		domain->ops->unmap(domain, virq);
	{
		std::lock_guard g(domain_lock);
		revmap_set(domain, d->hwirq, 0);
		d->hwirq = 0;
		d->domain = NULL;
	}
	irq_free_desc(virq);
}

int irq_domain_xlate_onecell(struct irq_domain *d, struct device_node *ctrlr, const u32 *intspec,
			     unsigned int intsize, irq_hw_number_t *out_hwirq, unsigned int *out_type)
{
	if (WARN_ON(intsize < 1))
		return -EINVAL;
	*out_hwirq = intspec[0];
	*out_type = IRQ_TYPE_NONE;
	return 0;
}

// The first cell is the hwirq, the second the trigger type: {5, 4} gives hwirq 5, level-high. Bits
// outside the sense mask are dropped.
int irq_domain_xlate_twocell(struct irq_domain *d, struct device_node *ctrlr, const u32 *intspec,
			     unsigned int intsize, irq_hw_number_t *out_hwirq, unsigned int *out_type)
{
	if (WARN_ON(intsize < 2))
		return -EINVAL;
	*out_hwirq = intspec[0];
	*out_type = intspec[1] & IRQ_TYPE_SENSE_MASK;
	return 0;
}

int irq_domain_xlate_onetwocell(struct irq_domain *d, struct device_node *ctrlr,
				const u32 *intspec, unsigned int intsize,
				irq_hw_number_t *out_hwirq, unsigned int *out_type)
{
	if (WARN_ON(intsize < 1))
		return -EINVAL;
	*out_hwirq = intspec[0];
	*out_type = intsize > 1 ? intspec[1] & IRQ_TYPE_SENSE_MASK : (unsigned int)IRQ_TYPE_NONE;
	return 0;
}

// Maps a device tree specifier, returning 0 on failure. For the GIC, {0, 29, 4} is decoded to
// hwirq 29 + 16 + 16 = 61 with type 4, level-high.
unsigned int irq_create_of_mapping(struct device_node *controller, const u32 *intspec,
				   unsigned int intsize)
{
	struct irq_domain *domain = controller ? irq_find_host(controller) : irq_default_domain;
	if (!domain) {
		pr_warn("no irq domain found for %s !\n", of_node_full_name(controller));
		return 0;
	}
	irq_hw_number_t hwirq;
	unsigned int type = IRQ_TYPE_NONE;
	// Without an xlate hook the first cell is taken as the hwirq and the trigger type is left
	// alone.
	if (!domain->ops || !domain->ops->xlate) {
		if (!intsize)
			return 0;
		hwirq = intspec[0];
	} else if (domain->ops->xlate(domain, controller, intspec, intsize, &hwirq, &type)) {
		return 0;
	}
	unsigned int virq = irq_create_mapping(domain, hwirq);
	if (!virq)
		return 0;
	// The chip is reprogrammed only when the tree names a type that differs from the current one,
	// so mapping a line again doesn't disturb it.
	if (type != IRQ_TYPE_NONE && type != irq_get_trigger_type(virq))
		irq_set_irq_type(virq, type);
	return virq;
}
