// The platform bus: devices, their resources, drivers and matching.
//
// A driver matches a device by its device-tree compatibles first, then by its id table,
// and by its name only when it has no id table.
#include <linux/platform_device.h>
#include <linux/of_device.h>
#include <linux/kernel.h>
#include <linux/slab.h>
#include <linux/string.h>

#include "base.h"

#include <mutex>
#include <set>

namespace {

// Declared early because platform_bus_type below needs its address.
int platform_match(struct device *dev, struct device_driver *drv);

} // namespace

// Parent of the devices that platform_device_add gets without one.
struct device platform_bus = { .init_name = "platform" };

struct bus_type platform_bus_type = {
	.name = "platform",
	.match = platform_match,
};

namespace {

// A device made by platform_device_alloc, with what it owns.
struct platform_object {
	// to_platform_object gets from this member back to the whole object, and the release callback
	// frees both as one block.
	struct platform_device pdev;
	// The device holds only a pointer to its mask; this is the storage
	// platform_device_register_full points it at.
	u64 dma_mask;
	bool owns_platform_data; // copied by platform_device_add_data
	bool populates_node;     // the device made for its tree node
	// Must stay last: platform_device_alloc adds strlen(name) bytes behind it, and this one byte
	// holds the terminator.
	char name[1];
};

// Valid only for a device from platform_device_alloc. For a platform_device embedded in anything
// else the result points at unrelated memory.
platform_object *to_platform_object(struct platform_device *pdev)
{
	return container_of(pdev, struct platform_object, pdev);
}

// Called on the way into both device and driver registration, so whichever comes first sets up the
// bus; call_once makes the later calls do nothing.
void platform_bus_init()
{
	static std::once_flag once;
	std::call_once(once, [] {
		bus_register(&platform_bus_type);
		int err = device_register(&platform_bus);
		if (err)
			pr_err("platform: cannot register the platform bus device: %d\n", err);
	});
}

// Callers hold core_lock. The set is never deleted, so it can still be used while static objects
// are destroyed at exit.
std::set<int> &auto_ids()
{
	static auto *ids = new std::set<int>;
	return *ids;
}

// Gives the lowest free number: with 0 and 2 taken it returns 1. It locks core_lock, a plain
// std::mutex, so the caller must not hold it already.
int auto_id_get()
{
	std::lock_guard<std::mutex> g(base::core_lock());
	int id = 0;
	while (auto_ids().count(id))
		id++;
	auto_ids().insert(id);
	return id;
}

void auto_id_put(int id)
{
	std::lock_guard<std::mutex> g(base::core_lock());
	auto_ids().erase(id);
}

// Runs when the last reference is dropped. The node's flag is cleared while the device still holds
// its node reference, and pa goes last because everything else is reached through it.
void platform_device_release(struct device *dev)
{
	struct platform_object *pa = to_platform_object(to_platform_device(dev));
	if (pa->populates_node)
		of_node_clear_flag(pa->pdev.dev.of_node, OF_POPULATED);
	of_node_put(pa->pdev.dev.of_node);
	// Platform data from board code (auxdata) belongs to the board code.
	if (pa->owns_platform_data)
		kfree(pa->pdev.dev.platform_data);
	kfree(pa->pdev.resource);
	kfree(pa);
}

// The table ends at an entry with an empty name. The match is stored in id_entry, so the probe
// function can tell which entry it was bound by.
const struct platform_device_id *platform_match_id(const struct platform_device_id *id,
						   struct platform_device *pdev)
{
	for (; id->name[0]; id++) {
		if (strcmp(pdev->name, id->name) == 0) {
			pdev->id_entry = id;
			return id;
		}
	}
	return NULL;
}

int platform_match(struct device *dev, struct device_driver *drv)
{
	struct platform_device *pdev = to_platform_device(dev);
	struct platform_driver *pdrv = to_platform_driver(drv);

	if (of_driver_match_device(dev, drv))
		return 1;
	// An id table settles the question: when no entry fits, the driver's name is not tried.
	if (pdrv->id_table)
		return platform_match_id(pdrv->id_table, pdev) != NULL;
	return strcmp(pdev->name, drv->name) == 0;
}

int platform_drv_probe(struct device *_dev)
{
	struct platform_driver *drv = to_platform_driver(_dev->driver);
	struct platform_device *dev = to_platform_device(_dev);
	int ret = drv->probe(dev);
	// platform_driver_probe sets this flag because its probe function is not kept for a retry. The
	// deferral becomes -ENXIO, an ordinary refusal.
	if (ret == -EPROBE_DEFER && drv->prevent_deferred_probe) {
		dev_warn(_dev, "probe deferral not supported\n");
		ret = -ENXIO;
	}
	return ret;
}

// Put in place by platform_driver_probe once registration is over, so a device added later matches
// the driver but does not bind.
int platform_drv_probe_fail(struct device *_dev) { return -ENXIO; }

int platform_drv_remove(struct device *_dev)
{
	struct platform_driver *drv = to_platform_driver(_dev->driver);
	return drv->remove(to_platform_device(_dev));
}

void platform_drv_shutdown(struct device *_dev)
{
	struct platform_driver *drv = to_platform_driver(_dev->driver);
	drv->shutdown(to_platform_device(_dev));
}

// Tells the two teardown paths which resources platform_device_add puts into an address tree by
// default; interrupts are not among them.
bool claims_address_space(const struct resource *r)
{
	unsigned long type = resource_type(r);
	return type == IORESOURCE_MEM || type == IORESOURCE_IO;
}

} // namespace

