// sysfs: a directory per kernel object, attribute files, links and recorded uevents.
#include "vfs.h"

#include <linux/device.h>
#include <linux/kernel.h>
#include <linux/mm.h>
#include <linux/slab.h>
#include <linux/sysfs.h>
#include <vboard/user.h>

#include <unordered_map>
#include <unordered_set>

namespace {

// kobject -> its directory; objects that are devices.
std::unordered_map<const struct kobject *, vfsnode *> *dirs = new std::unordered_map<const struct kobject *, vfsnode *>;
// Objects embedded in a struct device. Membership decides whether an attribute's handlers are
// called with the device or with the bare kobject.
std::unordered_set<const struct kobject *> *device_kobjs = new std::unordered_set<const struct kobject *>;
std::mutex dirs_lock;
std::mutex uevents_lock;
std::vector<vboard::uevent> *uevent_log = new std::vector<vboard::uevent>;

vfsnode *sys_dir(const char *sub) { return vfs::mkdirs(std::string("/sys/") + sub); }

// Looks up without creating; kobj_dir is the variant that creates. The removal functions use this
// one, so that removing something cannot make a directory.
vfsnode *dir_of(const struct kobject *kobj)
{
	std::lock_guard<std::mutex> g(dirs_lock);
	auto it = dirs->find(kobj);
	return it == dirs->end() ? nullptr : it->second;
}

void set_dir(const struct kobject *kobj, vfsnode *n)
{
	std::lock_guard<std::mutex> g(dirs_lock);
	if (n)
		(*dirs)[kobj] = n;
	else
		dirs->erase(kobj);
}

// Where a device's directory goes: below its parent's, else below /sys/devices/platform for
// platform devices and /sys/devices/virtual for class devices without a parent.
vfsnode *device_parent_dir(struct device *dev)
{
	// A parent not yet in sysfs is registered first, which recurses up the chain of devices. If
	// that fails, the device is placed by bus or class as if it had no parent.
	if (dev->parent) {
		vfsnode *p = dir_of(&dev->parent->kobj);
		if (!p && device_sysfs_add(dev->parent) == 0)
			p = dir_of(&dev->parent->kobj);
		if (p)
			return p;
	}
	if (dev->bus && dev->bus->name && !strcmp(dev->bus->name, "platform"))
		return sys_dir("devices/platform");
	if (dev->class_)
		return sys_dir("devices/virtual");
	return sys_dir("devices");
}

// Returns the object's directory, creating it and missing ancestors on the way. Directories made
// here are recorded in dirs, so the recursion stops at the first ancestor already known, or at one
// without a parent, which goes directly under /sys.
vfsnode *kobj_dir(struct kobject *kobj)
{
	vfsnode *d = dir_of(kobj);
	if (d)
		return d;
	if (device_kobjs->count(kobj) || !kobj->name) {
		// A device asked for its directory before registration finished.
		struct device *dev = kobj_to_dev(kobj);
		if (device_sysfs_add(dev) == 0)
			return dir_of(kobj);
		return nullptr;
	}
	vfsnode *parent = kobj->parent ? kobj_dir(kobj->parent) : vfs::lookup("/sys");
	if (!parent)
		return nullptr;
	d = vfs::add(parent, kobj->name, vfsnode::dir, 0755);
	// The name may exist already, for example /sys/kernel made earlier by debugfs through mkdirs,
	// and then the existing directory is adopted.
	if (!d)
		d = vfs::lookup(vfs::path_of(parent) + "/" + kobj->name);
	set_dir(kobj, d);
	return d;
}

int add_attr(vfsnode *dir, struct kobject *kobj, const struct attribute *attr, bool dev_attr)
{
	if (!dir || !attr || !attr->name)
		return -EINVAL;
	vfsnode *n = vfs::add(dir, attr->name, vfsnode::reg, attr->mode & 0777);
	if (!n) {
		printk(KERN_ERR "sysfs: cannot create duplicate filename '%s/%s'\n", vfs::path_of(dir).c_str(), attr->name);
		return -EEXIST;
	}
	// dev_attr records which structure surrounds attr, because sysfs_show and sysfs_store cannot
	// tell from the pointer. The node keeps the pointer itself, so the attribute must outlive the
	// file.
	n->kobj = kobj;
	n->attr = attr;
	n->dev_attr = dev_attr;
	n->ino.i_size = PAGE_SIZE;
	return 0;
}

int add_group(struct kobject *kobj, const struct attribute_group *grp, bool dev_attr)
{
	vfsnode *dir = kobj_dir(kobj);
	if (!dir)
		return -ENOENT;
	if (grp->name) {
		vfsnode *sub = vfs::add(dir, grp->name, vfsnode::dir, 0755);
		if (!sub)
			return -EEXIST;
		dir = sub;
	}
	// The index is the position in attrs, hidden entries included, and is_visible receives that
	// position. A result of 0 leaves the attribute out.
	for (int i = 0; grp->attrs && grp->attrs[i]; i++) {
		struct attribute *a = grp->attrs[i];
		if (grp->is_visible) {
			umode_t mode = grp->is_visible(kobj, a, i);
			if (!mode)
				continue;
		}
		int ret = add_attr(dir, kobj, a, dev_attr);
		if (ret)
			return ret;
	}
	return 0;
}

void remove_group(struct kobject *kobj, const struct attribute_group *grp)
{
	vfsnode *dir = dir_of(kobj);
	if (!dir)
		return;
	if (grp->name) {
		// A named group has its own directory, so removing that one node takes its attributes
		// along.
		vfs::remove(vfs::lookup(vfs::path_of(dir) + "/" + grp->name, true));
		return;
	}
	for (int i = 0; grp->attrs && grp->attrs[i]; i++)
		vfs::remove(vfs::lookup(vfs::path_of(dir) + "/" + grp->attrs[i]->name, true));
}

bool is_device_kobj(const struct kobject *kobj)
{
	std::lock_guard<std::mutex> g(dirs_lock);
	return device_kobjs->count(kobj) != 0;
}

} // namespace

