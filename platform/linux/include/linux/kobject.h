#pragma once
// The object record embedded in devices: a name, a parent and a reference count. The sysfs
// layer grows it (directories, attributes, uevents); the driver core counts references of
// a device through it.
#include <linux/types.h>
#include <linux/kref.h>

struct kobject {
	const char *name;
	struct kobject *parent;
	struct kref kref;
};

static inline const char *kobject_name(const struct kobject *kobj) { return kobj->name; }