void base::platform_device_populates_node(struct platform_device *pdev)
{
	to_platform_object(pdev)->populates_node = true;
}

struct resource *platform_get_resource(struct platform_device *dev, unsigned int type, unsigned int num)
{
	for (u32 i = 0; i < dev->num_resources; i++) {
		struct resource *r = &dev->resource[i];
		// num counts down only on entries of the right type, because && skips the decrement for
		// the others. With memory, interrupt, memory, index 1 of memory is the third entry.
		if (type == resource_type(r) && num-- == 0)
			return r;
	}
	return NULL;
}

struct resource *platform_get_resource_byname(struct platform_device *dev, unsigned int type, const char *name)
{
	for (u32 i = 0; i < dev->num_resources; i++) {
		struct resource *r = &dev->resource[i];
		if (type == resource_type(r) && r->name && strcmp(r->name, name) == 0)
			return r;
	}
	return NULL;
}

int platform_get_irq(struct platform_device *dev, unsigned int num)
{
	struct resource *r = platform_get_resource(dev, IORESOURCE_IRQ, num);
	return r ? (int)r->start : -ENXIO;
}

int platform_get_irq_byname(struct platform_device *dev, const char *name)
{
	struct resource *r = platform_get_resource_byname(dev, IORESOURCE_IRQ, name);
	return r ? (int)r->start : -ENXIO;
}

struct platform_device *platform_device_alloc(const char *name, int id)
{
	// One block for the object and its name, so one kfree releases both. kzalloc leaves the
	// ownership flags false.
	struct platform_object *pa = kzalloc(sizeof(*pa) + strlen(name), GFP_KERNEL);
	if (!pa)
		return NULL;
	strcpy(pa->name, name);
	pa->pdev.name = pa->name;
	pa->pdev.id = id;
	device_initialize(&pa->pdev.dev);
	// From here on the object belongs to its reference count: it is given up with
	// platform_device_put, not with kfree.
	pa->pdev.dev.release = platform_device_release;
	return &pa->pdev;
}

int platform_device_add_resources(struct platform_device *pdev, const struct resource *res, unsigned int num)
{
	struct resource *r = NULL;
	if (res) {
		// The copy is made before the old list is freed, so a failed allocation leaves the device
		// as it was.
		r = (struct resource *)kmemdup(res, sizeof(struct resource) * num, GFP_KERNEL);
		if (!r)
			return -ENOMEM;
	}
	kfree(pdev->resource);
	pdev->resource = r;
	pdev->num_resources = num;
	return 0;
}

