// PFUZE100 power-management chip on I2C: six buck switchers, a boost converter, the
// always-on SNVS supply, the DDR reference and six LDOs, as regulators over the chip's
// register map.
#include <linux/err.h>
#include <linux/i2c.h>
#include <linux/init.h>
#include <linux/kernel.h>
#include <linux/module.h>
#include <linux/platform_device.h>
#include <linux/of.h>
#include <linux/regmap.h>
#include <linux/regulator/driver.h>
#include <linux/regulator/machine.h>
#include <linux/regulator/of_regulator.h>
#include <linux/slab.h>
#include <linux/string.h>

#include "pfuze100.h"

#define PFUZE100_DEVICEID 0x00
#define PFUZE100_REVID 0x03
#define PFUZE100_FABID 0x03

#define PFUZE100_SW1ABVOL 0x20
#define PFUZE100_SW1CVOL 0x2e
#define PFUZE100_SW2VOL 0x35
#define PFUZE100_SW3AVOL 0x3c
#define PFUZE100_SW3BVOL 0x43
#define PFUZE100_SW4VOL 0x4a
#define PFUZE100_SWBSTCON1 0x66
#define PFUZE100_VREFDDRCON 0x6a
#define PFUZE100_VSNVSVOL 0x6b
#define PFUZE100_VGEN1VOL 0x6c
#define PFUZE100_VGEN2VOL 0x6d
#define PFUZE100_VGEN3VOL 0x6e
#define PFUZE100_VGEN4VOL 0x6f
#define PFUZE100_VGEN5VOL 0x70
#define PFUZE100_VGEN6VOL 0x71

#define PFUZE100_SW_HIGH_RANGE 0x40 // bit 6 of SW2..SW4's selector: 800 mV + 50 mV steps

enum { SW1AB, SW1C, SW2, SW3A, SW3B, SW4, SWBST, VSNVS, VREFDDR, VGEN1, VGEN2, VGEN3, VGEN4, VGEN5, VGEN6 };

struct pfuze_regulator {
	struct regulator_desc desc;
	unsigned char stby_reg;
	unsigned char stby_mask;
};

struct pfuze_chip {
	struct regmap *regmap;
	struct device *dev;
	struct pfuze_regulator regulator_descs[PFUZE100_MAX_REGULATOR];
	struct regulator_dev *regulators[PFUZE100_MAX_REGULATOR];
};

static const unsigned int pfuze100_swbst[] = { 5000000, 5050000, 5100000, 5150000 };
static const unsigned int pfuze100_vsnvs[] = { 1000000, 1100000, 1200000, 1300000, 1500000, 1800000, 3000000 };

static const struct i2c_device_id pfuze_device_id[] = {
	{ .name = "pfuze100" },
	{}
};

static const struct of_device_id pfuze_dt_ids[] = {
	{ .compatible = "dez,pfuze100" },
	{}
};

static int pfuze100_set_ramp_delay(struct regulator_dev *rdev, int ramp_delay)
{
	struct pfuze_chip *pfuze100 = rdev_get_drvdata(rdev);
	int id = rdev->desc->id;
	unsigned int ramp_bits;
	int ret;

	if (id > SW4)
		return -EACCES;
	// A rate of 0 µV/µs has no step time.
	if (ramp_delay <= 0)
		return -EINVAL;

	ramp_delay = 12500 / ramp_delay;
	ramp_bits = (ramp_delay >> 1) - (ramp_delay >> 3);
	ret = regmap_update_bits(pfuze100->regmap, rdev->desc->vsel_reg + 4, 0xc0, ramp_bits << 6);
	if (ret < 0)
		dev_err(pfuze100->dev, "ramp failed, err %d\n", ret);
	return ret;
}

static const struct regulator_ops pfuze100_ldo_regulator_ops = {
	.list_voltage = regulator_list_voltage_linear,
	.set_voltage_sel = regulator_set_voltage_sel_regmap,
	.get_voltage_sel = regulator_get_voltage_sel_regmap,
	.enable = regulator_enable_regmap,
	.disable = regulator_disable_regmap,
	.is_enabled = regulator_is_enabled_regmap,
};

static const struct regulator_ops pfuze100_fixed_regulator_ops = {
	.list_voltage = regulator_list_voltage_linear,
};

static const struct regulator_ops pfuze100_sw_regulator_ops = {
	.list_voltage = regulator_list_voltage_linear,
	.set_voltage_sel = regulator_set_voltage_sel_regmap,
	.get_voltage_sel = regulator_get_voltage_sel_regmap,
	.set_ramp_delay = pfuze100_set_ramp_delay,
	.set_voltage_time_sel = regulator_set_voltage_time_sel,
};

static const struct regulator_ops pfuze100_swb_regulator_ops = {
	.list_voltage = regulator_list_voltage_table,
	.map_voltage = regulator_map_voltage_ascend,
	.set_voltage_sel = regulator_set_voltage_sel_regmap,
	.get_voltage_sel = regulator_get_voltage_sel_regmap,
};

