#pragma once
// Interrupt domains: a controller's hardware interrupt numbers translated to interrupt
// numbers. Legacy domains map a fixed block (virq = first_irq + hwirq - first_hwirq), linear
// and tree domains allocate a descriptor per hardware number on first mapping.
#include <linux/compiler.h>
#include <linux/types.h>
#include <linux/list.h>
#include <linux/irq.h>

struct device_node;
struct irq_domain;

struct irq_domain_ops {
	int (*match)(struct irq_domain *d, struct device_node *node);
	int (*map)(struct irq_domain *d, unsigned int virq, irq_hw_number_t hw);
	void (*unmap)(struct irq_domain *d, unsigned int virq);
	int (*xlate)(struct irq_domain *d, struct device_node *node, const u32 *intspec,
		     unsigned int intsize, unsigned long *out_hwirq, unsigned int *out_type);
};

enum irq_domain_kind { IRQ_DOMAIN_LEGACY, IRQ_DOMAIN_LINEAR, IRQ_DOMAIN_TREE };

struct irq_domain {
	struct list_head link;
	const char *name;
	const struct irq_domain_ops *ops;
	void *host_data;
	struct device_node *of_node;
	enum irq_domain_kind kind;
	irq_hw_number_t hwirq_max;  /* hardware numbers 0..hwirq_max-1 (legacy: first_hwirq..) */
	unsigned int first_irq;     /* legacy */
	irq_hw_number_t first_hwirq; /* legacy */
	unsigned int revmap_size;   /* linear */
	void *revmap_tree;          /* tree: the layer's own map */
	unsigned int linear_revmap[0];
};

#define IRQ_DOMAIN_MAP_LEGACY 0

extern const struct irq_domain_ops irq_domain_simple_ops;

struct irq_domain *irq_domain_add_simple(struct device_node *of_node, unsigned int size,
					 unsigned int first_irq, const struct irq_domain_ops *ops,
					 void *host_data);
struct irq_domain *irq_domain_add_legacy(struct device_node *of_node, unsigned int size,
					 unsigned int first_irq, irq_hw_number_t first_hwirq,
					 const struct irq_domain_ops *ops, void *host_data);
struct irq_domain *irq_domain_add_linear(struct device_node *of_node, unsigned int size,
					 const struct irq_domain_ops *ops, void *host_data);
struct irq_domain *irq_domain_add_tree(struct device_node *of_node,
				       const struct irq_domain_ops *ops, void *host_data);
static inline struct irq_domain *irq_domain_add_legacy_isa(struct device_node *of_node,
							   const struct irq_domain_ops *ops,
							   void *host_data)
{
	return irq_domain_add_legacy(of_node, 16, 0, 0, ops, host_data);
}
void irq_domain_remove(struct irq_domain *domain);

struct irq_domain *irq_find_host(struct device_node *node);
void irq_set_default_host(struct irq_domain *host);

int irq_domain_associate(struct irq_domain *domain, unsigned int irq, irq_hw_number_t hwirq);
void irq_domain_associate_many(struct irq_domain *domain, unsigned int irq_base,
			       irq_hw_number_t hwirq_base, int count);

// 0 when no mapping could be made.
unsigned int irq_create_mapping(struct irq_domain *host, irq_hw_number_t hwirq);
int irq_create_strict_mappings(struct irq_domain *domain, unsigned int irq_base,
			       irq_hw_number_t hwirq_base, int count);
void irq_dispose_mapping(unsigned int virq);
// 0 when hwirq is not mapped.
unsigned int irq_find_mapping(struct irq_domain *host, irq_hw_number_t hwirq);
static inline unsigned int irq_linear_revmap(struct irq_domain *domain, irq_hw_number_t hwirq)
{
	return irq_find_mapping(domain, hwirq);
}

int irq_domain_xlate_onecell(struct irq_domain *d, struct device_node *ctrlr, const u32 *intspec,
			     unsigned int intsize, irq_hw_number_t *out_hwirq, unsigned int *out_type);
int irq_domain_xlate_twocell(struct irq_domain *d, struct device_node *ctrlr, const u32 *intspec,
			     unsigned int intsize, irq_hw_number_t *out_hwirq, unsigned int *out_type);
int irq_domain_xlate_onetwocell(struct irq_domain *d, struct device_node *ctrlr,
				const u32 *intspec, unsigned int intsize,
				irq_hw_number_t *out_hwirq, unsigned int *out_type);

// An interrupt specifier of controller (cells as in the device tree, host order) to an
// interrupt number; 0 on failure.
unsigned int irq_create_of_mapping(struct device_node *controller, const u32 *intspec,
				   unsigned int intsize);
