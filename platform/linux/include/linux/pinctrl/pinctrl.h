#pragma once
// The provider side of pin control: a controller's pins, groups and the operations the
// core calls on them.
#include <linux/compiler.h>
#include <linux/types.h>
#include <linux/pinctrl/pinctrl-state.h>
#include <linux/pinctrl/machine.h>

struct device;
struct device_node;
struct module;
struct seq_file;
struct pinctrl_dev;
struct pinmux_ops;
struct pinconf_ops;

struct pinctrl_pin_desc {
	unsigned number;
	const char *name;
	void *drv_data;
};
#define PINCTRL_PIN(a, b) { a, b, NULL }

struct pinctrl_ops {
	int (*get_groups_count)(struct pinctrl_dev *pctldev);
	const char *(*get_group_name)(struct pinctrl_dev *pctldev, unsigned selector);
	int (*get_group_pins)(struct pinctrl_dev *pctldev, unsigned selector, const unsigned **pins,
			      unsigned *num_pins);
	void (*pin_dbg_show)(struct pinctrl_dev *pctldev, struct seq_file *s, unsigned offset);
	// Builds the maps of one state's configuration node; the core frees them with
	// dt_free_map.
	int (*dt_node_to_map)(struct pinctrl_dev *pctldev, struct device_node *np_config,
			      struct pinctrl_map **map, unsigned *num_maps);
	void (*dt_free_map)(struct pinctrl_dev *pctldev, struct pinctrl_map *map, unsigned num_maps);
};

struct pinctrl_desc {
	const char *name;
	const struct pinctrl_pin_desc *pins;
	unsigned int npins;
	const struct pinctrl_ops *pctlops;
	const struct pinmux_ops *pmxops;
	const struct pinconf_ops *confops;
	struct module *owner;
};

// Registers the controller and selects its own "default" state (the hog) when its node
// has one. NULL on failure (logged).
struct pinctrl_dev *pinctrl_register(struct pinctrl_desc *pctldesc, struct device *dev, void *driver_data);
void pinctrl_unregister(struct pinctrl_dev *pctldev);
const char *pinctrl_dev_get_name(struct pinctrl_dev *pctldev);
const char *pinctrl_dev_get_devname(struct pinctrl_dev *pctldev);
__any_ptr pinctrl_dev_get_drvdata(struct pinctrl_dev *pctldev);
struct device *pinctrl_dev_get_dev(struct pinctrl_dev *pctldev);

// The controller's own states, for its suspend and resume: 0, or the select error.
int pinctrl_force_sleep(struct pinctrl_dev *pctldev);
int pinctrl_force_default(struct pinctrl_dev *pctldev);