namespace vfs {

vfsnode *device_dir(struct device *dev) { return dir_of(&dev->kobj); }

ssize_t sysfs_show(vfsnode *n, char *buf)
{
	if (!n->attr)
		return -EINVAL;
	if (n->dev_attr) {
		// The cast relies on attr being the first member of device_attribute.
		auto *da = (struct device_attribute *)n->attr;
		if (!da->show)
			return -EIO;
		return da->show(kobj_to_dev(n->kobj), da, buf);
	}
	auto *ka = (struct kobj_attribute *)n->attr;
	if (!ka->show)
		return -EIO;
	return ka->show(n->kobj, ka, buf);
}

ssize_t sysfs_store(vfsnode *n, const char *buf, size_t count)
{
	if (!n->attr)
		return -EINVAL;
	if (n->dev_attr) {
		auto *da = (struct device_attribute *)n->attr;
		if (!da->store)
			return -EIO;
		return da->store(kobj_to_dev(n->kobj), da, buf, count);
	}
	auto *ka = (struct kobj_attribute *)n->attr;
	if (!ka->store)
		return -EIO;
	return ka->store(n->kobj, ka, buf, count);
}

} // namespace vfs

// ---- devices ----

int device_sysfs_add(struct device *dev)
{
	// Repeated calls succeed without effect, which lets device_create_file, device_add_groups and
	// child devices call this on demand.
	if (dir_of(&dev->kobj))
		return 0;
	const char *name = dev_name(dev);
	if (!name)
		return -EINVAL;
	{
		// The inner scope drops dirs_lock before device_parent_dir, which takes it again through
		// dir_of; std::mutex is not recursive.
		std::lock_guard<std::mutex> g(dirs_lock);
		device_kobjs->insert(&dev->kobj);
	}
	vfsnode *parent = device_parent_dir(dev);
	vfsnode *d = vfs::add(parent, name, vfsnode::dir, 0755);
	if (!d) {
		printk(KERN_ERR "sysfs: cannot create duplicate directory '%s/%s'\n", vfs::path_of(parent).c_str(), name);
		return -EEXIST;
	}
	// Must come before the groups are created: they ask kobj_dir for the directory, which would
	// otherwise call back into this function.
	set_dir(&dev->kobj, d);
	if (dev->bus && dev->bus->name) {
		vfsnode *bd = vfs::mkdirs(std::string("/sys/bus/") + dev->bus->name + "/devices");
		// A device "gadget" on bus "platform" also appears as /sys/bus/platform/devices/gadget, a
		// link to its real directory.
		vfsnode *l = vfs::add(bd, name, vfsnode::link, 0777);
		if (l)
			l->target = d;
	}
	if (dev->type && dev->type->groups)
		sysfs_create_groups(&dev->kobj, dev->type->groups);
	if (dev->groups)
		sysfs_create_groups(&dev->kobj, dev->groups);
	return 0;
}