// The device gets its own copy of data, and NULL clears it. pdev must come from
// platform_device_alloc, because ownership is recorded in the surrounding object.
int platform_device_add_data(struct platform_device *pdev, const void *data, size_t size)
{
	void *d = NULL;
	if (data) {
		d = kmemdup(data, size, GFP_KERNEL);
		if (!d)
			return -ENOMEM;
	}
	struct platform_object *pa = to_platform_object(pdev);
	// Data that was set from outside, such as auxdata, is only replaced, not freed.
	if (pa->owns_platform_data)
		kfree(pdev->dev.platform_data);
	pdev->dev.platform_data = d;
	pa->owns_platform_data = d != NULL;
	return 0;
}

int platform_device_add(struct platform_device *pdev)
{
	if (!pdev)
		return -EINVAL;
	platform_bus_init();
	if (!pdev->dev.parent)
		pdev->dev.parent = &platform_bus;
	pdev->dev.bus = &platform_bus_type;

	// With the name uart, id 3 gives "uart.3", PLATFORM_DEVID_NONE gives "uart" and
	// PLATFORM_DEVID_AUTO gives "uart.0.auto" if 0 is free. The name must be set before the
	// resources, which may borrow it.
	switch (pdev->id) {
	default:
		dev_set_name(&pdev->dev, "%s.%d", pdev->name, pdev->id);
		break;
	case PLATFORM_DEVID_NONE:
		dev_set_name(&pdev->dev, "%s", pdev->name);
		break;
	case PLATFORM_DEVID_AUTO:
		pdev->id = auto_id_get();
		pdev->id_auto = true;
		dev_set_name(&pdev->dev, "%s.%d.auto", pdev->name, pdev->id);
		break;
	}

	u32 i;
	int ret = 0;
	for (i = 0; i < pdev->num_resources; i++) {
		struct resource *r = &pdev->resource[i];
		if (r->name == NULL)
			r->name = dev_name(&pdev->dev);
		// A parent given by the caller wins over the two root trees. Other types without a parent,
		// such as interrupts, are not claimed.
		struct resource *p = r->parent;
		if (!p && resource_type(r) == IORESOURCE_MEM)
			p = &iomem_resource;
		else if (!p && resource_type(r) == IORESOURCE_IO)
			p = &ioport_resource;
		if (p && request_resource(p, r)) {
			dev_err(&pdev->dev, "failed to claim resource %d\n", i);
			ret = -EBUSY;
			goto failed;
		}
	}

	ret = device_add(&pdev->dev);
	if (ret == 0)
		return 0;

// i is the number of resources handled so far: the index of the one that failed, or num_resources
// if device_add failed. Counting down from it releases just the earlier ones.
failed:
	if (pdev->id_auto) {
		auto_id_put(pdev->id);
		// Back to the request for an automatic id, so the device can be added again and draw a new
		// one.
		pdev->id = PLATFORM_DEVID_AUTO;
		pdev->id_auto = false;
	}
	while (i-- > 0) {
		struct resource *r = &pdev->resource[i];
		if (claims_address_space(r))
			release_resource(r);
	}
	return ret;
}

void platform_device_del(struct platform_device *pdev)
{
	if (!pdev)
		return;
	// Comes first, so a bound driver is detached before the address ranges it may be using are
	// released.
	device_del(&pdev->dev);
	if (pdev->id_auto) {
		auto_id_put(pdev->id);
		pdev->id = PLATFORM_DEVID_AUTO;
		pdev->id_auto = false;
	}
	for (u32 i = 0; i < pdev->num_resources; i++) {
		struct resource *r = &pdev->resource[i];
		// A resource without a parent is in no tree, so there is nothing to unlink.
		if (claims_address_space(r) && r->parent)
			release_resource(r);
	}
}

