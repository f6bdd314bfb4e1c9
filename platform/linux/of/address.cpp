// "reg" entries: their cells, their translation through the buses' "ranges" to CPU
// physical addresses, and their mapping.
#include <linux/of_address.h>
#include <linux/kernel.h>
#include <linux/io.h>

#define OF_MAX_ADDR_CELLS 4

static bool cells_ok(int na) { return na > 0 && na <= OF_MAX_ADDR_CELLS; }

// Maps addr (na cells, at the level of a bus whose node is 'bus') to the bus's parent
// address space. false when no range covers it.
static bool translate_one(struct device_node *bus, u64 *addr, int na, int ns, int pna)
{
	int rlen;
	const __be32 *ranges = of_get_property(bus, "ranges", &rlen);

	if (!ranges) {
		pr_debug("%s: no ranges; cannot translate\n", bus->full_name);
		return false;
	}
	// An empty "ranges" is an identity mapping.
	if (rlen == 0)
		return true;

	int rone = na + pna + ns;
	for (int left = rlen / 4; left >= rone; left -= rone, ranges += rone) {
		u64 child = of_read_number(ranges, na);
		u64 parent = of_read_number(ranges + na, pna);
		u64 size = of_read_number(ranges + na + pna, ns);
		if (*addr >= child && *addr - child < size) {
			*addr = *addr - child + parent;
			return true;
		}
	}
	pr_debug("%s: no range covers 0x%llx\n", bus->full_name, (unsigned long long)*addr);
	return false;
}

u64 of_translate_address(struct device_node *dev, const __be32 *in_addr)
{
	if (!dev || !in_addr)
		return OF_BAD_ADDR;
	struct device_node *bus = dev->parent;
	if (!bus)
		return OF_BAD_ADDR;

	int na = of_n_addr_cells(dev);
	int ns = of_n_size_cells(dev);
	if (!cells_ok(na) || ns < 0 || ns > OF_MAX_ADDR_CELLS) {
		pr_err("%s: bad cell count\n", dev->full_name);
		return OF_BAD_ADDR;
	}
	u64 addr = of_read_number(in_addr, na);

	// Climb bus by bus until the root, whose address space is the CPU's.
	while (bus->parent) {
		int pna = of_n_addr_cells(bus);
		int pns = of_n_size_cells(bus);
		if (!cells_ok(pna) || pns < 0 || pns > OF_MAX_ADDR_CELLS)
			return OF_BAD_ADDR;
		if (!translate_one(bus, &addr, na, ns, pna))
			return OF_BAD_ADDR;
		na = pna;
		ns = pns;
		bus = bus->parent;
	}
	return addr;
}

const __be32 *of_get_address(struct device_node *dev, int index, u64 *size, unsigned int *flags)
{
	if (!dev || index < 0 || !dev->parent)
		return NULL;
	int na = of_n_addr_cells(dev);
	int ns = of_n_size_cells(dev);
	if (!cells_ok(na) || ns < 0 || ns > OF_MAX_ADDR_CELLS)
		return NULL;

	int psize;
	const __be32 *prop = of_get_property(dev, "reg", &psize);
	if (!prop)
		return NULL;
	int onesize = na + ns;
	int entries = (psize / 4) / onesize;
	if (index >= entries)
		return NULL;
	prop += index * onesize;
	if (size)
		*size = of_read_number(prop + na, ns);
	if (flags)
		*flags = IORESOURCE_MEM;
	return prop;
}

int of_address_to_resource(struct device_node *dev, int index, struct resource *r)
{
	u64 size;
	unsigned int flags;
	const __be32 *addrp = of_get_address(dev, index, &size, &flags);
	if (!addrp)
		return -EINVAL;

	u64 taddr = of_translate_address(dev, addrp);
	if (taddr == OF_BAD_ADDR)
		return -EINVAL;
	// The board's physical space is 32 bits wide.
	if (size == 0 || taddr > 0xffffffffULL || taddr + size - 1 > 0xffffffffULL)
		return -EINVAL;

	const char *name = NULL;
	if (of_property_read_string_index(dev, "reg-names", index, &name))
		name = dev->full_name;

	memset(r, 0, sizeof(*r));
	r->start = (resource_size_t)taddr;
	r->end = (resource_size_t)(taddr + size - 1);
	r->flags = flags;
	r->name = name;
	return 0;
}

void __iomem *of_iomap(struct device_node *np, int index)
{
	struct resource res;
	if (of_address_to_resource(np, index, &res))
		return NULL;
	return ioremap(res.start, resource_size(&res));
}
