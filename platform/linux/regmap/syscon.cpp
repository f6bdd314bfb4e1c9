// System controllers: one shared register map per "syscon" node, made at its first lookup.
#include <linux/mfd/syscon.h>
#include <linux/regmap.h>
#include <linux/of.h>
#include <linux/of_address.h>
#include <linux/platform_device.h>
#include <linux/mutex.h>
#include <linux/string.h>

#include <map>

namespace {

DEFINE_MUTEX(syscon_lock);
// Allocated on first use and not deleted, so the table also outlives the destruction of static
// objects at exit.
std::map<struct device_node *, struct regmap *> &maps()
{
	static auto *m = new std::map<struct device_node *, struct regmap *>;
	return *m;
}

// Blocks whose registers come with SET/CLR aliases at +4/+8: their maps set and clear bits
// through the aliases (see linux/regmap.h).
const char *const set_clr_blocks[] = { "dez,vav6u-anatop", "dez,imx6sl-anatop" };

} // namespace

struct regmap *syscon_node_to_regmap(struct device_node *np)
{
	if (!np || !of_device_is_compatible(np, "syscon"))
		return (struct regmap *)ERR_PTR(-ENODEV);
	// Held from the lookup until the new map is stored; otherwise two first callers could each
	// make a map, with separate locks, for the same registers.
	mutex_lock(&syscon_lock);
	auto it = maps().find(np);
	if (it != maps().end()) {
		struct regmap *m = it->second;
		mutex_unlock(&syscon_lock);
		return m;
	}
	void __iomem *base = of_iomap(np, 0);
	if (!base) {
		mutex_unlock(&syscon_lock);
		return (struct regmap *)ERR_PTR(-ENOMEM);
	}
	struct regmap_config cfg = {};
	cfg.name = np->full_name;
	cfg.reg_bits = 32;
	cfg.val_bits = 32;
	cfg.reg_stride = 4;
	cfg.fast_io = true;
	// Nodes that match none of these keep both offsets at 0, and regmap_update_bits then uses
	// plain writes.
	for (const char *c : set_clr_blocks) {
		if (of_device_is_compatible(np, c)) {
			cfg.set_offset = 4;
			cfg.clr_offset = 8;
		}
	}
	struct regmap *m = regmap_init_mmio(NULL, base, &cfg);
	// The table takes its own node reference, because the node pointer is the key and must stay
	// valid. A failed map is not stored, so a later lookup tries again.
	if (!IS_ERR(m))
		maps()[of_node_get(np)] = m;
	mutex_unlock(&syscon_lock);
	return m;
}

struct regmap *syscon_regmap_lookup_by_compatible(const char *s)
{
	struct device_node *np = of_find_compatible_node(NULL, NULL, s);
	if (!np)
		return (struct regmap *)ERR_PTR(-ENODEV);
	struct regmap *m = syscon_node_to_regmap(np);
	// Gives back the reference from the search; the table holds one of its own.
	of_node_put(np);
	return m;
}

struct regmap *syscon_regmap_lookup_by_pdevname(const char *s)
{
	struct device *dev = bus_find_device_by_name(&platform_bus_type, NULL, s);
	// The device may still appear, so the caller is told to retry, unlike the -ENODEV given for a
	// missing node.
	if (!dev)
		return (struct regmap *)ERR_PTR(-EPROBE_DEFER);
	struct regmap *m = syscon_node_to_regmap(dev->of_node);
	put_device(dev);
	return m;
}

struct regmap *syscon_regmap_lookup_by_phandle(struct device_node *np, const char *property)
{
	// Without a property, np itself is the system controller. Taking a reference in that case too
	// lets the of_node_put below serve both branches.
	struct device_node *syscon_np = property ? of_parse_phandle(np, property, 0) : of_node_get(np);
	if (!syscon_np)
		return (struct regmap *)ERR_PTR(-ENODEV);
	struct regmap *m = syscon_node_to_regmap(syscon_np);
	of_node_put(syscon_np);
	return m;
}
