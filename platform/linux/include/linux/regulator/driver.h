/*
 * Defines what a regulator driver hands to the core and what it gets back. The driver describes
 * its hardware in a regulator_desc with its operations, adds the per-instance data in a
 * regulator_config, and registers both to obtain a regulator_dev. Voltages are handled mostly as
 * selectors, small indexes that the operations translate to and from microvolts. Drivers with
 * plain register layouts can point their operations at the helpers, which work from the
 * descriptor's fields and the regmap.
 */
#pragma once
// The provider side of regulators: descriptors, operations and the register-map helpers.
#include <linux/compiler.h>
#include <linux/types.h>
#include <linux/device.h>
#include <linux/notifier.h>
#include <linux/mutex.h>
#include <linux/list.h>
#include <linux/regulator/consumer.h>

struct regmap;
struct regulator_dev;
struct regulator_init_data;
struct regulation_constraints;

enum regulator_type {
	REGULATOR_VOLTAGE,
	REGULATOR_CURRENT,
};

struct regulator_ops {
	int (*list_voltage)(struct regulator_dev *, unsigned selector);
	// Does the whole change in one call and reports the chosen selector through the pointer; the
	// alternative is map_voltage, which picks a selector for the window, followed by
	// set_voltage_sel.
	int (*set_voltage)(struct regulator_dev *, int min_uV, int max_uV, unsigned *selector);
	int (*map_voltage)(struct regulator_dev *, int min_uV, int max_uV);
	int (*set_voltage_sel)(struct regulator_dev *, unsigned selector);
	int (*get_voltage)(struct regulator_dev *);
	int (*get_voltage_sel)(struct regulator_dev *);
	int (*enable)(struct regulator_dev *);
	int (*disable)(struct regulator_dev *);
	int (*is_enabled)(struct regulator_dev *);
	int (*enable_time)(struct regulator_dev *);
	int (*set_ramp_delay)(struct regulator_dev *, int ramp_delay);
	int (*set_voltage_time_sel)(struct regulator_dev *, unsigned int old_selector, unsigned int new_selector);
};

struct regulator_desc {
	const char *name;
	const char *supply_name; // the parent supply ("<supply_name>-supply" of the node)
	int id;
	bool continuous_voltage_range;
	unsigned n_voltages;
	const struct regulator_ops *ops;
	int irq;
	enum regulator_type type;
	struct module *owner;

	// Linear range: selector linear_min_sel gives min_uV and each further one adds uV_step. With
	// 800000, 25000 and 1, selector 3 is 850000 uV.
	unsigned int min_uV;
	unsigned int uV_step;
	unsigned int linear_min_sel;
	// In microvolts per microsecond: a 100000 uV change at 10000 takes 10 us.
	unsigned int ramp_delay;

	const unsigned int *volt_table;

	// The selector is the masked field shifted down to bit 0: with mask 0x3c, a register field of
	// 0x14 means selector 5.
	unsigned int vsel_reg;
	unsigned int vsel_mask;
	unsigned int apply_reg;
	unsigned int apply_bit;
	unsigned int enable_reg;
	unsigned int enable_mask;
	// When set, the enable bits being set means off, so the regmap enable and disable helpers swap
	// what they write.
	bool enable_is_inverted;
	unsigned int bypass_reg;
	unsigned int bypass_mask;

	unsigned int enable_time; // us
};

struct regulator_config {
	struct device *dev;
	const struct regulator_init_data *init_data;
	void *driver_data;
	struct device_node *of_node;
	struct regmap *regmap;
	int ena_gpio;
	unsigned int ena_gpio_invert : 1;
	unsigned int ena_gpio_flags;
};

struct regulator_dev {
	const struct regulator_desc *desc;
	int exclusive;
	u32 use_count;
	u32 open_count;
	struct list_head list;           // the core's list of regulators
	struct list_head consumer_list;  // struct regulator of each consumer
	struct blocking_notifier_head notifier;
	struct mutex mutex;
	struct module *owner;
	struct device dev;               // parent: the device that registered it
	struct device *cdev;             // its entry in the "regulator" class
	struct regulation_constraints *constraints;
	struct regulator *supply;        // the parent supply
	struct regmap *regmap;
	void *reg_data;
	const struct regulator_init_data *init_data; // the board's consumer table
	int nr;
};

// The registered regulator or an ERR_PTR (-EPROBE_DEFER while its parent supply is missing,
// -EINVAL for a bad descriptor or unsupportable constraints).
struct regulator_dev *regulator_register(const struct regulator_desc *regulator_desc,
					 const struct regulator_config *config);
struct regulator_dev *devm_regulator_register(struct device *dev, const struct regulator_desc *regulator_desc,
					      const struct regulator_config *config);
void regulator_unregister(struct regulator_dev *rdev);

// The chain is a blocking one whose callbacks may sleep, so call this only from a context that can
// sleep.
int regulator_notifier_call_chain(struct regulator_dev *rdev, unsigned long event, void *data);

// Returned as __any_ptr since C++ does not implicitly convert void * to another object pointer
// type.
static inline __any_ptr rdev_get_drvdata(struct regulator_dev *rdev) { return __any_ptr{ rdev->reg_data }; }
// Points into rdev itself, so it must not be used after rdev is gone; the registering device is
// its parent.
static inline struct device *rdev_get_dev(struct regulator_dev *rdev) { return &rdev->dev; }
static inline int rdev_get_id(struct regulator_dev *rdev) { return rdev->desc->id; }
const char *rdev_get_name(struct regulator_dev *rdev);

// Helpers for the common shapes.
int regulator_list_voltage_linear(struct regulator_dev *rdev, unsigned int selector);
int regulator_list_voltage_table(struct regulator_dev *rdev, unsigned int selector);
int regulator_map_voltage_linear(struct regulator_dev *rdev, int min_uV, int max_uV);
// Tries every selector through list_voltage, so it suits voltages in no particular order; the
// ascend variant relies on rising voltages and can stop early.
int regulator_map_voltage_iterate(struct regulator_dev *rdev, int min_uV, int max_uV);
int regulator_map_voltage_ascend(struct regulator_dev *rdev, int min_uV, int max_uV);
int regulator_get_voltage_sel_regmap(struct regulator_dev *rdev);
int regulator_set_voltage_sel_regmap(struct regulator_dev *rdev, unsigned sel);
int regulator_is_enabled_regmap(struct regulator_dev *rdev);
int regulator_enable_regmap(struct regulator_dev *rdev);
int regulator_disable_regmap(struct regulator_dev *rdev);
// Microseconds from the ramp delay (constraints first, else the descriptor's).
int regulator_set_voltage_time_sel(struct regulator_dev *rdev, unsigned int old_selector,
				   unsigned int new_selector);
