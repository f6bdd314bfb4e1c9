#pragma once
// The driver model: devices, drivers, buses, managed (devm) resources and the dev_* log.
#include <linux/compiler.h>
#include <linux/types.h>
#include <linux/errno.h>
#include <linux/err.h>
#include <linux/bug.h>
#include <linux/gfp.h>
#include <linux/list.h>
#include <linux/kobject.h>
#include <linux/mutex.h>
#include <linux/spinlock.h>
#include <linux/pm.h>
#include <linux/printk.h>
#include <linux/module.h>
#include <linux/ioport.h>

struct device;
struct device_driver;
struct device_node;
struct of_device_id;
struct attribute_group;
struct bus_type;
struct class_;
struct subsys_private;
struct driver_private;
struct device_private;

struct bus_type {
	const char *name;
	const char *dev_name; // devices without a name get dev_name + id
	struct device *dev_root;
	const struct attribute_group **bus_groups;
	const struct attribute_group **dev_groups;
	const struct attribute_group **drv_groups;

	int (*match)(struct device *dev, struct device_driver *drv);
	int (*probe)(struct device *dev);
	int (*remove)(struct device *dev);
	void (*shutdown)(struct device *dev);
	int (*suspend)(struct device *dev, pm_message_t state);
	int (*resume)(struct device *dev);
	const struct dev_pm_ops *pm;

	struct subsys_private *p;
};

int bus_register(struct bus_type *bus);
void bus_unregister(struct bus_type *bus);
// Calls fn for each device of the bus after start (all when NULL) until fn returns non-zero,
// and returns that value.
int bus_for_each_dev(struct bus_type *bus, struct device *start, void *data,
		     int (*fn)(struct device *dev, void *data));
int bus_for_each_drv(struct bus_type *bus, struct device_driver *start, void *data,
		     int (*fn)(struct device_driver *drv, void *data));
// The first device after start for which match returns non-zero, with a reference held.
struct device *bus_find_device(struct bus_type *bus, struct device *start, void *data,
			       int (*match)(struct device *dev, void *data));
struct device *bus_find_device_by_name(struct bus_type *bus, struct device *start, const char *name);
int bus_rescan_devices(struct bus_type *bus);

struct device_driver {
	const char *name;
	struct bus_type *bus;
	struct module *owner;
	const char *mod_name;
	bool suppress_bind_attrs;
	const struct of_device_id *of_match_table;

	int (*probe)(struct device *dev);
	int (*remove)(struct device *dev);
	void (*shutdown)(struct device *dev);
	int (*suspend)(struct device *dev, pm_message_t state);
	int (*resume)(struct device *dev);
	const struct attribute_group **groups;
	const struct dev_pm_ops *pm;

	struct driver_private *p;
};

int driver_register(struct device_driver *drv);
void driver_unregister(struct device_driver *drv);
struct device_driver *driver_find(const char *name, struct bus_type *bus);
int driver_for_each_device(struct device_driver *drv, struct device *start, void *data,
			   int (*fn)(struct device *dev, void *data));
struct device *driver_find_device(struct device_driver *drv, struct device *start, void *data,
				  int (*match)(struct device *dev, void *data));
// Binds every matching unbound device of the bus to drv.
int driver_attach(struct device_driver *drv);

// Classes; the sysfs layer grows them (class_create, device_create). "class" is a C++
// keyword: the type and the device's field are spelt class_.
struct class_ {
	const char *name;
	struct module *owner;
	void (*dev_release)(struct device *dev);
};

struct device_type {
	const char *name;
	const struct attribute_group **groups;
	void (*release)(struct device *dev);
	const struct dev_pm_ops *pm;
};

struct device_dma_parameters {
	unsigned int max_segment_size;
	unsigned long segment_boundary_mask;
};

struct device {
	struct device *parent;
	struct device_private *p; // the driver core's own links and state

	struct kobject kobj;
	const char *init_name; // initial name, taken by device_add
	const struct device_type *type;

	struct mutex mutex; // serialises probe, remove and the driver's calls

	struct bus_type *bus;
	struct device_driver *driver;
	void *platform_data;
	void *driver_data; // dev_set_drvdata / dev_get_drvdata
	struct dev_pm_info power;

