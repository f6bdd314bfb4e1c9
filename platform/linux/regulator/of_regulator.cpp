// Regulator init data from the device tree.
#include <linux/regulator/of_regulator.h>
#include <linux/regulator/machine.h>
#include <linux/device.h>
#include <linux/of.h>
#include <linux/slab.h>
#include <linux/string.h>

namespace {

void of_get_regulation_constraints(struct device_node *np, struct regulator_init_data **init_data)
{
	struct regulation_constraints *c = &(*init_data)->constraints;
	u32 v;
	c->name = of_get_property(np, "regulator-name", NULL);
	if (!of_property_read_u32(np, "regulator-min-microvolt", &v))
		c->min_uV = v;
	if (!of_property_read_u32(np, "regulator-max-microvolt", &v))
		c->max_uV = v;
	// A range means the voltage may be changed; one voltage is applied at registration.
	if (c->min_uV != c->max_uV)
		c->valid_ops_mask |= REGULATOR_CHANGE_VOLTAGE;
	if (c->min_uV && c->max_uV && c->min_uV == c->max_uV)
		c->apply_uV = true;
	if (!of_property_read_u32(np, "regulator-microvolt-offset", &v))
		c->uV_offset = v;
	if (!of_property_read_u32(np, "regulator-min-microamp", &v))
		c->min_uA = v;
	if (!of_property_read_u32(np, "regulator-max-microamp", &v))
		c->max_uA = v;
	if (c->min_uA != c->max_uA)
		c->valid_ops_mask |= REGULATOR_CHANGE_CURRENT;
	c->boot_on = of_property_read_bool(np, "regulator-boot-on");
	c->always_on = of_property_read_bool(np, "regulator-always-on");
	if (!c->always_on) // only a rail that may go off can be switched
		c->valid_ops_mask |= REGULATOR_CHANGE_STATUS;
	if (!of_property_read_u32(np, "regulator-ramp-delay", &v)) {
		if (v)
			c->ramp_delay = v;
		else
			c->ramp_disable = true;
	}
}

} // namespace

struct regulator_init_data *of_get_regulator_init_data(struct device *dev, struct device_node *node)
{
	if (!node)
		return NULL;
	struct regulator_init_data *init_data = devm_kzalloc(dev, sizeof(*init_data), GFP_KERNEL);
	if (!init_data)
		return NULL;
	of_get_regulation_constraints(node, &init_data);
	return init_data;
}

int of_regulator_match(struct device *dev, struct device_node *node, struct of_regulator_match *matches,
		       unsigned int num_matches)
{
	if (!dev || !node)
		return -EINVAL;
	for (unsigned i = 0; i < num_matches; i++) {
		matches[i].init_data = NULL;
		matches[i].of_node = NULL;
	}
	unsigned count = 0;
	struct device_node *child;
	for_each_child_of_node(node, child) {
		for (unsigned i = 0; i < num_matches; i++) {
			struct of_regulator_match *m = &matches[i];
			if (m->of_node || strcmp(m->name, child->name))
				continue;
			m->init_data = of_get_regulator_init_data(dev, child);
			if (!m->init_data) {
				dev_err(dev, "failed to parse DT for regulator %s\n", child->name);
				of_node_put(child);
				return -EINVAL;
			}
			m->of_node = of_node_get(child);
			count++;
			break;
		}
	}
	return count;
}
