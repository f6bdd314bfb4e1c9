/*
 * Declares creation and removal of proc entries, which tie a name under a parent directory to file
 * operations and a private pointer.
 */
#pragma once
#include <linux/fs.h>

struct proc_dir_entry;

struct proc_dir_entry *proc_create_data(const char *name, umode_t mode, struct proc_dir_entry *parent,
					const struct file_operations *proc_fops, void *data);
static inline struct proc_dir_entry *proc_create(const char *name, umode_t mode, struct proc_dir_entry *parent,
						 const struct file_operations *proc_fops)
{
	return proc_create_data(name, mode, parent, proc_fops, NULL);
}
struct proc_dir_entry *proc_mkdir(const char *name, struct proc_dir_entry *parent);
void remove_proc_entry(const char *name, struct proc_dir_entry *parent);
void proc_remove(struct proc_dir_entry *de);
/* Gives back the data pointer from proc_create_data, so it is NULL for entries made with
   proc_create. */
void *PDE_DATA(const struct inode *inode);