	u64 *dma_mask;
	u64 coherent_dma_mask;
	struct device_dma_parameters *dma_parms;
	struct list_head dma_pools;

	struct device_node *of_node;

	dev_t devt;
	u32 id;

	spinlock_t devres_lock;
	struct list_head devres_head;

	struct class_ *class_;
	const struct attribute_group **groups;

	void (*release)(struct device *dev);
};

static inline struct device *kobj_to_dev(struct kobject *kobj) { return container_of(kobj, struct device, kobj); }

static inline const char *dev_name(const struct device *dev)
{
	if (dev->init_name)
		return dev->init_name;
	return dev->kobj.name;
}
__printf(2, 3) int dev_set_name(struct device *dev, const char *name, ...);
// The name the log shows in front of a device: its driver's, else its bus's, else its class's.
const char *dev_driver_string(const struct device *dev);

static inline __any_ptr dev_get_drvdata(const struct device *dev) { return __any_ptr{ dev->driver_data }; }
static inline void dev_set_drvdata(struct device *dev, void *data) { dev->driver_data = data; }
static inline __any_ptr dev_get_platdata(const struct device *dev) { return __any_ptr{ dev->platform_data }; }

static inline void device_lock(struct device *dev) { mutex_lock(&dev->mutex); }
static inline int device_trylock(struct device *dev) { return mutex_trylock(&dev->mutex); }
static inline void device_unlock(struct device *dev) { mutex_unlock(&dev->mutex); }

// Lifetime: device_initialize takes the first reference, put_device drops one; the last one
// calls the release function (the device's, its type's or its class's).
void device_initialize(struct device *dev);
int device_add(struct device *dev);
void device_del(struct device *dev);
int device_register(struct device *dev);
void device_unregister(struct device *dev);
struct device *get_device(struct device *dev);
void put_device(struct device *dev);
bool device_is_registered(struct device *dev);

int device_for_each_child(struct device *parent, void *data, int (*fn)(struct device *dev, void *data));
struct device *device_find_child(struct device *parent, void *data, int (*match)(struct device *dev, void *data));

// Binding. device_attach tries the bus's drivers in registration order: 1 bound, 0 none.
int device_attach(struct device *dev);
// Binds dev to dev->driver without probing it.
int device_bind_driver(struct device *dev);
void device_release_driver(struct device *dev);
// Runs every bound driver's shutdown, newest device first (power-off and restart).
void device_shutdown(void);
// Devices whose probe asked to be deferred, in order; retried when a driver binds and once
// more at late initcall level.
bool device_is_deferred(struct device *dev);

// A root device not on any bus ("/sys/devices/<name>").
struct device *__root_device_register(const char *name, struct module *owner);
#define root_device_register(name) __root_device_register(name, THIS_MODULE)
void root_device_unregister(struct device *root);

// ---- managed resources: released in reverse order when the probe fails or the driver
// is unbound ----
typedef void (*dr_release_t)(struct device *dev, void *res);
typedef int (*dr_match_t)(struct device *dev, void *res, void *match_data);

__any_ptr __devres_alloc(dr_release_t release, size_t size, gfp_t gfp, const char *name);
#define devres_alloc(release, size, gfp) __devres_alloc(release, size, gfp, #release)
void devres_free(void *res);
void devres_add(struct device *dev, void *res);
__any_ptr devres_find(struct device *dev, dr_release_t release, dr_match_t match, void *match_data);
__any_ptr devres_get(struct device *dev, void *new_res, dr_match_t match, void *match_data);
__any_ptr devres_remove(struct device *dev, dr_release_t release, dr_match_t match, void *match_data);
int devres_destroy(struct device *dev, dr_release_t release, dr_match_t match, void *match_data);
int devres_release(struct device *dev, dr_release_t release, dr_match_t match, void *match_data);
// Releases every managed resource of dev, newest first; returns how many there were.
int devres_release_all(struct device *dev);

