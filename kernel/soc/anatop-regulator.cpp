// ANATOP LDO regulators: each on-chip LDO is a voltage field of an ANATOP register, reached
// through the block's shared register map. A field of 0 switches the LDO off.
//
// Enabling restores the rail's own selector: the one it had when it was switched off, or
// the one asked for while it was off (the field 9 bits above belongs to the next rail of
// REG_CORE, so it cannot serve as this rail's copy). A rail off at probe comes back at the
// lowest voltage its constraints allow.
#include <linux/kernel.h>
#include <linux/module.h>
#include <linux/init.h>
#include <linux/of.h>
#include <linux/platform_device.h>
#include <linux/slab.h>
#include <linux/string.h>
#include <linux/regmap.h>
#include <linux/mfd/syscon.h>
#include <linux/regulator/driver.h>
#include <linux/regulator/machine.h>
#include <linux/regulator/of_regulator.h>

// Registers one linear regulator per matching device tree node and serves the regulator core's
// calls on it. Probe reads the field's place and voltage range from the node, chooses the first
// selector to restore and registers; the ops then get their anatop_regulator back as driver data.
// The hardware field tells whether the rail is on and at what voltage, while sel remembers the
// voltage across an off period. Setting a voltage and disabling update sel; enabling, the enable
// time and voltage reads of an off rail use it.
#define LDO_RAMP_UP_UNIT_IN_CYCLES 64 // 64 cycles of the 24 MHz clock per step
#define LDO_RAMP_UP_FREQ_IN_MHZ 24

struct anatop_regulator {
	const char *name;
	// Offset in the register map; 0 means no register, and the ops that touch the hardware then
	// return -ENOTSUPP.
	u32 control_reg;
	struct regmap *anatop;
	int vol_bit_shift;
	int vol_bit_width;
	u32 delay_reg;
	int delay_bit_shift;
	int delay_bit_width;
	// The selector that stands for min_voltage; each one above it adds 25 mV.
	int min_bit_val;
	int min_voltage;
	int max_voltage;
	struct regulator_desc rdesc;
	struct regulator_init_data *initdata;
	unsigned int sel; // the selector to restore on enable
};

// Bits of this rail inside the shared register: width 5 at shift 9 gives 0x1f << 9 = 0x3e00. Probe
// limits the width to 31, as a shift by 32 would be undefined.
static u32 anatop_vol_mask(struct anatop_regulator *anatop_reg)
{
	return ((1u << anatop_reg->vol_bit_width) - 1) << anatop_reg->vol_bit_shift;
}

static int anatop_read_sel(struct anatop_regulator *anatop_reg, unsigned int *sel)
{
	u32 val;
	int ret = regmap_read(anatop_reg->anatop, anatop_reg->control_reg, &val);
	if (ret)
		return ret;
	*sel = (val & anatop_vol_mask(anatop_reg)) >> anatop_reg->vol_bit_shift;
	return 0;
}

static int anatop_regmap_set_voltage_sel(struct regulator_dev *reg, unsigned selector)
{
	struct anatop_regulator *anatop_reg = rdev_get_drvdata(reg);
	unsigned int cur = 0;

	if (!anatop_reg->control_reg)
		return -ENOTSUPP;
	// A rail that is off stays off; the voltage applies at the next enable.
	if (!anatop_read_sel(anatop_reg, &cur) && cur == 0) {
		// Only remembered: writing a nonzero selector to the field here would switch the rail on.
		anatop_reg->sel = selector;
		return 0;
	}
	anatop_reg->sel = selector;
	return regulator_set_voltage_sel_regmap(reg, selector);
}

static int anatop_regmap_get_voltage_sel(struct regulator_dev *reg)
{
	struct anatop_regulator *anatop_reg = rdev_get_drvdata(reg);
	unsigned int cur = 0;

	if (!anatop_reg->control_reg)
		return -ENOTSUPP;
	// An off rail reports the voltage it will come back with, not selector 0, which is no voltage
	// of the range.
	if (!anatop_read_sel(anatop_reg, &cur) && cur == 0)
		return anatop_reg->sel;
	return regulator_get_voltage_sel_regmap(reg);
}

