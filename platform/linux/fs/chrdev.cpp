// Character-device numbers, cdevs, misc devices and device classes with their /dev nodes.
#include "vfs.h"

#include <linux/cdev.h>
#include <linux/device.h>
#include <linux/kernel.h>
#include <linux/miscdevice.h>
#include <linux/slab.h>

#include <cstdarg>

namespace {

struct region {
	dev_t first;
	unsigned count;
	std::string name;
	const struct file_operations *fops; // register_chrdev's, else the cdev's
	struct cdev *cdev;
};

std::mutex regions_lock;
std::vector<region> *regions = new std::vector<region>;

bool overlaps(dev_t a, unsigned na, dev_t b, unsigned nb) { return a < b + nb && b < a + na; }

int reserve(unsigned major, unsigned baseminor, unsigned count, const char *name,
	    const struct file_operations *fops, unsigned *got_major)
{
	std::lock_guard<std::mutex> g(regions_lock);
	if (major == 0) {
		// Dynamic majors from 254 down, as the kernel hands them out.
		for (major = 254; major > 0; major--) {
			bool used = false;
			for (auto &r : *regions)
				if (MAJOR(r.first) == major)
					used = true;
			if (!used)
				break;
		}
		if (major == 0) {
			printk(KERN_WARNING "CHRDEV \"%s\" dynamic allocation region is full\n", name);
			return -EBUSY;
		}
	}
	if (major >= 4096 || count == 0 || baseminor + count > (1u << MINORBITS))
		return -EINVAL;
	dev_t first = MKDEV(major, baseminor);
	for (auto &r : *regions)
		if (overlaps(first, count, r.first, r.count))
			return -EBUSY;
	regions->push_back({first, count, name ? name : "", fops, nullptr});
	*got_major = major;
	return 0;
}

void release(dev_t first, unsigned count)
{
	std::lock_guard<std::mutex> g(regions_lock);
	for (auto it = regions->begin(); it != regions->end(); ++it) {
		if (it->first == first && it->count == count) {
			regions->erase(it);
			return;
		}
	}
}

std::mutex cdevs_lock;
std::vector<struct cdev *> *cdevs = new std::vector<struct cdev *>;

} // namespace

namespace vfs {

const struct file_operations *chrdev_fops(dev_t dev, struct cdev **cdev)
{
	{
		std::lock_guard<std::mutex> g(cdevs_lock);
		for (struct cdev *c : *cdevs) {
			if (dev >= c->dev && dev < c->dev + c->count) {
				*cdev = c;
				return c->ops;
			}
		}
	}
	std::lock_guard<std::mutex> g(regions_lock);
	for (auto &r : *regions)
		if (r.fops && dev >= r.first && dev < r.first + r.count)
			return r.fops;
	return nullptr;
}

} // namespace vfs

int __register_chrdev(unsigned int major, unsigned int baseminor, unsigned int count, const char *name,
		      const struct file_operations *fops)
{
	unsigned got;
	int ret = reserve(major, baseminor, count, name, fops, &got);
	if (ret)
		return ret;
	return major ? 0 : (int)got;
}

int register_chrdev(unsigned int major, const char *name, const struct file_operations *fops)
{
	return __register_chrdev(major, 0, 256, name, fops);
}

void __unregister_chrdev(unsigned int major, unsigned int baseminor, unsigned int count, const char *name)
{
	release(MKDEV(major, baseminor), count);
}

void unregister_chrdev(unsigned int major, const char *name) { __unregister_chrdev(major, 0, 256, name); }

int alloc_chrdev_region(dev_t *dev, unsigned baseminor, unsigned count, const char *name)
{
	unsigned got;
	int ret = reserve(0, baseminor, count, name, nullptr, &got);
	if (ret)
		return ret;
	*dev = MKDEV(got, baseminor);
	return 0;
}

int register_chrdev_region(dev_t from, unsigned count, const char *name)
{
	unsigned got;
	return reserve(MAJOR(from), MINOR(from), count, name, nullptr, &got);
}

