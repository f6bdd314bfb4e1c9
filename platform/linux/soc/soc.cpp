// SoC devices: /sys/devices/soc<N> and its identification files.
#include <linux/device.h>
#include <linux/device_class.h>
#include <linux/kernel.h>
#include <linux/mm.h>
#include <linux/slab.h>
#include <linux/sys_soc.h>

#include <atomic>

// Publishes a SoC's identification strings as read-only device files. soc_device_register embeds a
// struct device in a numbered record, adds it and creates a file for each string supplied. On a
// read, to_soc() gets from the device back to the record, and show() prints the string. The record
// is reference counted through the embedded device: soc_release frees it when the last reference
// goes.
struct soc_device {
	struct device dev;
	// Kept as the caller's pointer, not copied, so the attributes must stay valid as long as the
	// device can be read.
	struct soc_device_attribute *attr;
	int soc_dev_num;
};

namespace {

// Numbers are not reused: one taken by a failed registration or a removed device is skipped.
std::atomic<int> next_soc_num{0};

struct soc_device *to_soc(struct device *dev) { return container_of(dev, struct soc_device, dev); }

ssize_t show(struct device *dev, const char *value, char *buf)
{
	return value ? scnprintf(buf, PAGE_SIZE, "%s\n", value) : -EINVAL;
}

ssize_t machine_show(struct device *dev, struct device_attribute *, char *buf) { return show(dev, to_soc(dev)->attr->machine, buf); }
ssize_t family_show(struct device *dev, struct device_attribute *, char *buf) { return show(dev, to_soc(dev)->attr->family, buf); }
ssize_t revision_show(struct device *dev, struct device_attribute *, char *buf) { return show(dev, to_soc(dev)->attr->revision, buf); }
ssize_t soc_id_show(struct device *dev, struct device_attribute *, char *buf) { return show(dev, to_soc(dev)->attr->soc_id, buf); }

DEVICE_ATTR_RO(machine);
DEVICE_ATTR_RO(family);
DEVICE_ATTR_RO(revision);
DEVICE_ATTR_RO(soc_id);

void soc_release(struct device *dev) { kfree(to_soc(dev)); }

} // namespace

struct soc_device *soc_device_register(struct soc_device_attribute *soc_dev_attr)
{
	struct soc_device *soc_dev = kzalloc(sizeof(*soc_dev), GFP_KERNEL);
	if (!soc_dev)
		return ERR_PTR(-ENOMEM);
	soc_dev->soc_dev_num = next_soc_num++;
	soc_dev->attr = soc_dev_attr;
	device_initialize(&soc_dev->dev);
	// Must be set before any put_device, which relies on it to free the record.
	soc_dev->dev.release = soc_release;
	dev_set_name(&soc_dev->dev, "soc%d", soc_dev->soc_dev_num);
	int ret = device_add(&soc_dev->dev);
	if (ret) {
		// Once device_initialize has run, the record is given up by dropping its reference, not by
		// calling kfree directly; this also releases the name set above.
		put_device(&soc_dev->dev);
		return ERR_PTR(ret);
	}
	// Only the attributes the SoC gave.
	if (soc_dev_attr->machine)
		device_create_file(&soc_dev->dev, &dev_attr_machine);
	if (soc_dev_attr->family)
		device_create_file(&soc_dev->dev, &dev_attr_family);
	if (soc_dev_attr->soc_id)
		device_create_file(&soc_dev->dev, &dev_attr_soc_id);
	if (soc_dev_attr->revision)
		device_create_file(&soc_dev->dev, &dev_attr_revision);
	return soc_dev;
}

void soc_device_unregister(struct soc_device *soc_dev) { device_unregister(&soc_dev->dev); }

struct device *soc_device_to_device(struct soc_device *soc_dev) { return &soc_dev->dev; }
