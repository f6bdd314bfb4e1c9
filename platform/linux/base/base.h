#pragma once
// Driver-core state shared by its files: the lists behind buses, drivers and devices.
//
// The lists are guarded by one host lock that is never held across a callback (probe,
// remove, match, a for_each function): walks take a snapshot and a reference on each device,
// so a callback may add or remove devices and drivers.
#include <linux/device.h>
#include <linux/platform_device.h>

#include <mutex>
#include <vector>

struct subsys_private {
	struct bus_type *bus;
	std::vector<struct device *> devices;
	std::vector<struct device_driver *> drivers;
	bool drivers_autoprobe = true;
};

struct driver_private {
	struct device_driver *driver;
	std::vector<struct device *> devices; // bound, in binding order
};

struct device_private {
	struct device *device;
	std::vector<struct device *> children;
	bool registered = false;
	bool bound = false; // on the driver's list
	struct task_struct *probing = nullptr;
};

namespace base {

std::mutex &core_lock();
// The bus's private part, made on first use (buses defined statically work before
// bus_register, as the platform bus must).
subsys_private *bus_priv(struct bus_type *bus);

void bus_add_device(struct device *dev);
void bus_probe_device(struct device *dev);
void bus_remove_device(struct device *dev);

// A driver-core call from outside: the outermost one runs the deferred-probe retries its
// bindings asked for when it returns.
struct core_call {
	core_call();
	~core_call();
	core_call(const core_call &) = delete;
	core_call &operator=(const core_call &) = delete;
};
void deferred_probe_add(struct device *dev);
void deferred_probe_del(struct device *dev);
void deferred_probe_trigger();

// A device of_platform made for its node: the node is free again when the device goes.
void platform_device_populates_node(struct platform_device *pdev);

// Snapshot helpers: each returned device has a reference held (put_all drops them).
std::vector<struct device *> get_all(const std::vector<struct device *> &v);
void put_all(std::vector<struct device *> &v);

} // namespace base