void device_sysfs_remove(struct device *dev)
{
	vfsnode *d = dir_of(&dev->kobj);
	if (!d)
		return;
	// The bus link is found by name, so dev_name must still be valid here.
	if (dev->bus && dev->bus->name)
		vfs::remove(vfs::lookup(std::string("/sys/bus/") + dev->bus->name + "/devices/" + dev_name(dev), true));
	vfs::remove(d);
	set_dir(&dev->kobj, nullptr);
	// Taken after set_dir has returned, since set_dir locks the same mutex.
	std::lock_guard<std::mutex> g(dirs_lock);
	device_kobjs->erase(&dev->kobj);
}

int device_create_file(struct device *dev, const struct device_attribute *attr)
{
	if (!dev)
		return -EINVAL;
	if (device_sysfs_add(dev))
		return -ENOENT;
	return add_attr(dir_of(&dev->kobj), &dev->kobj, &attr->attr, true);
}

void device_remove_file(struct device *dev, const struct device_attribute *attr)
{
	vfsnode *d = dir_of(&dev->kobj);
	if (d)
		vfs::remove(vfs::lookup(vfs::path_of(d) + "/" + attr->attr.name, true));
}

int device_add_groups(struct device *dev, const struct attribute_group **groups)
{
	if (device_sysfs_add(dev))
		return -ENOENT;
	return sysfs_create_groups(&dev->kobj, groups);
}

void device_remove_groups(struct device *dev, const struct attribute_group **groups)
{
	sysfs_remove_groups(&dev->kobj, groups);
}

// ---- generic objects ----

static struct kobject kernel_kobj_rec = {"kernel", NULL, {{1}}};
struct kobject *kernel_kobj = &kernel_kobj_rec;

int sysfs_create_file(struct kobject *kobj, const struct attribute *attr)
{
	vfsnode *d = kobj_dir(kobj);
	if (!d)
		return -ENOENT;
	// The lookup lets device attributes added through the bare kobject still reach handlers that
	// expect a struct device.
	return add_attr(d, kobj, attr, is_device_kobj(kobj));
}

void sysfs_remove_file(struct kobject *kobj, const struct attribute *attr)
{
	vfsnode *d = dir_of(kobj);
	if (d)
		vfs::remove(vfs::lookup(vfs::path_of(d) + "/" + attr->name, true));
}

int sysfs_create_group(struct kobject *kobj, const struct attribute_group *grp)
{
	return add_group(kobj, grp, is_device_kobj(kobj));
}

void sysfs_remove_group(struct kobject *kobj, const struct attribute_group *grp) { remove_group(kobj, grp); }

int sysfs_create_groups(struct kobject *kobj, const struct attribute_group **groups)
{
	for (int i = 0; groups && groups[i]; i++) {
		int ret = sysfs_create_group(kobj, groups[i]);
		if (ret) {
			// Undoes the groups already added, last first: a failure at index 2 removes 1 and then
			// 0.
			while (--i >= 0)
				sysfs_remove_group(kobj, groups[i]);
			return ret;
		}
	}
	return 0;
}

