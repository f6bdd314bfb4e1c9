/*
 * A pin controller lists its functions by selector, names the groups each can use, and switches
 * one function onto one group.
 */
#pragma once
// Mux operations of a pin controller: functions (named sets of groups) and applying one.
#include <linux/pinctrl/pinctrl.h>

struct pinctrl_gpio_range;

struct pinmux_ops {
	int (*request)(struct pinctrl_dev *pctldev, unsigned offset);
	int (*free)(struct pinctrl_dev *pctldev, unsigned offset);
	// Selectors are indexes from 0 up to this count, exclusive.
	int (*get_functions_count)(struct pinctrl_dev *pctldev);
	const char *(*get_function_name)(struct pinctrl_dev *pctldev, unsigned selector);
	int (*get_function_groups)(struct pinctrl_dev *pctldev, unsigned selector, const char *const **groups,
				   unsigned *num_groups);
	int (*enable)(struct pinctrl_dev *pctldev, unsigned func_selector, unsigned group_selector);
	void (*disable)(struct pinctrl_dev *pctldev, unsigned func_selector, unsigned group_selector);
	// The GPIO pair works on a single pin offset within a range, without any function or group
	// selector.
	int (*gpio_request_enable)(struct pinctrl_dev *pctldev, struct pinctrl_gpio_range *range, unsigned offset);
	void (*gpio_disable_free)(struct pinctrl_dev *pctldev, struct pinctrl_gpio_range *range, unsigned offset);
};