static constexpr struct pfuze_regulator sw_reg(const char *name, int id, unsigned min, unsigned vsel)
{
	struct pfuze_regulator r = {};
	r.desc.name = name;
	r.desc.id = id;
	r.desc.n_voltages = 64;
	r.desc.ops = &pfuze100_sw_regulator_ops;
	r.desc.type = REGULATOR_VOLTAGE;
	r.desc.min_uV = min;
	r.desc.uV_step = 25000;
	r.desc.vsel_reg = vsel;
	r.desc.vsel_mask = 0x3f;
	r.stby_reg = vsel + 1;
	r.stby_mask = 0x3f;
	return r;
}

static constexpr struct pfuze_regulator table_reg(const char *name, int id, const unsigned int *table, unsigned n,
						  unsigned vsel, unsigned mask)
{
	struct pfuze_regulator r = {};
	r.desc.name = name;
	r.desc.id = id;
	r.desc.n_voltages = n;
	r.desc.ops = &pfuze100_swb_regulator_ops;
	r.desc.type = REGULATOR_VOLTAGE;
	r.desc.volt_table = table;
	r.desc.vsel_reg = vsel;
	r.desc.vsel_mask = mask;
	return r;
}

static constexpr struct pfuze_regulator fixed_reg(const char *name, int id, unsigned uV, unsigned reg,
						  unsigned mask)
{
	struct pfuze_regulator r = {};
	r.desc.name = name;
	r.desc.id = id;
	r.desc.n_voltages = 1;
	r.desc.ops = &pfuze100_fixed_regulator_ops;
	r.desc.type = REGULATOR_VOLTAGE;
	r.desc.min_uV = uV;
	r.desc.enable_reg = reg;
	r.desc.enable_mask = mask;
	return r;
}

static constexpr struct pfuze_regulator vgen_reg(const char *name, int id, unsigned min, unsigned step,
						 unsigned reg)
{
	struct pfuze_regulator r = {};
	r.desc.name = name;
	r.desc.id = id;
	r.desc.n_voltages = 16;
	r.desc.ops = &pfuze100_ldo_regulator_ops;
	r.desc.type = REGULATOR_VOLTAGE;
	r.desc.min_uV = min;
	r.desc.uV_step = step;
	r.desc.vsel_reg = reg;
	r.desc.vsel_mask = 0x0f;
	r.desc.enable_reg = reg;
	r.desc.enable_mask = 0x10;
	r.stby_reg = reg;
	r.stby_mask = 0x20;
	return r;
}

static const struct pfuze_regulator pfuze100_regulators[PFUZE100_MAX_REGULATOR] = {
	sw_reg("SW1AB", SW1AB, 300000, PFUZE100_SW1ABVOL),
	sw_reg("SW1C", SW1C, 300000, PFUZE100_SW1CVOL),
	sw_reg("SW2", SW2, 400000, PFUZE100_SW2VOL),
	sw_reg("SW3A", SW3A, 400000, PFUZE100_SW3AVOL),
	sw_reg("SW3B", SW3B, 400000, PFUZE100_SW3BVOL),
	sw_reg("SW4", SW4, 400000, PFUZE100_SW4VOL),
	table_reg("SWBST", SWBST, pfuze100_swbst, ARRAY_SIZE(pfuze100_swbst), PFUZE100_SWBSTCON1, 0x3),
	table_reg("VSNVS", VSNVS, pfuze100_vsnvs, ARRAY_SIZE(pfuze100_vsnvs), PFUZE100_VSNVSVOL, 0x7),
	fixed_reg("VREFDDR", VREFDDR, 750000, PFUZE100_VREFDDRCON, 0x10),
	vgen_reg("VGEN1", VGEN1, 800000, 50000, PFUZE100_VGEN1VOL),
	vgen_reg("VGEN2", VGEN2, 800000, 50000, PFUZE100_VGEN2VOL),
	vgen_reg("VGEN3", VGEN3, 1800000, 100000, PFUZE100_VGEN3VOL),
	vgen_reg("VGEN4", VGEN4, 1800000, 100000, PFUZE100_VGEN4VOL),
	vgen_reg("VGEN5", VGEN5, 1800000, 100000, PFUZE100_VGEN5VOL),
	vgen_reg("VGEN6", VGEN6, 1800000, 100000, PFUZE100_VGEN6VOL),
};

static struct of_regulator_match pfuze100_matches[] = {
	{ .name = "sw1ab" }, { .name = "sw1c" },   { .name = "sw2" },     { .name = "sw3a" },  { .name = "sw3b" },
	{ .name = "sw4" },   { .name = "swbst" },  { .name = "vsnvs" },   { .name = "vrefddr" }, { .name = "vgen1" },
	{ .name = "vgen2" }, { .name = "vgen3" },  { .name = "vgen4" },   { .name = "vgen5" }, { .name = "vgen6" },
};

