#pragma once
// The consumer side of regulators: a device's supply by name ("<name>-supply" in its
// device-tree node), enabling it and choosing its voltage.
#include <linux/compiler.h>
#include <linux/err.h>

struct device;
struct notifier_block;
struct regulator;

// Events a regulator's notifier chain receives.
#define REGULATOR_EVENT_DISABLE 0x80      // after the regulator was switched off
#define REGULATOR_EVENT_PRE_DISABLE 0x100 // before it is switched off
#define REGULATOR_EVENT_ENABLE 0x200      // after it was switched on and its ramp has passed

// ERR_PTR(-EPROBE_DEFER) while the regulator a "<id>-supply" property names is not
// registered; a device without such a property gets the dummy regulator (a warning) unless
// the board has full constraints (-ENODEV).
struct regulator *regulator_get(struct device *dev, const char *id);
struct regulator *devm_regulator_get(struct device *dev, const char *id);
struct regulator *regulator_get_exclusive(struct device *dev, const char *id);
void regulator_put(struct regulator *regulator);
void devm_regulator_put(struct regulator *regulator);

// Counted per consumer: the regulator stays on while any consumer has it enabled.
int regulator_enable(struct regulator *regulator);
int regulator_disable(struct regulator *regulator);
int regulator_force_disable(struct regulator *regulator);
// 1 on, 0 off, or a negative errno.
int regulator_is_enabled(struct regulator *regulator);

int regulator_count_voltages(struct regulator *regulator);
int regulator_list_voltage(struct regulator *regulator, unsigned selector);
int regulator_is_supported_voltage(struct regulator *regulator, int min_uV, int max_uV);
// -EPERM when the constraints forbid voltage changes, -EINVAL when no voltage of the
// regulator lies in [min_uV, max_uV] (after the constraints and the other consumers).
int regulator_set_voltage(struct regulator *regulator, int min_uV, int max_uV);
int regulator_get_voltage(struct regulator *regulator);
// Microseconds a change from old_uV to new_uV takes, or a negative errno.
int regulator_set_voltage_time(struct regulator *regulator, int old_uV, int new_uV);

int regulator_register_notifier(struct regulator *regulator, struct notifier_block *nb);
int regulator_unregister_notifier(struct regulator *regulator, struct notifier_block *nb);