void unregister_chrdev_region(dev_t from, unsigned count) { release(from, count); }

void cdev_init(struct cdev *cdev, const struct file_operations *fops)
{
	memset(cdev, 0, sizeof(*cdev));
	INIT_LIST_HEAD(&cdev->list);
	kref_init(&cdev->kobj.kref);
	cdev->ops = fops;
}

struct cdev *cdev_alloc(void)
{
	struct cdev *p = kzalloc(sizeof(*p), GFP_KERNEL);
	if (p) {
		INIT_LIST_HEAD(&p->list);
		kref_init(&p->kobj.kref);
	}
	return p;
}

int cdev_add(struct cdev *p, dev_t dev, unsigned count)
{
	if (!count)
		return -EINVAL;
	std::lock_guard<std::mutex> g(cdevs_lock);
	for (struct cdev *c : *cdevs)
		if (overlaps(dev, count, c->dev, c->count))
			return -EBUSY;
	p->dev = dev;
	p->count = count;
	cdevs->push_back(p);
	return 0;
}

void cdev_del(struct cdev *p)
{
	std::lock_guard<std::mutex> g(cdevs_lock);
	cdevs->erase(std::remove(cdevs->begin(), cdevs->end(), p), cdevs->end());
}

// ---- classes ----

namespace {

struct class_dev {
	struct class_ *cls;
	dev_t devt;
	struct device *dev;
	vfsnode *node;
};
std::mutex classes_lock;
std::vector<class_dev> *class_devs = new std::vector<class_dev>;

void class_dev_release(struct device *dev) { kfree(dev); }

ssize_t dev_show(struct device *dev, struct device_attribute *attr, char *buf)
{
	return sprintf(buf, "%u:%u\n", MAJOR(dev->devt), MINOR(dev->devt));
}
struct device_attribute dev_attr_dev = __ATTR(dev, 0444, dev_show, NULL);

vfsnode *make_dev_node(const char *name, dev_t devt, umode_t mode)
{
	// Names may hold a directory ("input/event0").
	std::string path = std::string("/dev/") + name;
	size_t slash = path.rfind('/');
	vfsnode *dir = vfs::mkdirs(path.substr(0, slash));
	vfsnode *n = vfs::add(dir, path.substr(slash + 1), vfsnode::chr, mode ? mode : 0666);
	if (n)
		n->rdev = devt;
	return n;
}

} // namespace

int class_register(struct class_ *cls)
{
	if (!cls || !cls->name)
		return -EINVAL;
	vfs::mkdirs(std::string("/sys/class/") + cls->name);
	return 0;
}

void class_unregister(struct class_ *cls) { vfs::remove(vfs::lookup(std::string("/sys/class/") + cls->name)); }

struct class_ *__class_create(struct module *owner, const char *name)
{
	struct class_ *cls = kzalloc(sizeof(*cls), GFP_KERNEL);
	if (!cls)
		return ERR_PTR(-ENOMEM);
	cls->name = kstrdup(name, GFP_KERNEL);
	cls->owner = owner;
	int ret = class_register(cls);
	if (ret) {
		kfree(cls);
		return ERR_PTR(ret);
	}
	return cls;
}

void class_destroy(struct class_ *cls)
{
	if (IS_ERR_OR_NULL(cls))
		return;
	class_unregister(cls);
}