static int anatop_regmap_enable(struct regulator_dev *reg)
{
	struct anatop_regulator *anatop_reg = rdev_get_drvdata(reg);
	unsigned int cur = 0;

	if (!anatop_reg->control_reg)
		return -ENOTSUPP;
	anatop_read_sel(anatop_reg, &cur);
	// Already on: OR-ing a selector into a live field would change its voltage.
	if (cur)
		return 0;
	// Offset +4 is the register's set address: bits written as 1 are set and the others keep their
	// value, so neighbouring rails are untouched. The selector lands intact only because the field
	// is 0 at this point.
	regmap_write(anatop_reg->anatop, anatop_reg->control_reg + 4,
		     (anatop_reg->sel << anatop_reg->vol_bit_shift) & anatop_vol_mask(anatop_reg));
	return 0;
}

static int anatop_regmap_disable(struct regulator_dev *reg)
{
	struct anatop_regulator *anatop_reg = rdev_get_drvdata(reg);
	unsigned int cur = 0;

	if (!anatop_reg->control_reg)
		return -ENOTSUPP;
	// Has to come before the clear below, which wipes the field. A field already at 0 is not
	// saved, so a second disable keeps the remembered selector.
	if (!anatop_read_sel(anatop_reg, &cur) && cur)
		anatop_reg->sel = cur;
	// Offset +8 is the clear address; the mask zeroes this rail's field alone.
	regmap_write(anatop_reg->anatop, anatop_reg->control_reg + 8, anatop_vol_mask(anatop_reg));
	return 0;
}

static int anatop_regmap_is_enabled(struct regulator_dev *reg)
{
	struct anatop_regulator *anatop_reg = rdev_get_drvdata(reg);
	unsigned int cur = 0;

	if (!anatop_reg->control_reg)
		return -ENOTSUPP;
	// A failed read counts as off, not as an error.
	if (anatop_read_sel(anatop_reg, &cur))
		return 0;
	return cur != 0;
}

static int anatop_regmap_set_voltage_time_sel(struct regulator_dev *reg, unsigned int old_sel,
					      unsigned int new_sel)
{
	struct anatop_regulator *anatop_reg = rdev_get_drvdata(reg);
	u32 val;
	int ret = 0;

	if (!anatop_reg->control_reg)
		return -ENOTSUPP;
	// Only a rise has to wait: the step time is 64 << d cycles of 24 MHz.
	if (anatop_reg->delay_bit_width && new_sel > old_sel) {
		regmap_read(anatop_reg->anatop, anatop_reg->delay_reg, &val);
		val = (val >> anatop_reg->delay_bit_shift) & ((1u << anatop_reg->delay_bit_width) - 1);
		// Microseconds, since cycles are divided by MHz; the + 1 makes up for the truncating
		// division. Four steps with a delay field of 0 take 4 * 64 / 24 + 1 = 11.
		ret = (new_sel - old_sel) * (LDO_RAMP_UP_UNIT_IN_CYCLES << val) / LDO_RAMP_UP_FREQ_IN_MHZ + 1;
	}
	return ret;
}

static int anatop_regmap_enable_time(struct regulator_dev *reg)
{
	struct anatop_regulator *anatop_reg = rdev_get_drvdata(reg);

	if (!anatop_reg->control_reg)
		return -ENOTSUPP;
	// Counts the enable as a rise from 0 to 28 steps above the selector. With sel 16 and a delay
	// field of 0 that is 44 * 64 / 24 + 1 = 118 us; without a delay field it is 0.
	return anatop_regmap_set_voltage_time_sel(reg, 0, anatop_reg->sel + 28);
}

