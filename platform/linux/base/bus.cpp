// Buses and drivers: registration, lookup and the walks over their devices.
#include <linux/device.h>
#include <linux/kernel.h>
#include <linux/string.h>

#include "base.h"

#include <algorithm>

namespace base {

// The record lasts until bus_unregister deletes it, so callers may keep the pointer after the lock
// is dropped.
subsys_private *bus_priv(struct bus_type *bus)
{
	// Callers hold core_lock or are about to take it: make the record without it.
	static std::mutex *make_lock = new std::mutex;
	std::lock_guard<std::mutex> g(*make_lock);
	if (!bus->p) {
		bus->p = new subsys_private;
		bus->p->bus = bus;
	}
	return bus->p;
}

void bus_add_device(struct device *dev)
{
	struct bus_type *bus = dev->bus;
	if (!bus)
		return;
	subsys_private *p = bus_priv(bus);
	std::lock_guard<std::mutex> g(core_lock());
	// The list owns this reference; bus_remove_device gives it back.
	p->devices.push_back(get_device(dev));
}

void bus_probe_device(struct device *dev)
{
	struct bus_type *bus = dev->bus;
	if (!bus)
		return;
	bool autoprobe;
	{
		subsys_private *p = bus_priv(bus);
		std::lock_guard<std::mutex> g(core_lock());
		// Copied under the lock because device_attach runs match and probe callbacks, which must
		// not run with it held.
		autoprobe = p->drivers_autoprobe;
	}
	if (autoprobe)
		device_attach(dev);
}

void bus_remove_device(struct device *dev)
{
	struct bus_type *bus = dev->bus;
	if (!bus)
		return;
	// Unbind while the device is still listed, then drop any deferred probe so that no retry stays
	// queued for it.
	device_release_driver(dev);
	deferred_probe_del(dev);
	subsys_private *p = bus_priv(bus);
	bool found = false;
	{
		std::lock_guard<std::mutex> g(core_lock());
		auto it = std::find(p->devices.begin(), p->devices.end(), dev);
		if (it != p->devices.end()) {
			p->devices.erase(it);
			found = true;
		}
	}
	// Only a listed device has the list's reference to drop. It is dropped outside the lock
	// because the last put may run a release callback.
	if (found)
		put_device(dev);
}

} // namespace base

int bus_register(struct bus_type *bus)
{
	base::bus_priv(bus);
	return 0;
}

void bus_unregister(struct bus_type *bus)
{
	delete bus->p;
	// A later bus_priv call then makes a fresh, empty record instead of using the deleted one.
	bus->p = NULL;
}

namespace {

// Snapshot of the devices after start, which is itself left out; a null start means all. A start
// that is not on the bus gives an empty list. The references are taken under the lock, so no
// device can go away between copying and use.
std::vector<struct device *> devices_after(struct bus_type *bus, struct device *start)
{
	subsys_private *p = base::bus_priv(bus);
	std::lock_guard<std::mutex> g(base::core_lock());
	auto it = p->devices.begin();
	if (start) {
		it = std::find(p->devices.begin(), p->devices.end(), start);
		if (it != p->devices.end())
			++it;
	}
	return base::get_all(std::vector<struct device *>(it, p->devices.end()));
}

} // namespace

// The first nonzero result of fn ends the walk and is returned. Devices added by fn are not
// visited, while ones it removes still are, as the snapshot keeps them alive.
int bus_for_each_dev(struct bus_type *bus, struct device *start, void *data, int (*fn)(struct device *dev, void *data))
{
	if (!bus)
		return -EINVAL;
	std::vector<struct device *> devices = devices_after(bus, start);
	int error = 0;
	for (struct device *dev : devices) {
		error = fn(dev, data);
		if (error)
			break;
	}
	base::put_all(devices);
	return error;
}

struct device *bus_find_device(struct bus_type *bus, struct device *start, void *data,
			       int (*match)(struct device *dev, void *data))
{
	if (!bus)
		return NULL;
	std::vector<struct device *> devices = devices_after(bus, start);
	struct device *found = NULL;
	for (struct device *dev : devices) {
		if (match(dev, data)) {
			// An extra reference for the caller, who must drop it with put_device; the snapshot's
			// own goes in put_all.
			found = get_device(dev);
			break;
		}
	}
	base::put_all(devices);
	return found;
}

static int match_name(struct device *dev, void *data)
{
	const char *name = (const char *)data;
	return dev_name(dev) && strcmp(dev_name(dev), name) == 0;
}

struct device *bus_find_device_by_name(struct bus_type *bus, struct device *start, const char *name)
{
	// The cast only fits the callback's signature; match_name does not write through it.
	return bus_find_device(bus, start, (void *)name, match_name);
}

