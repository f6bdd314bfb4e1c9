#pragma once
// The layer's namespace: one tree holding /dev, /sys, /proc and /sys/kernel/debug. Nodes are
// never freed (an open file may outlive its node's removal); removal unlinks them.
#include <linux/fs.h>
#include <linux/sysfs.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

struct device_attribute;
struct device;

struct vfsnode {
	enum kind_t { dir, reg, chr, link } kind = dir;
	std::string name;
	umode_t mode = 0755;
	vfsnode *parent = nullptr;
	std::map<std::string, vfsnode *> children;
	bool removed = false;

	// A file with operations of its own (procfs, debugfs) or a character device (rdev).
	const struct file_operations *fops = nullptr;
	dev_t rdev = 0;

	// A sysfs attribute: shown and stored through its object.
	struct kobject *kobj = nullptr;
	const struct attribute *attr = nullptr;
	bool dev_attr = false;

	vfsnode *target = nullptr; // link
	void *owner = nullptr;     // the procfs entry, debugfs dentry, ... that made it
	struct inode ino{};
	struct dentry den{};
};

namespace vfs {

std::mutex &lock();
vfsnode *root();
// The node at an absolute path (links followed unless nofollow), or nullptr.
vfsnode *lookup(const std::string &path, bool nofollow = false);
// Creates missing directories along path; returns the last.
vfsnode *mkdirs(const std::string &path);
// A new child (replacing nothing: -EEXIST when the name is taken, returned as nullptr).
vfsnode *add(vfsnode *parent, const std::string &name, vfsnode::kind_t kind, umode_t mode);
void remove(vfsnode *node); // and everything below it
std::string path_of(const vfsnode *node);

// The operations a character device number opens with (cdev or register_chrdev), or nullptr.
const struct file_operations *chrdev_fops(dev_t dev, struct cdev **cdev);

// The sysfs directory of a registered device, or nullptr.
vfsnode *device_dir(struct device *dev);

// Read/write of a sysfs attribute node, with PAGE_SIZE buffers.
ssize_t sysfs_show(vfsnode *n, char *buf);
ssize_t sysfs_store(vfsnode *n, const char *buf, size_t count);

} // namespace vfs
