#pragma once
// Interrupts described by the device tree: "interrupts" of a node translated through the
// domain of its interrupt parent ("interrupt-parent", inherited from the ancestors).
#include <linux/compiler.h>
#include <linux/types.h>
#include <linux/irq.h>
#include <linux/irqdomain.h>

struct device_node;
struct resource;
struct of_device_id;

#define OF_MAX_IRQ_SPEC 4

struct of_irq {
	struct device_node *controller;
	u32 size;
	u32 specifier[OF_MAX_IRQ_SPEC];
};

typedef int (*of_irq_init_cb_t)(struct device_node *, struct device_node *);

// The index-th interrupt of dev as an interrupt number (mapped on first use); 0 when there is
// none or it cannot be mapped.
unsigned int irq_of_parse_and_map(struct device_node *dev, int index);
int of_irq_map_one(struct device_node *device, int index, struct of_irq *out_irq);
struct device_node *of_irq_find_parent(struct device_node *child);
// Fills r (IORESOURCE_IRQ, name from "interrupt-names" or the node's full name); returns
// the interrupt number, 0 when there is none.
int of_irq_to_resource(struct device_node *dev, int index, struct resource *r);
int of_irq_count(struct device_node *dev);
int of_irq_to_resource_table(struct device_node *dev, struct resource *res, int nr_irqs);
// For the platform-device code: with res NULL the number of interrupts of np, else the
// first nr of them as resources (the number filled).
int of_irq_platform_resources(struct device_node *np, struct resource *res, int nr);
// Starts the matching interrupt controllers, parents before children; data of each match
// is its of_irq_init_cb_t.
void of_irq_init(const struct of_device_id *matches);