int bus_for_each_drv(struct bus_type *bus, struct device_driver *start, void *data,
		     int (*fn)(struct device_driver *drv, void *data))
{
	if (!bus)
		return -EINVAL;
	subsys_private *p = base::bus_priv(bus);
	// Plain pointers, with no reference held on the drivers, hence the check against the live list
	// before each call.
	std::vector<struct device_driver *> drivers;
	{
		std::lock_guard<std::mutex> g(base::core_lock());
		auto it = p->drivers.begin();
		if (start) {
			it = std::find(p->drivers.begin(), p->drivers.end(), start);
			if (it != p->drivers.end())
				++it;
		}
		drivers.assign(it, p->drivers.end());
	}
	int error = 0;
	for (struct device_driver *drv : drivers) {
		{
			// Skip a driver unregistered by an earlier callback.
			std::lock_guard<std::mutex> g(base::core_lock());
			if (std::find(p->drivers.begin(), p->drivers.end(), drv) == p->drivers.end())
				continue;
		}
		error = fn(drv, data);
		if (error)
			break;
	}
	return error;
}

static int rescan_one(struct device *dev, void *data)
{
	if (!dev->driver)
		device_attach(dev);
	// Zero whatever device_attach returned, so one failed device does not stop the rescan.
	return 0;
}

int bus_rescan_devices(struct bus_type *bus)
{
	// Deferred retries wait until the whole walk is over, or longer if this call is nested in
	// another.
	base::core_call call;
	return bus_for_each_dev(bus, NULL, NULL, rescan_one);
}

// No reference is taken: the driver must stay registered while the caller uses the result.
struct device_driver *driver_find(const char *name, struct bus_type *bus)
{
	subsys_private *p = base::bus_priv(bus);
	std::lock_guard<std::mutex> g(base::core_lock());
	for (struct device_driver *drv : p->drivers)
		if (strcmp(drv->name, name) == 0)
			return drv;
	return NULL;
}

int driver_register(struct device_driver *drv)
{
	// Declared first and so destroyed last: the retries run after the new driver has been offered
	// the devices.
	base::core_call call;
	if (!drv->bus) {
		printk(KERN_ERR "Driver '%s' was unable to register with bus_type because the bus was not initialized.\n",
		       drv->name);
		return -EINVAL;
	}
	if (driver_find(drv->name, drv->bus)) {
		printk(KERN_ERR "Error: Driver '%s' is already registered, aborting...\n", drv->name);
		return -EBUSY;
	}
	subsys_private *p = base::bus_priv(drv->bus);
	bool autoprobe;
	{
		std::lock_guard<std::mutex> g(base::core_lock());
		// The private part is set before the driver is listed, under the same lock, so a walk that
		// finds the driver also finds its p.
		drv->p = new driver_private;
		drv->p->driver = drv;
		p->drivers.push_back(drv);
		autoprobe = p->drivers_autoprobe;
	}
	if (autoprobe)
		driver_attach(drv);
	return 0;
}

void driver_unregister(struct device_driver *drv)
{
	base::core_call call;
	if (!drv || !drv->p) {
		WARN(1, "Unexpected driver unregister!\n");
		return;
	}
	// Unbind newest first.
	for (;;) {
		struct device *dev = NULL;
		{
			std::lock_guard<std::mutex> g(base::core_lock());
			// The list is read afresh each round because unbinding changes it. The reference keeps
			// the device valid through the release, and the loop relies on device_release_driver
			// taking it off this list.
			if (!drv->p->devices.empty())
				dev = get_device(drv->p->devices.back());
		}
		if (!dev)
			break;
		device_release_driver(dev);
		put_device(dev);
	}
	subsys_private *p = base::bus_priv(drv->bus);
	{
		std::lock_guard<std::mutex> g(base::core_lock());
		// Unlisting and deleting share one critical section, so bound_devices sees either a whole
		// private part or a null p.
		p->drivers.erase(std::remove(p->drivers.begin(), p->drivers.end(), drv), p->drivers.end());
		delete drv->p;
		drv->p = NULL;
	}
}

// Works like devices_after, but on the driver's binding list; an unregistered driver has no p and
// gives an empty list.
static std::vector<struct device *> bound_devices(struct device_driver *drv, struct device *start)
{
	std::lock_guard<std::mutex> g(base::core_lock());
	if (!drv->p)
		return {};
	auto &v = drv->p->devices;
	auto it = v.begin();
	if (start) {
		it = std::find(v.begin(), v.end(), start);
		if (it != v.end())
			++it;
	}
	return base::get_all(std::vector<struct device *>(it, v.end()));
}

// fn runs without the lock, so it may unbind or remove the device it is given.
int driver_for_each_device(struct device_driver *drv, struct device *start, void *data,
			   int (*fn)(struct device *dev, void *data))
{
	std::vector<struct device *> devices = bound_devices(drv, start);
	int error = 0;
	for (struct device *dev : devices) {
		error = fn(dev, data);
		if (error)
			break;
	}
	base::put_all(devices);
	return error;
}

struct device *driver_find_device(struct device_driver *drv, struct device *start, void *data,
				  int (*match)(struct device *dev, void *data))
{
	std::vector<struct device *> devices = bound_devices(drv, start);
	struct device *found = NULL;
	for (struct device *dev : devices) {
		if (match(dev, data)) {
			// The caller owns this reference and must drop it.
			found = get_device(dev);
			break;
		}
	}
	base::put_all(devices);
	return found;
}