void platform_device_put(struct platform_device *pdev)
{
	if (pdev)
		put_device(&pdev->dev);
}

int platform_device_register(struct platform_device *pdev)
{
	device_initialize(&pdev->dev);
	return platform_device_add(pdev);
}

void platform_device_unregister(struct platform_device *pdev)
{
	platform_device_del(pdev);
	platform_device_put(pdev);
}

int platform_add_devices(struct platform_device **devs, int num)
{
	for (int i = 0; i < num; i++) {
		int ret = platform_device_register(devs[i]);
		if (ret) {
			// i is the device that failed, so the decrement comes first and the earlier ones are
			// unregistered newest first.
			while (--i >= 0)
				platform_device_unregister(devs[i]);
			return ret;
		}
	}
	return 0;
}

struct platform_device *platform_device_register_full(const struct platform_device_info *pdevinfo)
{
	struct platform_device *pdev = platform_device_alloc(pdevinfo->name, pdevinfo->id);
	if (!pdev)
		return ERR_PTR(-ENOMEM);
	pdev->dev.parent = pdevinfo->parent;
	if (pdevinfo->dma_mask) {
		struct platform_object *pa = to_platform_object(pdev);
		pa->dma_mask = pdevinfo->dma_mask;
		// Both the mask and its pointer live in the same object, so the mask lasts exactly as long
		// as the device.
		pdev->dev.dma_mask = &pa->dma_mask;
		pdev->dev.coherent_dma_mask = pdevinfo->dma_mask;
	}
	int ret = platform_device_add_resources(pdev, pdevinfo->res, pdevinfo->num_res);
	if (!ret)
		ret = platform_device_add_data(pdev, pdevinfo->data, pdevinfo->size_data);
	if (!ret)
		ret = platform_device_add(pdev);
	if (ret) {
		// Dropping the only reference runs platform_device_release, which also frees the copies of
		// resources and data made above.
		platform_device_put(pdev);
		return ERR_PTR(ret);
	}
	return pdev;
}

struct platform_device *platform_device_register_resndata(struct device *parent, const char *name, int id,
							   const struct resource *res, unsigned int num,
							   const void *data, size_t size)
{
	struct platform_device_info info = {};
	info.parent = parent;
	info.name = name;
	info.id = id;
	info.res = res;
	info.num_res = num;
	info.data = data;
	info.size_data = size;
	return platform_device_register_full(&info);
}

// The wrappers are installed only for callbacks the driver has. They turn the generic struct
// device back into a platform_device before calling it.
int platform_driver_register(struct platform_driver *drv)
{
	platform_bus_init();
	drv->driver.bus = &platform_bus_type;
	if (drv->probe)
		drv->driver.probe = platform_drv_probe;
	if (drv->remove)
		drv->driver.remove = platform_drv_remove;
	if (drv->shutdown)
		drv->driver.shutdown = platform_drv_shutdown;
	return driver_register(&drv->driver);
}

void platform_driver_unregister(struct platform_driver *drv) { driver_unregister(&drv->driver); }

// Binds drv only to devices that are already there, and fails with -ENODEV if none of them took
// it. Deferral is switched off because a retry would come after probe is gone.
int platform_driver_probe(struct platform_driver *drv, int (*probe)(struct platform_device *))
{
	drv->driver.suppress_bind_attrs = true;
	drv->prevent_deferred_probe = true;
	drv->probe = probe;
	int code = platform_driver_register(drv);
	int retval = code;

	// Devices that come later must not bind: the probe function may be gone.
	drv->probe = NULL;
	if (code == 0) {
		std::lock_guard<std::mutex> g(base::core_lock());
		if (drv->driver.p->devices.empty())
			retval = -ENODEV;
	}
	drv->driver.probe = platform_drv_probe_fail;
	// The codes differ only when registration worked but no device was bound; the driver is then
	// taken off the bus again.
	if (code != retval)
		platform_driver_unregister(drv);
	return retval;
}
