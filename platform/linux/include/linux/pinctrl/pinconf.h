/*
 * Lets a pin controller expose its pin settings as unsigned long words: getters write the word
 * through a pointer, setters take it by value, and the debug hooks print to a seq_file.
 */
#pragma once
// Configuration operations of a pin controller: one word per pin or group.
#include <linux/pinctrl/pinctrl.h>

struct pinconf_ops {
	bool is_generic;
	// The pin variants address one pin by number; the group variants take a group selector
	// instead.
	int (*pin_config_get)(struct pinctrl_dev *pctldev, unsigned pin, unsigned long *config);
	int (*pin_config_set)(struct pinctrl_dev *pctldev, unsigned pin, unsigned long config);
	int (*pin_config_group_get)(struct pinctrl_dev *pctldev, unsigned selector, unsigned long *config);
	int (*pin_config_group_set)(struct pinctrl_dev *pctldev, unsigned selector, unsigned long config);
	void (*pin_config_dbg_show)(struct pinctrl_dev *pctldev, struct seq_file *s, unsigned offset);
	void (*pin_config_group_dbg_show)(struct pinctrl_dev *pctldev, struct seq_file *s, unsigned selector);
};
