// procfs entries under /proc and debugfs entries under /sys/kernel/debug.
#include "vfs.h"

#include <linux/debugfs.h>
#include <linux/kernel.h>
#include <linux/proc_fs.h>
#include <linux/seq_file.h>
#include <linux/slab.h>
#include <linux/uaccess.h>

// The handle that callers hold for an entry. The node's owner field points back to it, and data is
// the caller's pointer, kept as given and not copied.
struct proc_dir_entry {
	vfsnode *node;
	void *data;
};

namespace {

vfsnode *proc_root() { return vfs::lookup("/proc"); }
vfsnode *proc_parent(struct proc_dir_entry *parent) { return parent ? parent->node : proc_root(); }

} // namespace

struct proc_dir_entry *proc_create_data(const char *name, umode_t mode, struct proc_dir_entry *parent,
					const struct file_operations *proc_fops, void *data)
{
	// File type bits are stripped from mode, and a mode without permission bits falls back to
	// read-only for everyone: 0 gives 0444, while S_IFREG | 0644 gives 0644.
	vfsnode *n = vfs::add(proc_parent(parent), name, vfsnode::reg, (mode & 0777) ? (mode & 0777) : 0444);
	if (!n) {
		printk(KERN_WARNING "proc_dir_entry '%s/%s' already registered\n",
		       vfs::path_of(proc_parent(parent)).c_str(), name);
		return NULL;
	}
	struct proc_dir_entry *de = new proc_dir_entry{n, data};
	n->fops = proc_fops;
	n->owner = de;
	// PDE_DATA and a driver's open handler read the pointer from the inode, so it is set here as
	// well as in the handle.
	n->ino.i_private = data;
	return de;
}

struct proc_dir_entry *proc_mkdir(const char *name, struct proc_dir_entry *parent)
{
	vfsnode *n = vfs::add(proc_parent(parent), name, vfsnode::dir, 0555);
	if (!n)
		return NULL;
	struct proc_dir_entry *de = new proc_dir_entry{n, nullptr};
	n->owner = de;
	return de;
}

void remove_proc_entry(const char *name, struct proc_dir_entry *parent)
{
	vfs::remove(vfs::lookup(vfs::path_of(proc_parent(parent)) + "/" + name, true));
}

void proc_remove(struct proc_dir_entry *de)
{
	if (de)
		vfs::remove(de->node);
}

void *PDE_DATA(const struct inode *inode) { return inode->i_private; }

// ---- debugfs ----

namespace {

vfsnode *debug_root() { return vfs::mkdirs("/sys/kernel/debug"); }
vfsnode *debug_parent(struct dentry *parent) { return parent ? parent->node : debug_root(); }

// Numbers and booleans print as the kernel's debugfs prints them.
template <class T> struct num_file {
	// The variable is read afresh on each call through the pointer in i_private, so the file shows
	// its current value. T must match the width of that variable.
	static ssize_t read(struct file *f, char __user *buf, size_t n, loff_t *pos)
	{
		T *v = (T *)f->f_inode->i_private;
		// 32 bytes are enough for the widest type used here: the largest u64 takes 20 digits, plus
		// the newline and the terminating zero.
		char tmp[32];
		int len = snprintf(tmp, sizeof(tmp), "%llu\n", (unsigned long long)*v);
		return simple_read_from_buffer(buf, n, pos, tmp, len);
	}
	static ssize_t write(struct file *f, const char __user *buf, size_t n, loff_t *pos)
	{
		char tmp[32] = {0};
		// At most 31 bytes are taken, so the zeroed buffer stays terminated.
		size_t len = std::min(n, sizeof(tmp) - 1);
		if (copy_from_user(tmp, buf, len))
			return -EFAULT;
		unsigned long long v;
		// Base 0 lets the prefix choose the radix, so "0x20" stores 32. strim drops the newline
		// that echo appends, and a parse error returns before the variable is touched.
		int ret = kstrtoull(strim(tmp), 0, &v);
		if (ret)
			return ret;
		*(T *)f->f_inode->i_private = (T)v;
		return n;
	}
};

ssize_t x32_read(struct file *f, char __user *buf, size_t n, loff_t *pos)
{
	u32 *v = (u32 *)f->f_inode->i_private;
	char tmp[32];
	// Padded to eight digits, so 255 reads as 0x000000ff.
	int len = snprintf(tmp, sizeof(tmp), "0x%08x\n", *v);
	return simple_read_from_buffer(buf, n, pos, tmp, len);
}

ssize_t bool_read(struct file *f, char __user *buf, size_t n, loff_t *pos)
{
	u32 *v = (u32 *)f->f_inode->i_private;
	// The variable is a whole u32, and any nonzero value shows as Y. The length of 2 passed below
	// leaves out the terminating zero.
	char tmp[3] = {*v ? 'Y' : 'N', '\n', 0};
	return simple_read_from_buffer(buf, n, pos, tmp, 2);
}

ssize_t bool_write(struct file *f, const char __user *buf, size_t n, loff_t *pos)
{
	char tmp[8] = {0};
	if (copy_from_user(tmp, buf, std::min(n, sizeof(tmp) - 1)))
		return -EFAULT;
	bool b;
	if (kstrtobool(tmp, &b))
		return -EINVAL;
	*(u32 *)f->f_inode->i_private = b;
	return n;
}

ssize_t blob_read(struct file *f, char __user *buf, size_t n, loff_t *pos)
{
	auto *blob = (struct debugfs_blob_wrapper *)f->f_inode->i_private;
	// Pointer and size are taken from the wrapper at each read, so its owner can fill them in or
	// change them after the file is created.
	return simple_read_from_buffer(buf, n, pos, blob->data, blob->size);
}

// One table per width: i_private is untyped, so the choice of table is what ties a file to the
// size of the variable behind it.
const struct file_operations fops_u8 = {.read = num_file<u8>::read, .write = num_file<u8>::write};
const struct file_operations fops_u16 = {.read = num_file<u16>::read, .write = num_file<u16>::write};
const struct file_operations fops_u32 = {.read = num_file<u32>::read, .write = num_file<u32>::write};
const struct file_operations fops_u64 = {.read = num_file<u64>::read, .write = num_file<u64>::write};
const struct file_operations fops_x32 = {.read = x32_read, .write = num_file<u32>::write};
const struct file_operations fops_bool = {.read = bool_read, .write = bool_write};
const struct file_operations fops_blob = {.read = blob_read};

} // namespace