struct device *device_create(struct class_ *cls, struct device *parent, dev_t devt, void *drvdata, const char *fmt, ...)
{
	if (IS_ERR_OR_NULL(cls))
		return ERR_PTR(-ENODEV);
	struct device *dev = kzalloc(sizeof(*dev), GFP_KERNEL);
	if (!dev)
		return ERR_PTR(-ENOMEM);
	char name[64];
	va_list ap;
	va_start(ap, fmt);
	vsnprintf(name, sizeof(name), fmt, ap);
	va_end(ap);
	device_initialize(dev);
	dev->devt = devt;
	dev->class_ = cls;
	dev->parent = parent;
	dev->release = class_dev_release;
	dev_set_drvdata(dev, drvdata);
	dev_set_name(dev, "%s", name);
	int ret = device_add(dev);
	if (!ret)
		ret = device_sysfs_add(dev);
	if (ret) {
		put_device(dev);
		return ERR_PTR(ret);
	}
	// The class entry points at the device's own directory.
	vfsnode *cdir = vfs::mkdirs(std::string("/sys/class/") + cls->name);
	vfsnode *l = vfs::add(cdir, name, vfsnode::link, 0777);
	if (l)
		l->target = vfs::device_dir(dev);
	vfsnode *node = nullptr;
	if (devt) {
		node = make_dev_node(name, devt, 0);
		device_create_file(dev, &dev_attr_dev);
	}
	char *envp[4] = {nullptr};
	char major[24], minor[24], devname[80];
	if (devt) {
		snprintf(major, sizeof(major), "MAJOR=%u", MAJOR(devt));
		snprintf(minor, sizeof(minor), "MINOR=%u", MINOR(devt));
		snprintf(devname, sizeof(devname), "DEVNAME=%s", name);
		envp[0] = major;
		envp[1] = minor;
		envp[2] = devname;
	}
	kobject_uevent_env(&dev->kobj, KOBJ_ADD, envp);
	std::lock_guard<std::mutex> g(classes_lock);
	class_devs->push_back({cls, devt, dev, node});
	return dev;
}

void device_destroy(struct class_ *cls, dev_t devt)
{
	class_dev cd{};
	{
		std::lock_guard<std::mutex> g(classes_lock);
		auto it = std::find_if(class_devs->begin(), class_devs->end(),
				       [&](const class_dev &c) { return c.cls == cls && c.devt == devt; });
		if (it == class_devs->end())
			return;
		cd = *it;
		class_devs->erase(it);
	}
	vfs::remove(cd.node);
	vfs::remove(vfs::lookup(std::string("/sys/class/") + cls->name + "/" + dev_name(cd.dev), true));
	kobject_uevent(&cd.dev->kobj, KOBJ_REMOVE);
	device_sysfs_remove(cd.dev);
	device_unregister(cd.dev);
}

// ---- misc devices ----

namespace {
struct class_ *misc_class;
std::mutex misc_lock;
unsigned long misc_minors[4]; // 128 dynamic minors
} // namespace

int misc_register(struct miscdevice *misc)
{
	std::lock_guard<std::mutex> g(misc_lock);
	if (!misc_class) {
		misc_class = class_create(THIS_MODULE, "misc");
		register_chrdev_region(MKDEV(MISC_MAJOR, 0), 256, "misc");
	}
	if (misc->minor == MISC_DYNAMIC_MINOR) {
		int i = (int)find_first_zero_bit(misc_minors, 128);
		if (i >= 128)
			return -EBUSY;
		misc->minor = 255 - 1 - i; // counted down from 254, as the kernel's dynamic minors
		set_bit(i, misc_minors);
	}
	dev_t devt = MKDEV(MISC_MAJOR, misc->minor);
	struct cdev *c = cdev_alloc();
	c->ops = misc->fops;
	int ret = cdev_add(c, devt, 1);
	if (ret) {
		kfree(c);
		return ret;
	}
	struct device *dev = device_create(misc_class, misc->parent, devt, misc, "%s",
					   misc->nodename ? misc->nodename : misc->name);
	if (IS_ERR(dev)) {
		cdev_del(c);
		kfree(c);
		return (int)PTR_ERR(dev);
	}
	misc->this_device = dev;
	return 0;
}

int misc_deregister(struct miscdevice *misc)
{
	if (!misc->this_device)
		return -EINVAL;
	dev_t devt = MKDEV(MISC_MAJOR, misc->minor);
	struct cdev *c = nullptr;
	vfs::chrdev_fops(devt, &c);
	if (c) {
		cdev_del(c);
		kfree(c);
	}
	device_destroy(misc_class, devt);
	misc->this_device = NULL;
	return 0;
}
