#pragma once
// Device attributes and classes (included by linux/device.h).
#include <linux/sysfs.h>

struct device;
struct class_;

struct device_attribute {
	struct attribute attr;
	ssize_t (*show)(struct device *dev, struct device_attribute *attr, char *buf);
	ssize_t (*store)(struct device *dev, struct device_attribute *attr, const char *buf, size_t count);
};

#define DEVICE_ATTR(_name, _mode, _show, _store) \
	struct device_attribute dev_attr_##_name = __ATTR(_name, _mode, _show, _store)
#define DEVICE_ATTR_RO(_name) struct device_attribute dev_attr_##_name = __ATTR_RO(_name)
#define DEVICE_ATTR_RW(_name) struct device_attribute dev_attr_##_name = __ATTR_RW(_name)
#define DEVICE_ATTR_WO(_name) struct device_attribute dev_attr_##_name = __ATTR_WO(_name)

int device_create_file(struct device *dev, const struct device_attribute *attr);
void device_remove_file(struct device *dev, const struct device_attribute *attr);
int device_add_groups(struct device *dev, const struct attribute_group **groups);
void device_remove_groups(struct device *dev, const struct attribute_group **groups);

struct class_ *__class_create(struct module *owner, const char *name);
#define class_create(owner, name) __class_create(owner, name)
void class_destroy(struct class_ *cls);
int class_register(struct class_ *cls);
void class_unregister(struct class_ *cls);

// A class device: /sys/class/<class>/<name>, and /dev/<name> when devt is not 0.
__printf(5, 6) struct device *device_create(struct class_ *cls, struct device *parent, dev_t devt,
					    void *drvdata, const char *fmt, ...);
void device_destroy(struct class_ *cls, dev_t devt);

// The sysfs directory of a device is made when it is registered (or on first use).
int device_sysfs_add(struct device *dev);
void device_sysfs_remove(struct device *dev);
