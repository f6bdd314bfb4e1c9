#pragma once
// The SoC device: /sys/devices/soc<N> with the files machine, family, soc_id and revision.
#include <linux/err.h>

struct device;
struct soc_device;

struct soc_device_attribute {
	const char *machine;
	const char *family;
	const char *revision;
	const char *soc_id;
};

// The registered device or an ERR_PTR; the attributes stay the caller's.
struct soc_device *soc_device_register(struct soc_device_attribute *soc_plat_dev_attr);
void soc_device_unregister(struct soc_device *soc_dev);
struct device *soc_device_to_device(struct soc_device *soc);
