// Managed register mappings and address-range claims.
#include <linux/device.h>
#include <linux/io.h>
#include <linux/ioport.h>
#include <linux/kernel.h>

namespace {

void devm_ioremap_release(struct device *dev, void *res) { iounmap(*(void __iomem **)res); }

int devm_ioremap_match(struct device *dev, void *res, void *match_data) { return *(void **)res == match_data; }

void __iomem *devm_map(struct device *dev, resource_size_t offset, unsigned long size,
		       void __iomem *(*map)(phys_addr_t, size_t))
{
	void __iomem **ptr = devres_alloc(devm_ioremap_release, sizeof(*ptr), GFP_KERNEL);
	if (!ptr)
		return NULL;
	void __iomem *addr = map(offset, size);
	if (addr) {
		*ptr = addr;
		devres_add(dev, ptr);
	} else {
		devres_free(ptr);
	}
	return addr;
}

struct region_devres {
	struct resource *parent;
	resource_size_t start;
	resource_size_t n;
};

void devm_region_release(struct device *dev, void *res)
{
	struct region_devres *this_ = (struct region_devres *)res;
	__release_region(this_->parent, this_->start, this_->n);
}

int devm_region_match(struct device *dev, void *res, void *match_data)
{
	struct region_devres *this_ = (struct region_devres *)res, *match = (struct region_devres *)match_data;
	return this_->parent == match->parent && this_->start == match->start && this_->n == match->n;
}

// What the log shows for a resource: "[mem 0x02020000-0x02023fff]".
std::string resource_str(const struct resource *res)
{
	char buf[64];
	const char *type = resource_type(res) == IORESOURCE_MEM ? "mem"
			   : resource_type(res) == IORESOURCE_IO ? "io"
			   : resource_type(res) == IORESOURCE_IRQ ? "irq"
								 : "??";
	snprintf(buf, sizeof(buf), "[%s %#010x-%#010x]", type, (unsigned)res->start, (unsigned)res->end);
	return buf;
}

} // namespace

void __iomem *devm_ioremap(struct device *dev, resource_size_t offset, unsigned long size)
{
	return devm_map(dev, offset, size, ioremap);
}

void __iomem *devm_ioremap_nocache(struct device *dev, resource_size_t offset, unsigned long size)
{
	return devm_map(dev, offset, size, ioremap_nocache);
}

void devm_iounmap(struct device *dev, void __iomem *addr)
{
	WARN_ON(devres_destroy(dev, devm_ioremap_release, devm_ioremap_match, (void __force *)addr));
	iounmap(addr);
}

struct resource *__devm_request_region(struct device *dev, struct resource *parent, resource_size_t start,
				       resource_size_t n, const char *name)
{
	struct region_devres *dr = devres_alloc(devm_region_release, sizeof(struct region_devres), GFP_KERNEL);
	if (!dr)
		return NULL;
	dr->parent = parent;
	dr->start = start;
	dr->n = n;
	struct resource *res = __request_region(parent, start, n, name, 0);
	if (res)
		devres_add(dev, dr);
	else
		devres_free(dr);
	return res;
}

void __devm_release_region(struct device *dev, struct resource *parent, resource_size_t start, resource_size_t n)
{
	struct region_devres match_data = { parent, start, n };
	__release_region(parent, start, n);
	WARN_ON(devres_destroy(dev, devm_region_release, devm_region_match, &match_data));
}

void __iomem *devm_ioremap_resource(struct device *dev, struct resource *res)
{
	if (!res || resource_type(res) != IORESOURCE_MEM) {
		dev_err(dev, "invalid resource\n");
		return ERR_PTR(-EINVAL);
	}
	resource_size_t size = resource_size(res);
	const char *name = res->name ? res->name : dev_name(dev);

	if (!devm_request_mem_region(dev, res->start, size, name)) {
		dev_err(dev, "can't request region for resource %s\n", resource_str(res).c_str());
		return ERR_PTR(-EBUSY);
	}

	void __iomem *dest_ptr;
	if (res->flags & IORESOURCE_CACHEABLE)
		dest_ptr = devm_ioremap(dev, res->start, size);
	else
		dest_ptr = devm_ioremap_nocache(dev, res->start, size);
	if (!dest_ptr) {
		dev_err(dev, "ioremap failed for resource %s\n", resource_str(res).c_str());
		devm_release_mem_region(dev, res->start, size);
		return ERR_PTR(-ENOMEM);
	}
	return dest_ptr;
}

void __iomem *devm_request_and_ioremap(struct device *dev, struct resource *res)
{
	void __iomem *dest_ptr = devm_ioremap_resource(dev, res);
	if (IS_ERR(dest_ptr))
		return NULL;
	return dest_ptr;
}
