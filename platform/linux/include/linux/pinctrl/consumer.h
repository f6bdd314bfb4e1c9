#pragma once
// The consumer side of pin control: a device's named pin states ("pinctrl-names" and
// "pinctrl-N" of its device-tree node) and selecting one.
#include <linux/compiler.h>
#include <linux/err.h>
#include <linux/pinctrl/pinctrl-state.h>

struct device;
struct pinctrl;
struct pinctrl_state;

// The device's handle (one per device, counted): ERR_PTR(-EPROBE_DEFER) while a controller
// its states name is not registered yet, -EINVAL for a malformed state.
struct pinctrl *pinctrl_get(struct device *dev);
void pinctrl_put(struct pinctrl *p);
struct pinctrl *devm_pinctrl_get(struct device *dev);
void devm_pinctrl_put(struct pinctrl *p);
// ERR_PTR(-ENODEV) when the device has no such state.
struct pinctrl_state *pinctrl_lookup_state(struct pinctrl *p, const char *name);
int pinctrl_select_state(struct pinctrl *p, struct pinctrl_state *s);

static inline struct pinctrl *pinctrl_get_select(struct device *dev, const char *name)
{
	struct pinctrl *p = pinctrl_get(dev);
	if (IS_ERR(p))
		return p;
	struct pinctrl_state *s = pinctrl_lookup_state(p, name);
	if (IS_ERR(s)) {
		pinctrl_put(p);
		return (struct pinctrl *)ERR_CAST(s);
	}
	int ret = pinctrl_select_state(p, s);
	if (ret < 0) {
		pinctrl_put(p);
		return (struct pinctrl *)ERR_PTR(ret);
	}
	return p;
}
static inline struct pinctrl *pinctrl_get_select_default(struct device *dev)
{
	return pinctrl_get_select(dev, PINCTRL_STATE_DEFAULT);
}
struct pinctrl *devm_pinctrl_get_select(struct device *dev, const char *name);
static inline struct pinctrl *devm_pinctrl_get_select_default(struct device *dev)
{
	return devm_pinctrl_get_select(dev, PINCTRL_STATE_DEFAULT);
}

// The states the driver core bound before probe (pinctrl_bind_pins): 0 when the device
// has no such state.
int pinctrl_pm_select_default_state(struct device *dev);
int pinctrl_pm_select_sleep_state(struct device *dev);
int pinctrl_pm_select_idle_state(struct device *dev);
