// Devices: names, references, registration, children and the device log.
#include <linux/device.h>
#include <linux/kernel.h>
#include <linux/slab.h>
#include <linux/string.h>

#include "base.h"

#include <algorithm>
#include <cstdarg>

namespace base {

// Never destroyed: kernel threads may still walk the lists while the process exits.
std::mutex &core_lock()
{
	static std::mutex *m = new std::mutex;
	return *m;
}

std::vector<struct device *> get_all(const std::vector<struct device *> &v)
{
	std::vector<struct device *> out;
	out.reserve(v.size());
	for (struct device *d : v)
		out.push_back(get_device(d));
	return out;
}

void put_all(std::vector<struct device *> &v)
{
	for (struct device *d : v)
		put_device(d);
	v.clear();
}

} // namespace base

namespace {

// Every registered device, in registration order (shutdown runs newest first).
std::vector<struct device *> &all_devices()
{
	static auto *v = new std::vector<struct device *>;
	return *v;
}

void erase(std::vector<struct device *> &v, struct device *dev)
{
	auto it = std::find(v.begin(), v.end(), dev);
	if (it != v.end())
		v.erase(it);
}

void device_release(struct kref *kref)
{
	struct device *dev = container_of(kref, struct device, kobj.kref);
	struct device_private *p = dev->p;
	char *name = (char *)dev->kobj.name;

	// A device driven without a driver may still hold managed resources.
	devres_release_all(dev);

	if (dev->release)
		dev->release(dev);
	else if (dev->type && dev->type->release)
		dev->type->release(dev);
	else if (dev->class_ && dev->class_->dev_release)
		dev->class_->dev_release(dev);
	else
		WARN(1, KERN_ERR "Device '%s' does not have a release() function, it is broken and must be fixed.\n",
		     name ? name : "");
	delete p;
	kfree(name);
}

} // namespace

int dev_set_name(struct device *dev, const char *fmt, ...)
{
	char buf[256];
	va_list ap;
	va_start(ap, fmt);
	vsnprintf(buf, sizeof(buf), fmt, ap);
	va_end(ap);
	char *name = kstrdup(buf, GFP_KERNEL);
	if (!name)
		return -ENOMEM;
	kfree(dev->kobj.name);
	dev->kobj.name = name;
	return 0;
}

const char *dev_driver_string(const struct device *dev)
{
	struct device_driver *drv = READ_ONCE(dev->driver);
	if (drv)
		return drv->name;
	if (dev->bus)
		return dev->bus->name;
	if (dev->class_)
		return dev->class_->name;
	return "";
}

int dev_vprintk(const char *level, const struct device *dev, const char *fmt, va_list args)
{
	char msg[1024];
	vsnprintf(msg, sizeof(msg), fmt, args);
	if (!dev)
		return printk("%s(NULL device *): %s", level, msg);
	return printk("%s%s %s: %s", level, dev_driver_string(dev), dev_name(dev) ? dev_name(dev) : "(null)", msg);
}

int dev_printk(const char *level, const struct device *dev, const char *fmt, ...)
{
	va_list ap;
	va_start(ap, fmt);
	int n = dev_vprintk(level, dev, fmt, ap);
	va_end(ap);
	return n;
}

void device_initialize(struct device *dev)
{
	kref_init(&dev->kobj.kref);
	mutex_init(&dev->mutex);
	spin_lock_init(&dev->devres_lock);
	INIT_LIST_HEAD(&dev->devres_head);
	INIT_LIST_HEAD(&dev->dma_pools);
	if (!dev->p) {
		dev->p = new device_private;
		dev->p->device = dev;
	}
}

struct device *get_device(struct device *dev)
{
	if (dev)
		kref_get(&dev->kobj.kref);
	return dev;
}

void put_device(struct device *dev)
{
	if (dev)
		kref_put(&dev->kobj.kref, device_release);
}

bool device_is_registered(struct device *dev)
{
	std::lock_guard<std::mutex> g(base::core_lock());
	return dev->p && dev->p->registered;
}