__any_ptr devm_kmalloc(struct device *dev, size_t size, gfp_t gfp);
__any_ptr devm_kzalloc(struct device *dev, size_t size, gfp_t gfp);
__any_ptr devm_kcalloc(struct device *dev, size_t n, size_t size, gfp_t gfp);
__any_ptr devm_kmalloc_array(struct device *dev, size_t n, size_t size, gfp_t gfp);
void devm_kfree(struct device *dev, void *p);
char *devm_kstrdup(struct device *dev, const char *s, gfp_t gfp);
__printf(3, 4) char *devm_kasprintf(struct device *dev, gfp_t gfp, const char *fmt, ...);
__any_ptr devm_kmemdup(struct device *dev, const void *src, size_t len, gfp_t gfp);

int devm_add_action(struct device *dev, void (*action)(void *), void *data);
void devm_remove_action(struct device *dev, void (*action)(void *), void *data);
int devm_add_action_or_reset(struct device *dev, void (*action)(void *), void *data);

void __iomem *devm_ioremap(struct device *dev, resource_size_t offset, unsigned long size);
void __iomem *devm_ioremap_nocache(struct device *dev, resource_size_t offset, unsigned long size);
void devm_iounmap(struct device *dev, void __iomem *addr);
// Requests and maps a memory resource: the mapping, or ERR_PTR (-EINVAL, -EBUSY, -ENOMEM)
// after logging what failed.
void __iomem *devm_ioremap_resource(struct device *dev, struct resource *res);
void __iomem *devm_request_and_ioremap(struct device *dev, struct resource *res);
struct resource *__devm_request_region(struct device *dev, struct resource *parent, resource_size_t start,
				       resource_size_t n, const char *name);
void __devm_release_region(struct device *dev, struct resource *parent, resource_size_t start, resource_size_t n);
#define devm_request_mem_region(dev, start, n, name) __devm_request_region(dev, &iomem_resource, (start), (n), (name))
#define devm_release_mem_region(dev, start, n) __devm_release_region(dev, &iomem_resource, (start), (n))

// ---- the device log: "<driver> <device>: message" ----
__printf(3, 4) int dev_printk(const char *level, const struct device *dev, const char *fmt, ...);
int dev_vprintk(const char *level, const struct device *dev, const char *fmt, va_list args);
#define dev_emerg(dev, fmt, ...) dev_printk(KERN_EMERG, dev, fmt, ##__VA_ARGS__)
#define dev_alert(dev, fmt, ...) dev_printk(KERN_ALERT, dev, fmt, ##__VA_ARGS__)
#define dev_crit(dev, fmt, ...) dev_printk(KERN_CRIT, dev, fmt, ##__VA_ARGS__)
#define dev_err(dev, fmt, ...) dev_printk(KERN_ERR, dev, fmt, ##__VA_ARGS__)
#define dev_warn(dev, fmt, ...) dev_printk(KERN_WARNING, dev, fmt, ##__VA_ARGS__)
#define dev_notice(dev, fmt, ...) dev_printk(KERN_NOTICE, dev, fmt, ##__VA_ARGS__)
#define dev_info(dev, fmt, ...) dev_printk(KERN_INFO, dev, fmt, ##__VA_ARGS__)
// Debug messages are always recorded, at debug level, as pr_debug is.
#define dev_dbg(dev, fmt, ...) dev_printk(KERN_DEBUG, dev, fmt, ##__VA_ARGS__)
#define dev_vdbg dev_dbg
#define dev_level_once(dev_level, dev, fmt, ...)                \
	({                                                      \
		static bool __print_once;                       \
		if (!__print_once) {                            \
			__print_once = true;                    \
			dev_level(dev, fmt, ##__VA_ARGS__);     \
		}                                               \
	})
#define dev_err_once(dev, fmt, ...) dev_level_once(dev_err, dev, fmt, ##__VA_ARGS__)
#define dev_warn_once(dev, fmt, ...) dev_level_once(dev_warn, dev, fmt, ##__VA_ARGS__)
#define dev_info_once(dev, fmt, ...) dev_level_once(dev_info, dev, fmt, ##__VA_ARGS__)
#define dev_err_ratelimited dev_err
#define dev_warn_ratelimited dev_warn
#define dev_info_ratelimited dev_info
#define dev_dbg_ratelimited dev_dbg
#define dev_WARN(dev, fmt, ...) WARN(1, "%s %s: " fmt, dev_driver_string(dev), dev_name(dev), ##__VA_ARGS__)

// Attributes and classes (sysfs side of the driver model).
#include <linux/device_class.h>
