#pragma once
#include <linux/fs.h>
#include <linux/device.h>

#define MISC_DYNAMIC_MINOR 255
#define MISC_MAJOR 10

struct miscdevice {
	int minor;
	const char *name;
	const struct file_operations *fops;
	struct list_head list;
	struct device *parent;
	struct device *this_device;
	const char *nodename;
	umode_t mode;
};

// /dev/<name> (or nodename) and /sys/class/misc/<name>.
int misc_register(struct miscdevice *misc);
int misc_deregister(struct miscdevice *misc);
