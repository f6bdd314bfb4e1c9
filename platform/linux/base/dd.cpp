// Binding devices to drivers: matching, probing, unbinding and deferred probing.
//
// A probe that returns -EPROBE_DEFER puts its device on the deferred list. Whenever a driver
// binds to a device, every deferred device is tried again, in the order it was deferred;
// the retries run when the outermost driver-core call that caused the binding returns
// (a driver or device registration), and once more at late initcall level.
#include <linux/device.h>
#include <linux/init.h>
#include <linux/kernel.h>
#include <linux/sched.h>
#include <linux/pinctrl/devinfo.h>

#include "base.h"

#include <algorithm>

namespace {

struct deferred_state {
	std::vector<struct device *> pending;
	bool trigger = false;
	bool running = false;
};

deferred_state &deferred()
{
	static deferred_state *s = new deferred_state;
	return *s;
}

thread_local int call_depth;

void run_deferred_probes()
{
	deferred_state &d = deferred();
	{
		std::lock_guard<std::mutex> g(base::core_lock());
		if (d.running || !d.trigger)
			return;
		d.running = true;
	}
	call_depth++;
	for (;;) {
		std::vector<struct device *> active;
		{
			std::lock_guard<std::mutex> g(base::core_lock());
			if (!d.trigger)
				break;
			d.trigger = false;
			active = base::get_all(d.pending);
			d.pending.clear();
		}
		for (struct device *dev : active) {
			if (device_is_registered(dev))
				device_attach(dev);
		}
		base::put_all(active);
	}
	call_depth--;
	std::lock_guard<std::mutex> g(base::core_lock());
	d.running = false;
}

int driver_match_device(struct device_driver *drv, struct device *dev)
{
	return drv->bus->match ? drv->bus->match(dev, drv) : 1;
}

void driver_bound(struct device *dev)
{
	{
		std::lock_guard<std::mutex> g(base::core_lock());
		if (dev->p->bound) {
			printk(KERN_WARNING "%s: device %s already bound\n", __func__, dev_name(dev));
			return;
		}
		dev->p->bound = true;
		dev->driver->p->devices.push_back(dev);
	}
	base::deferred_probe_del(dev);
	base::deferred_probe_trigger();
}

// 1 when the driver bound, 0 when its probe failed or deferred (the next driver may try).
int really_probe(struct device *dev, struct device_driver *drv)
{
	WARN_ON(!list_empty(&dev->devres_head));

	dev->driver = drv;
	dev->p->probing = current;
	// The device's "default" pins are set before its driver sees it.
	int ret = pinctrl_bind_pins(dev);
	if (ret == 0 && dev->bus->probe)
		ret = dev->bus->probe(dev);
	else if (ret == 0 && drv->probe)
		ret = drv->probe(dev);
	dev->p->probing = nullptr;

	if (ret == 0) {
		driver_bound(dev);
		pr_debug("bus: '%s': %s: bound device %s to driver %s\n", drv->bus->name, __func__, dev_name(dev),
			 drv->name);
		return 1;
	}

	devres_release_all(dev);
	pinctrl_unbind_pins(dev);
	dev->driver = NULL;
	dev_set_drvdata(dev, NULL);
	if (ret == -EPROBE_DEFER) {
		dev_info(dev, "Driver %s requests probe deferral\n", drv->name);
		base::deferred_probe_add(dev);
	} else if (ret != -ENODEV && ret != -ENXIO) {
		printk(KERN_WARNING "%s: probe of %s failed with error %d\n", drv->name, dev_name(dev), ret);
	} else {
		pr_debug("%s: probe of %s rejects match %d\n", drv->name, dev_name(dev), ret);
	}
	return 0;
}

int driver_probe_device(struct device_driver *drv, struct device *dev)
{
	if (!device_is_registered(dev))
		return -ENODEV;
	return really_probe(dev, drv);
}

int attach_one_driver(struct device_driver *drv, void *data)
{
	struct device *dev = (struct device *)data;
	if (!driver_match_device(drv, dev))
		return 0;
	return driver_probe_device(drv, dev);
}

int attach_one_device(struct device *dev, void *data)
{
	struct device_driver *drv = (struct device_driver *)data;
	if (!driver_match_device(drv, dev))
		return 0;
	// A device being probed (this driver registered from its probe) has a driver already;
	// looking first avoids waiting for our own lock.
	if (READ_ONCE(dev->driver))
		return 0;
	device_lock(dev);
	if (!dev->driver)
		driver_probe_device(drv, dev);
	device_unlock(dev);
	return 0;
}

void release_driver_locked(struct device *dev)
{
	struct device_driver *drv = dev->driver;
	if (!drv)
		return;
	if (dev->bus && dev->bus->remove)
		dev->bus->remove(dev);
	else if (drv->remove)
		drv->remove(dev);
	devres_release_all(dev);
	pinctrl_unbind_pins(dev);
	dev->driver = NULL;
	dev_set_drvdata(dev, NULL);
	std::lock_guard<std::mutex> g(base::core_lock());
	if (dev->p->bound && drv->p) {
		auto &v = drv->p->devices;
		v.erase(std::remove(v.begin(), v.end(), dev), v.end());
	}
	dev->p->bound = false;
}

} // namespace

namespace base {

core_call::core_call() { call_depth++; }

core_call::~core_call()
{
	if (--call_depth == 0)
		run_deferred_probes();
}

void deferred_probe_add(struct device *dev)
{
	std::lock_guard<std::mutex> g(core_lock());
	auto &v = deferred().pending;
	if (std::find(v.begin(), v.end(), dev) == v.end()) {
		v.push_back(dev);
	}
}

void deferred_probe_del(struct device *dev)
{
	std::lock_guard<std::mutex> g(core_lock());
	auto &v = deferred().pending;
	v.erase(std::remove(v.begin(), v.end(), dev), v.end());
}

void deferred_probe_trigger()
{
	std::lock_guard<std::mutex> g(core_lock());
	deferred().trigger = true;
}

} // namespace base

bool device_is_deferred(struct device *dev)
{
	std::lock_guard<std::mutex> g(base::core_lock());
	auto &v = deferred().pending;
	return std::find(v.begin(), v.end(), dev) != v.end();
}

int device_attach(struct device *dev)
{
	base::core_call call;
	int ret;
	device_lock(dev);
	if (dev->driver) {
		if (dev->p->bound) {
			ret = 1;
		} else {
			ret = device_bind_driver(dev);
			if (ret == 0) {
				ret = 1;
			} else {
				dev->driver = NULL;
				ret = 0;
			}
		}
	} else {
		ret = bus_for_each_drv(dev->bus, NULL, dev, attach_one_driver);
	}
	device_unlock(dev);
	return ret;
}

int driver_attach(struct device_driver *drv)
{
	base::core_call call;
	return bus_for_each_dev(drv->bus, NULL, drv, attach_one_device);
}

int device_bind_driver(struct device *dev)
{
	if (!dev->driver)
		return -EINVAL;
	driver_bound(dev);
	return 0;
}

void device_release_driver(struct device *dev)
{
	base::core_call call;
	device_lock(dev);
	release_driver_locked(dev);
	device_unlock(dev);
}

static int __init deferred_probe_initcall(void)
{
	base::deferred_probe_trigger();
	run_deferred_probes();
	return 0;
}
late_initcall(deferred_probe_initcall);
