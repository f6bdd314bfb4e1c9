#pragma once
// GPIO numbers named by device-tree properties: <&chip line flags> entries.
#include <linux/gpio.h>
#include <linux/of.h>

enum of_gpio_flags {
	OF_GPIO_ACTIVE_LOW = 0x1,
};

// The GPIO number of the index-th entry of propname (its flags in *flags when given), or a
// negative errno: -ENOENT without such an entry, -EPROBE_DEFER when its chip is not
// registered yet, -EINVAL when the chip refuses the specifier.
int of_get_named_gpio_flags(struct device_node *np, const char *list_name, int index,
			    enum of_gpio_flags *flags);
static inline int of_get_named_gpio(struct device_node *np, const char *propname, int index)
{
	return of_get_named_gpio_flags(np, propname, index, NULL);
}
static inline int of_get_gpio_flags(struct device_node *np, int index, enum of_gpio_flags *flags)
{
	return of_get_named_gpio_flags(np, "gpios", index, flags);
}
static inline int of_get_gpio(struct device_node *np, int index)
{
	return of_get_gpio_flags(np, index, NULL);
}
int of_gpio_named_count(struct device_node *np, const char *propname);
static inline int of_gpio_count(struct device_node *np) { return of_gpio_named_count(np, "gpios"); }
// Two cells: line, flags.
int of_gpio_simple_xlate(struct gpio_chip *gc, const struct of_phandle_args *gpiospec, u32 *flags);