int device_add(struct device *dev)
{
	base::core_call call;
	dev = get_device(dev);
	if (!dev)
		return -EINVAL;
	if (!dev->p) {
		dev->p = new device_private;
		dev->p->device = dev;
	}

	// The initial name is only used until the device has its own copy.
	if (dev->init_name) {
		const char *init = dev->init_name;
		dev->init_name = NULL;
		dev_set_name(dev, "%s", init);
	}
	if (!dev_name(dev) && dev->bus && dev->bus->dev_name)
		dev_set_name(dev, "%s%u", dev->bus->dev_name, dev->id);
	if (!dev_name(dev)) {
		put_device(dev);
		return -EINVAL;
	}

	struct device *parent = get_device(dev->parent);
	dev->kobj.parent = parent ? &parent->kobj : NULL;
	bool twice;
	{
		std::lock_guard<std::mutex> g(base::core_lock());
		twice = dev->p->registered;
		if (!twice) {
			if (parent && parent->p)
				parent->p->children.push_back(dev);
			all_devices().push_back(dev);
			dev->p->registered = true;
		}
	}
	if (twice) {
		put_device(parent);
		put_device(dev);
		return -EEXIST;
	}
	device_sysfs_add(dev);
	base::bus_add_device(dev);
	base::bus_probe_device(dev);
	put_device(dev);
	return 0;
}

int device_register(struct device *dev)
{
	device_initialize(dev);
	return device_add(dev);
}

void device_del(struct device *dev)
{
	base::core_call call;
	struct device *parent = dev->parent;

	base::bus_remove_device(dev);
	device_sysfs_remove(dev);
	{
		std::lock_guard<std::mutex> g(base::core_lock());
		if (!dev->p->registered)
			return;
		dev->p->registered = false;
		if (parent && parent->p)
			erase(parent->p->children, dev);
		erase(all_devices(), dev);
	}
	// The sysfs layer makes a device's directory on first use; it goes with the device.
	device_sysfs_remove(dev);
	dev->kobj.parent = NULL;
	put_device(parent);
}

void device_unregister(struct device *dev)
{
	device_del(dev);
	put_device(dev);
}

int device_for_each_child(struct device *parent, void *data, int (*fn)(struct device *dev, void *data))
{
	if (!parent || !parent->p)
		return 0;
	std::vector<struct device *> children;
	{
		std::lock_guard<std::mutex> g(base::core_lock());
		children = base::get_all(parent->p->children);
	}
	int error = 0;
	for (struct device *child : children) {
		error = fn(child, data);
		if (error)
			break;
	}
	base::put_all(children);
	return error;
}

struct device *device_find_child(struct device *parent, void *data, int (*match)(struct device *dev, void *data))
{
	if (!parent || !parent->p)
		return NULL;
	std::vector<struct device *> children;
	{
		std::lock_guard<std::mutex> g(base::core_lock());
		children = base::get_all(parent->p->children);
	}
	struct device *found = NULL;
	for (struct device *child : children) {
		if (match(child, data)) {
			found = get_device(child);
			break;
		}
	}
	base::put_all(children);
	return found;
}

void device_shutdown(void)
{
	std::vector<struct device *> devices;
	{
		std::lock_guard<std::mutex> g(base::core_lock());
		devices = base::get_all(all_devices());
	}
	for (auto it = devices.rbegin(); it != devices.rend(); ++it) {
		struct device *dev = *it;
		device_lock(dev);
		if (dev->bus && dev->bus->shutdown)
			dev->bus->shutdown(dev);
		else if (dev->driver && dev->driver->shutdown)
			dev->driver->shutdown(dev);
		device_unlock(dev);
	}
	base::put_all(devices);
}

namespace {

struct root_device {
	struct device dev;
	struct module *owner;
};

void root_device_release(struct device *dev) { kfree(container_of(dev, struct root_device, dev)); }

} // namespace

struct device *__root_device_register(const char *name, struct module *owner)
{
	struct root_device *root = kzalloc(sizeof(*root), GFP_KERNEL);
	if (!root)
		return ERR_PTR(-ENOMEM);
	int err = dev_set_name(&root->dev, "%s", name);
	if (err) {
		kfree(root);
		return ERR_PTR(err);
	}
	root->owner = owner;
	root->dev.release = root_device_release;
	err = device_register(&root->dev);
	if (err) {
		put_device(&root->dev);
		return ERR_PTR(err);
	}
	return &root->dev;
}

void root_device_unregister(struct device *dev) { device_unregister(dev); }