struct dentry *debugfs_create_dir(const char *name, struct dentry *parent)
{
	vfsnode *n = vfs::add(debug_parent(parent), name, vfsnode::dir, 0755);
	// The dentry is embedded in the node, and its node field leads back, which is how
	// debugfs_remove and debug_parent find the node again.
	return n ? &n->den : NULL;
}

struct dentry *debugfs_create_file(const char *name, umode_t mode, struct dentry *parent, void *data,
				   const struct file_operations *fops)
{
	vfsnode *n = vfs::add(debug_parent(parent), name, vfsnode::reg, (mode & 0777) ? (mode & 0777) : 0444);
	if (!n)
		return NULL;
	n->fops = fops;
	n->ino.i_private = data;
	return &n->den;
}

struct dentry *debugfs_create_u8(const char *name, umode_t mode, struct dentry *parent, u8 *value)
{
	return debugfs_create_file(name, mode, parent, value, &fops_u8);
}
struct dentry *debugfs_create_u16(const char *name, umode_t mode, struct dentry *parent, u16 *value)
{
	return debugfs_create_file(name, mode, parent, value, &fops_u16);
}
struct dentry *debugfs_create_u32(const char *name, umode_t mode, struct dentry *parent, u32 *value)
{
	return debugfs_create_file(name, mode, parent, value, &fops_u32);
}
struct dentry *debugfs_create_u64(const char *name, umode_t mode, struct dentry *parent, u64 *value)
{
	return debugfs_create_file(name, mode, parent, value, &fops_u64);
}
struct dentry *debugfs_create_x32(const char *name, umode_t mode, struct dentry *parent, u32 *value)
{
	return debugfs_create_file(name, mode, parent, value, &fops_x32);
}
struct dentry *debugfs_create_bool(const char *name, umode_t mode, struct dentry *parent, u32 *value)
{
	return debugfs_create_file(name, mode, parent, value, &fops_bool);
}
struct dentry *debugfs_create_blob(const char *name, umode_t mode, struct dentry *parent,
				   struct debugfs_blob_wrapper *blob)
{
	return debugfs_create_file(name, mode, parent, blob, &fops_blob);
}

void debugfs_remove(struct dentry *dentry)
{
	// Error pointers are accepted along with NULL, so a caller can pass on the result of a failed
	// create.
	if (!IS_ERR_OR_NULL(dentry))
		vfs::remove(dentry->node);
}

void debugfs_remove_recursive(struct dentry *dentry) { debugfs_remove(dentry); }