static const struct regulator_ops anatop_rops = {
	.list_voltage = regulator_list_voltage_linear,
	.map_voltage = regulator_map_voltage_linear,
	.set_voltage_sel = anatop_regmap_set_voltage_sel,
	.get_voltage_sel = anatop_regmap_get_voltage_sel,
	.enable = anatop_regmap_enable,
	.disable = anatop_regmap_disable,
	.is_enabled = anatop_regmap_is_enabled,
	.enable_time = anatop_regmap_enable_time,
	.set_voltage_time_sel = anatop_regmap_set_voltage_time_sel,
};

static int anatop_regulator_probe(struct platform_device *pdev)
{
	struct device *dev = &pdev->dev;
	struct device_node *np = dev->of_node;
	struct device_node *anatop_np;
	struct regulator_desc *rdesc;
	struct regulator_dev *rdev;
	struct anatop_regulator *sreg;
	struct regulator_init_data *initdata;
	struct regulator_config config = {};
	const char *name;
	unsigned int cur = 0;
	int ret = 0;

	initdata = of_get_regulator_init_data(dev, np);
	sreg = devm_kzalloc(dev, sizeof(*sreg), GFP_KERNEL);
	if (!sreg)
		return -ENOMEM;
	sreg->initdata = initdata;
	if (of_property_read_string(np, "regulator-name", &name)) {
		dev_err(dev, "no regulator-name property set\n");
		return -EINVAL;
	}
	// Own copy of the name, not device managed: failures after this point must go through the fail
	// label, which frees it.
	sreg->name = kstrdup(name, GFP_KERNEL);
	if (!sreg->name)
		return -ENOMEM;
	rdesc = &sreg->rdesc;
	rdesc->name = sreg->name;
	rdesc->type = REGULATOR_VOLTAGE;
	rdesc->owner = THIS_MODULE;

	anatop_np = of_get_parent(np);
	if (!anatop_np) {
		ret = -ENODEV;
		goto fail;
	}
	sreg->anatop = syscon_node_to_regmap(anatop_np);
	// Drops the reference of_get_parent took; the node is needed only for the map lookup.
	of_node_put(anatop_np);
	if (IS_ERR(sreg->anatop)) {
		ret = PTR_ERR(sreg->anatop);
		goto fail;
	}

	ret = of_property_read_u32(np, "anatop-reg-offset", &sreg->control_reg);
	if (ret) {
		dev_err(dev, "no anatop-reg-offset property set\n");
		goto fail;
	}
	ret = of_property_read_u32(np, "anatop-vol-bit-width", (u32 *)&sreg->vol_bit_width);
	if (ret) {
		dev_err(dev, "no anatop-vol-bit-width property set\n");
		goto fail;
	}
	ret = of_property_read_u32(np, "anatop-vol-bit-shift", (u32 *)&sreg->vol_bit_shift);
	if (ret) {
		dev_err(dev, "no anatop-vol-bit-shift property set\n");
		goto fail;
	}
	ret = of_property_read_u32(np, "anatop-min-bit-val", (u32 *)&sreg->min_bit_val);
	if (ret) {
		dev_err(dev, "no anatop-min-bit-val property set\n");
		goto fail;
	}
	ret = of_property_read_u32(np, "anatop-min-voltage", (u32 *)&sreg->min_voltage);
	if (ret) {
		dev_err(dev, "no anatop-min-voltage property set\n");
		goto fail;
	}
	ret = of_property_read_u32(np, "anatop-max-voltage", (u32 *)&sreg->max_voltage);
	if (ret) {
		dev_err(dev, "no anatop-max-voltage property set\n");
		goto fail;
	}
	// A field that does not fit a 32-bit register cannot be driven.
	if (sreg->vol_bit_width <= 0 || sreg->vol_bit_width > 31 || sreg->vol_bit_shift < 0 ||
	    sreg->vol_bit_shift + sreg->vol_bit_width > 32 || sreg->max_voltage < sreg->min_voltage) {
		dev_err(dev, "invalid anatop voltage field of %s\n", sreg->name);
		ret = -EINVAL;
		goto fail;
	}

	// The delay field is optional.
	of_property_read_u32(np, "anatop-delay-reg-offset", &sreg->delay_reg);
	// Missing properties leave the zeroes of devm_kzalloc, and a width of 0 makes
	// set_voltage_time_sel return no delay.
	of_property_read_u32(np, "anatop-delay-bit-width", (u32 *)&sreg->delay_bit_width);
	of_property_read_u32(np, "anatop-delay-bit-shift", (u32 *)&sreg->delay_bit_shift);

	// Selectors count from 0, so those below min_bit_val are included. For 725000 to 1450000 uV
	// and a min_bit_val of 1 this is 29 + 1 + 1 = 31, the highest selector being 30.
	rdesc->n_voltages = (sreg->max_voltage - sreg->min_voltage) / 25000 + 1 + sreg->min_bit_val;
	rdesc->min_uV = sreg->min_voltage;
	rdesc->uV_step = 25000;
	rdesc->linear_min_sel = sreg->min_bit_val;
	rdesc->vsel_reg = sreg->control_reg;
	rdesc->vsel_mask = anatop_vol_mask(sreg);
	rdesc->ops = &anatop_rops;

	// The selector an enable restores: the present one, else the lowest allowed.
	sreg->sel = sreg->min_bit_val;
	if (sreg->control_reg && !anatop_read_sel(sreg, &cur) && cur) {
		sreg->sel = cur;
	} else if (initdata && initdata->constraints.min_uV > sreg->min_voltage) {
		// Rounds up so that the rail never starts below the constraint: with a minimum of 725000,
		// a min_bit_val of 1 and a constraint of 1110000, 15.4 steps become 16, giving selector
		// 17, or 1125000 uV. The check below caps it at the top of the range.
		sreg->sel = sreg->min_bit_val +
			    DIV_ROUND_UP(initdata->constraints.min_uV - sreg->min_voltage, 25000);
		if (sreg->sel >= rdesc->n_voltages)
			sreg->sel = rdesc->n_voltages - 1;
	}

	config.dev = dev;
	config.init_data = initdata;
	// What rdev_get_drvdata returns in each op.
	config.driver_data = sreg;
	config.of_node = np;
	config.regmap = sreg->anatop;

	// Comes last because the core may call the ops from here on, and they need the field layout
	// and sel in place.
	rdev = regulator_register(rdesc, &config);
	if (IS_ERR(rdev)) {
		dev_err(dev, "failed to register %s\n", rdesc->name);
		ret = PTR_ERR(rdev);
		goto fail;
	}
	platform_set_drvdata(pdev, rdev);
	return 0;

fail:
	kfree(sreg->name);
	return ret;
}

