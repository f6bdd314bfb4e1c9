#pragma once
// What the driver core does with pins around probe.
struct device;

// Before a driver probes: gets the device's pin handle and selects its "default" state.
// Only -EPROBE_DEFER is returned (a controller not there yet); other failures are logged
// and the probe goes on, as a device may work without its pins set.
int pinctrl_bind_pins(struct device *dev);
// After the driver is unbound or its probe failed.
void pinctrl_unbind_pins(struct device *dev);
