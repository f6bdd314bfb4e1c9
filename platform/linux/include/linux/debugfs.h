/*
 * Declares the calls that publish a driver's variables, raw buffers or custom file operations as
 * debug files. Creators return a dentry, which can be the parent of further entries and is the
 * handle passed for removal.
 */
#pragma once
// debugfs under /sys/kernel/debug. A NULL parent is the debugfs root.
#include <linux/fs.h>

// Refers to the bytes by pointer and length and does not hold them, so the buffer has a lifetime
// of its own.
struct debugfs_blob_wrapper {
	void *data;
	unsigned long size;
};

struct dentry *debugfs_create_dir(const char *name, struct dentry *parent);
struct dentry *debugfs_create_file(const char *name, umode_t mode, struct dentry *parent, void *data,
				   const struct file_operations *fops);
struct dentry *debugfs_create_u8(const char *name, umode_t mode, struct dentry *parent, u8 *value);
struct dentry *debugfs_create_u16(const char *name, umode_t mode, struct dentry *parent, u16 *value);
struct dentry *debugfs_create_u32(const char *name, umode_t mode, struct dentry *parent, u32 *value);
struct dentry *debugfs_create_u64(const char *name, umode_t mode, struct dentry *parent, u64 *value);
struct dentry *debugfs_create_x32(const char *name, umode_t mode, struct dentry *parent, u32 *value);
// The flag is a u32, so a C++ bool cannot stand behind this file.
struct dentry *debugfs_create_bool(const char *name, umode_t mode, struct dentry *parent, u32 *value);
struct dentry *debugfs_create_blob(const char *name, umode_t mode, struct dentry *parent,
				   struct debugfs_blob_wrapper *blob);
void debugfs_remove(struct dentry *dentry);
void debugfs_remove_recursive(struct dentry *dentry);