static int pfuze_parse_regulators_dt(struct pfuze_chip *chip)
{
	struct device *dev = chip->dev;
	struct device_node *np, *parent;
	int ret;

	np = of_node_get(dev->of_node);
	if (!np)
		return 0;

	parent = of_get_child_by_name(np, "regulators");
	of_node_put(np);
	if (!parent) {
		dev_err(dev, "regulators node not found\n");
		return -EINVAL;
	}

	ret = of_regulator_match(dev, parent, pfuze100_matches, ARRAY_SIZE(pfuze100_matches));
	of_node_put(parent);
	if (ret < 0) {
		dev_err(dev, "Error parsing regulator init data: %d\n", ret);
		return ret;
	}
	return 0;
}

static int pfuze_identify(struct pfuze_chip *pfuze_chip)
{
	unsigned int value;
	int ret;

	ret = regmap_read(pfuze_chip->regmap, PFUZE100_DEVICEID, &value);
	if (ret)
		return ret;

	if (value & 0x0f) {
		dev_warn(pfuze_chip->dev, "Illegal ID: %x\n", value);
		return -ENODEV;
	}

	ret = regmap_read(pfuze_chip->regmap, PFUZE100_REVID, &value);
	if (ret)
		return ret;
	dev_info(pfuze_chip->dev, "Full lay: %x, Metal lay: %x\n", (value & 0xf0) >> 4, value & 0x0f);

	ret = regmap_read(pfuze_chip->regmap, PFUZE100_FABID, &value);
	if (ret)
		return ret;
	dev_info(pfuze_chip->dev, "FAB: %x, FIN: %x\n", (value & 0xc) >> 2, value & 0x3);

	return 0;
}

static const struct regmap_config pfuze_regmap_config = {
	.reg_bits = 8,
	.val_bits = 8,
	.max_register = 0x7f,
	.cache_type = REGCACHE_RBTREE,
};

static int pfuze100_regulator_probe(struct i2c_client *client, const struct i2c_device_id *id)
{
	struct pfuze_chip *pfuze_chip;
	struct pfuze_regulator_platform_data *pdata = dev_get_platdata(&client->dev);
	struct regulator_config config = {};
	int i, ret;

	pfuze_chip = devm_kzalloc(&client->dev, sizeof(*pfuze_chip), GFP_KERNEL);
	if (!pfuze_chip)
		return -ENOMEM;

	i2c_set_clientdata(client, pfuze_chip);
	memcpy(pfuze_chip->regulator_descs, pfuze100_regulators, sizeof(pfuze_chip->regulator_descs));
	pfuze_chip->dev = &client->dev;

	pfuze_chip->regmap = devm_regmap_init_i2c(client, &pfuze_regmap_config);
	if (IS_ERR(pfuze_chip->regmap)) {
		ret = PTR_ERR(pfuze_chip->regmap);
		dev_err(&client->dev, "regmap allocation failed with err %d\n", ret);
		return ret;
	}

	ret = pfuze_identify(pfuze_chip);
	if (ret) {
		dev_err(&client->dev, "unrecognized pfuze chip ID!\n");
		return ret;
	}

	ret = pfuze_parse_regulators_dt(pfuze_chip);
	if (ret)
		return ret;

	for (i = 0; i < PFUZE100_MAX_REGULATOR; i++) {
		struct regulator_init_data *init_data;
		struct regulator_desc *desc;
		unsigned int val;

		desc = &pfuze_chip->regulator_descs[i].desc;

		if (pdata)
			init_data = pdata->init_data[i];
		else
			init_data = pfuze100_matches[i].init_data;

		// SW2..SW4 run in the range the chip was left in.
		if (i > SW1C && i < SWBST) {
			regmap_read(pfuze_chip->regmap, desc->vsel_reg, &val);
			if (val & PFUZE100_SW_HIGH_RANGE) {
				desc->min_uV = 800000;
				desc->uV_step = 50000;
				desc->n_voltages = 51;
			}
		}

		config.dev = &client->dev;
		config.init_data = init_data;
		config.driver_data = pfuze_chip;
		config.of_node = pfuze100_matches[i].of_node;
		config.regmap = pfuze_chip->regmap;

		pfuze_chip->regulators[i] = regulator_register(desc, &config);
		if (IS_ERR(pfuze_chip->regulators[i])) {
			dev_err(&client->dev, "register regulator%s failed\n", pfuze100_regulators[i].desc.name);
			ret = PTR_ERR(pfuze_chip->regulators[i]);
			while (--i >= 0)
				regulator_unregister(pfuze_chip->regulators[i]);
			return ret;
		}
	}

	return 0;
}

static int pfuze100_regulator_remove(struct i2c_client *client)
{
	struct pfuze_chip *pfuze_chip = i2c_get_clientdata(client);

	for (int i = 0; i < PFUZE100_MAX_REGULATOR; i++)
		regulator_unregister(pfuze_chip->regulators[i]);
	return 0;
}

static struct i2c_driver pfuze_driver = {
	.probe = pfuze100_regulator_probe,
	.remove = pfuze100_regulator_remove,
	.driver = {
		.name = "pfuze100",
		.owner = THIS_MODULE,
		.of_match_table = pfuze_dt_ids,
	},
	.id_table = pfuze_device_id,
};
module_i2c_driver(pfuze_driver);