static int anatop_regulator_remove(struct platform_device *pdev)
{
	struct regulator_dev *rdev = platform_get_drvdata(pdev);
	struct anatop_regulator *sreg = rdev_get_drvdata(rdev);
	// The descriptor points at this string too, so it is fetched first and freed only after the
	// regulator is unregistered. The structure itself is device managed.
	const char *name = sreg->name;

	regulator_unregister(rdev);
	kfree(name);
	return 0;
}

static const struct of_device_id of_anatop_regulator_match_tbl[] = {
	{ .compatible = "dez,anatop-regulator" },
	{ /* end */ }
};

static struct platform_driver anatop_regulator_driver = {
	.probe = anatop_regulator_probe,
	.remove = anatop_regulator_remove,
	.driver = {
		.name = "anatop_regulator",
		.owner = THIS_MODULE,
		.of_match_table = of_anatop_regulator_match_tbl,
	},
};

static int __init anatop_regulator_init(void)
{
	return platform_driver_register(&anatop_regulator_driver);
}
// The image's link order lists this initcall as POSTCORE; the two levels have to agree or the boot
// stops.
postcore_initcall(anatop_regulator_init);

static void __exit anatop_regulator_exit(void)
{
	platform_driver_unregister(&anatop_regulator_driver);
}
__exitcall(anatop_regulator_exit);
