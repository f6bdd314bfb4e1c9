/*
 * Describes how an open file reaches its driver. A struct file points to its inode and to a
 * file_operations table, whose callbacks receive the file and, for open and release, the inode
 * too. The inode carries the device number that iminor and imajor split, so one table can serve
 * several minors and tell them apart. The registration calls tie number ranges to names or tables,
 * and the remaining helpers cover common seek, open, buffer-copy and asynchronous-notification
 * work.
 */
#pragma once
// Files as drivers see them: file operations, inodes and open files, and character-device
// numbers. The layer's namespace (/dev, /sys, /proc, /sys/kernel/debug) calls these
// operations for the simulated processes (vboard/user.h).
#include <linux/compiler.h>
#include <linux/types.h>
#include <linux/kdev_t.h>
#include <linux/list.h>
#include <linux/wait.h>
#include <linux/mutex.h>
#include <linux/atomic.h>
#include <fcntl.h>
#include <linux/ioctl.h>

struct module;
struct poll_table_struct;
struct vm_area_struct;
struct cdev;
struct file;
struct inode;
struct dentry;
struct vfsnode; /* the layer's namespace node */

#ifndef SEEK_SET
// <fcntl.h> may already have defined these; SEEK_SET alone is taken as the sign that all three
// exist.
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
#endif

// Each mode is a separate bit, so they combine: read and write together are 0x3.
#define FMODE_READ 0x1u
#define FMODE_WRITE 0x2u
#define FMODE_LSEEK 0x4u
#define FMODE_PREAD 0x8u
#define FMODE_PWRITE 0x10u

#define CHRDEV_MAJOR_HASH_SIZE 255

struct file_operations {
	struct module *owner;
	loff_t (*llseek)(struct file *, loff_t, int);
	// The position is passed by pointer so that the callback can advance it, and the signed result
	// leaves room for a negative errno beside a byte count.
	ssize_t (*read)(struct file *, char __user *, size_t, loff_t *);
	ssize_t (*write)(struct file *, const char __user *, size_t, loff_t *);
	unsigned int (*poll)(struct file *, struct poll_table_struct *);
	// The last argument is a plain integer; depending on the command it may hold a number or a
	// user-space address.
	long (*unlocked_ioctl)(struct file *, unsigned int, unsigned long);
	long (*compat_ioctl)(struct file *, unsigned int, unsigned long);
	int (*mmap)(struct file *, struct vm_area_struct *);
	int (*open)(struct inode *, struct file *);
	int (*flush)(struct file *, void *id);
	int (*release)(struct inode *, struct file *);
	int (*fsync)(struct file *, loff_t, loff_t, int datasync);
	int (*fasync)(int, struct file *, int);
};

struct inode {
	umode_t i_mode;
	dev_t i_rdev;
	loff_t i_size;
	void *i_private;
	struct cdev *i_cdev;
	const struct file_operations *i_fop;
	struct mutex i_mutex;
	struct vfsnode *node;
};

struct dentry {
	const char *d_name;
	struct inode *d_inode;
	struct vfsnode *node;
};

struct path {
	struct dentry *dentry;
};

struct file {
	struct path f_path;
	struct inode *f_inode;
	const struct file_operations *f_op;
	unsigned int f_flags;
	fmode_t f_mode;
	loff_t f_pos;
	// Belongs to this one open file, unlike i_private, which sits in the inode that several open
	// files can share.
	void *private_data;
	atomic_t f_count;
	pid_t f_owner_pid;
};
// A textual alias: file->f_dentry becomes file->f_path.dentry, so no other member or variable can
// use this name after the include.
#define f_dentry f_path.dentry

static inline struct inode *file_inode(const struct file *f) { return f->f_inode; }
static inline unsigned iminor(const struct inode *inode) { return MINOR(inode->i_rdev); }
static inline unsigned imajor(const struct inode *inode) { return MAJOR(inode->i_rdev); }

// Character-device numbers. register_chrdev(0, ...) picks a free major (from 254 down).
int register_chrdev(unsigned int major, const char *name, const struct file_operations *fops);
void unregister_chrdev(unsigned int major, const char *name);
int __register_chrdev(unsigned int major, unsigned int baseminor, unsigned int count, const char *name,
		      const struct file_operations *fops);
void __unregister_chrdev(unsigned int major, unsigned int baseminor, unsigned int count, const char *name);
// Here dev is the output for the first number, whereas register_chrdev_region is given its first
// number in from.
int alloc_chrdev_region(dev_t *dev, unsigned baseminor, unsigned count, const char *name);
int register_chrdev_region(dev_t from, unsigned count, const char *name);
void unregister_chrdev_region(dev_t from, unsigned count);

loff_t no_llseek(struct file *file, loff_t offset, int whence);
loff_t noop_llseek(struct file *file, loff_t offset, int whence);
loff_t default_llseek(struct file *file, loff_t offset, int whence);
loff_t generic_file_llseek(struct file *file, loff_t offset, int whence);
int nonseekable_open(struct inode *inode, struct file *filp);
int simple_open(struct inode *inode, struct file *file);
// The user buffer is the destination here and the source in simple_write_to_buffer; available
// describes the kernel buffer in both.
ssize_t simple_read_from_buffer(void __user *to, size_t count, loff_t *ppos, const void *from, size_t available);
ssize_t simple_write_to_buffer(void *to, size_t available, loff_t *ppos, const void __user *from, size_t count);

struct fasync_struct;
int fasync_helper(int fd, struct file *filp, int on, struct fasync_struct **fapp);
void kill_fasync(struct fasync_struct **fp, int sig, int band);
