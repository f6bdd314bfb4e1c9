#pragma once
// sysfs: attribute files of kernel objects under /sys. A show() fills at most PAGE_SIZE
// bytes; a store() gets the written bytes and returns how many it took or -errno.
#include <linux/compiler.h>
#include <linux/types.h>
#include <linux/kobject.h>
#include <sys/stat.h>

struct attribute {
	const char *name;
	umode_t mode;
};

struct attribute_group {
	const char *name;
	umode_t (*is_visible)(struct kobject *, struct attribute *, int);
	struct attribute **attrs;
};

struct bin_attribute;

#define __ATTR(_name, _mode, _show, _store) { { #_name, (umode_t)(_mode) }, _show, _store }
#define __ATTR_RO(_name) __ATTR(_name, 0444, _name##_show, NULL)
#define __ATTR_WO(_name) __ATTR(_name, 0200, NULL, _name##_store)
#define __ATTR_RW(_name) __ATTR(_name, 0644, _name##_show, _name##_store)
#define __ATTR_NULL { { NULL, 0 }, NULL, NULL }

struct kobj_attribute {
	struct attribute attr;
	ssize_t (*show)(struct kobject *kobj, struct kobj_attribute *attr, char *buf);
	ssize_t (*store)(struct kobject *kobj, struct kobj_attribute *attr, const char *buf, size_t count);
};

int sysfs_create_file(struct kobject *kobj, const struct attribute *attr);
void sysfs_remove_file(struct kobject *kobj, const struct attribute *attr);
int sysfs_create_group(struct kobject *kobj, const struct attribute_group *grp);
void sysfs_remove_group(struct kobject *kobj, const struct attribute_group *grp);
int sysfs_create_groups(struct kobject *kobj, const struct attribute_group **groups);
void sysfs_remove_groups(struct kobject *kobj, const struct attribute_group **groups);
int sysfs_create_link(struct kobject *kobj, struct kobject *target, const char *name);
void sysfs_remove_link(struct kobject *kobj, const char *name);
void sysfs_notify(struct kobject *kobj, const char *dir, const char *attr);

// Kernel objects outside the device tree of /sys (e.g. /sys/kernel/...).
extern struct kobject *kernel_kobj;
struct kobject *kobject_create_and_add(const char *name, struct kobject *parent);
void kobject_put(struct kobject *kobj);
struct kobject *kobject_get(struct kobject *kobj);
// Full sysfs path of the object below /sys ("/devices/soc0/..."); kfree the result.
char *kobject_get_path(struct kobject *kobj, gfp_t gfp);

enum kobject_action {
	KOBJ_ADD,
	KOBJ_REMOVE,
	KOBJ_CHANGE,
	KOBJ_MOVE,
	KOBJ_ONLINE,
	KOBJ_OFFLINE,
	KOBJ_MAX
};
// Uevents are recorded (action, path, environment) for tests and the console.
int kobject_uevent(struct kobject *kobj, enum kobject_action action);
int kobject_uevent_env(struct kobject *kobj, enum kobject_action action, char *envp[]);

// Makes /sys/module/<module>/parameters/<name> for each parameter with permissions, and
// /proc/cmdline (called by the boot once the command line is parsed).
struct kernel_param;
int param_sysfs_init(const struct kernel_param *const *params, unsigned int n);