void sysfs_remove_groups(struct kobject *kobj, const struct attribute_group **groups)
{
	for (int i = 0; groups && groups[i]; i++)
		sysfs_remove_group(kobj, groups[i]);
}

int sysfs_create_link(struct kobject *kobj, struct kobject *target, const char *name)
{
	vfsnode *d = kobj_dir(kobj);
	vfsnode *t = kobj_dir(target);
	if (!d || !t)
		return -ENOENT;
	vfsnode *l = vfs::add(d, name, vfsnode::link, 0777);
	if (!l)
		return -EEXIST;
	l->target = t;
	return 0;
}

void sysfs_remove_link(struct kobject *kobj, const char *name)
{
	vfsnode *d = dir_of(kobj);
	if (d)
		vfs::remove(vfs::lookup(vfs::path_of(d) + "/" + name, true));
}

void sysfs_notify(struct kobject *kobj, const char *dir, const char *attr) {}

struct kobject *kobject_create_and_add(const char *name, struct kobject *parent)
{
	struct kobject *k = kzalloc(sizeof(*k), GFP_KERNEL);
	if (!k)
		return NULL;
	k->name = kstrdup(name, GFP_KERNEL);
	k->parent = parent;
	kref_init(&k->kref);
	// Asking for the directory is what puts the object into sysfs. If that fails, the caller gets
	// no pointer to release, so both allocations are freed here.
	if (!kobj_dir(k)) {
		kfree(k->name);
		kfree(k);
		return NULL;
	}
	return k;
}

struct kobject *kobject_get(struct kobject *kobj)
{
	if (kobj)
		kref_get(&kobj->kref);
	return kobj;
}

static void kobject_release(struct kref *kref)
{
	struct kobject *k = container_of(kref, struct kobject, kref);
	// The map entry is needed to find the directory, so it is erased last. Left behind, it would
	// give a stale node to a later object at the same address.
	vfs::remove(dir_of(k));
	set_dir(k, nullptr);
}

void kobject_put(struct kobject *kobj)
{
	// Device objects are left alone here; their directories go through device_sysfs_remove.
	if (kobj && !is_device_kobj(kobj))
		kref_put(&kobj->kref, kobject_release);
}

char *kobject_get_path(struct kobject *kobj, gfp_t gfp)
{
	vfsnode *d = kobj_dir(kobj);
	if (!d)
		return NULL;
	std::string p = vfs::path_of(d);
	// The path is made relative to the sysfs mount: /sys/devices/gadget becomes /devices/gadget.
	// The caller frees the copy.
	if (p.rfind("/sys", 0) == 0)
		p = p.substr(4);
	return kstrdup(p.c_str(), gfp);
}

// Indexed by enum kobject_action, so the order must match.
static const char *action_names[KOBJ_MAX] = {"add", "remove", "change", "move", "online", "offline"};

int kobject_uevent_env(struct kobject *kobj, enum kobject_action action, char *envp[])
{
	// The cast turns a negative action into a large number, so one comparison rejects both ends of
	// the range.
	if ((unsigned)action >= KOBJ_MAX)
		return -EINVAL;
	vboard::uevent ev;
	ev.action = action_names[action];
	char *path = kobject_get_path(kobj, GFP_KERNEL);
	ev.devpath = path ? path : "";
	kfree(path);
	ev.env.push_back("ACTION=" + ev.action);
	ev.env.push_back("DEVPATH=" + ev.devpath);
	for (int i = 0; envp && envp[i]; i++)
		ev.env.push_back(envp[i]);
	// Locked just for the append, after the path lookup has used and released dirs_lock.
	std::lock_guard<std::mutex> g(uevents_lock);
	uevent_log->push_back(std::move(ev));
	return 0;
}

int kobject_uevent(struct kobject *kobj, enum kobject_action action) { return kobject_uevent_env(kobj, action, NULL); }

namespace vboard {

std::vector<uevent> uevents()
{
	std::lock_guard<std::mutex> g(uevents_lock);
	// Returns a copy, so callers can look through it without holding the lock.
	return *uevent_log;
}

} // namespace vboard
