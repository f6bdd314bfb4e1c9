#pragma once
// Register ranges of device-tree nodes: "reg" entries translated through the buses'
// "ranges" to CPU physical addresses, and mapped.
#include <linux/of.h>
#include <linux/ioport.h>

/* The CPU physical address of a bus address at dev's level, or OF_BAD_ADDR. */
u64 of_translate_address(struct device_node *dev, const __be32 *in_addr);
/* The index-th "reg" entry (cells untranslated); size and flags (IORESOURCE_MEM) when asked. */
const __be32 *of_get_address(struct device_node *dev, int index, u64 *size, unsigned int *flags);
/* The index-th "reg" entry as a CPU memory resource, named by "reg-names" when present.
 * 0, or -EINVAL when there is no such entry or it cannot be translated. */
int of_address_to_resource(struct device_node *dev, int index, struct resource *r);
/* ioremap of the index-th "reg" entry; NULL on failure. */
void __iomem *of_iomap(struct device_node *device, int index);
