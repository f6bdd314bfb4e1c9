// Managed resources: records a driver hangs on its device during probe, released newest
// first when the probe fails or the driver is unbound.
#include <linux/device.h>
#include <linux/kernel.h>
#include <linux/slab.h>
#include <linux/string.h>

#include <cstdarg>

namespace {

struct devres_node {
	struct list_head entry;
	dr_release_t release;
	const char *name;
	size_t size;
};

struct devres {
	struct devres_node node;
	// Aligned for any data a driver puts here.
	alignas(8) unsigned char data[];
};

struct devres *to_devres(void *res) { return (struct devres *)((char *)res - offsetof(struct devres, data)); }

struct devres *find_dr(struct device *dev, dr_release_t release, dr_match_t match, void *match_data)
{
	struct devres_node *node;
	list_for_each_entry_reverse(node, &dev->devres_head, entry) {
		struct devres *dr = container_of(node, struct devres, node);
		if (node->release != release)
			continue;
		if (match && !match(dev, dr->data, match_data))
			continue;
		return dr;
	}
	return NULL;
}

} // namespace

__any_ptr __devres_alloc(dr_release_t release, size_t size, gfp_t gfp, const char *name)
{
	struct devres *dr = kzalloc(sizeof(struct devres) + size, gfp);
	if (!dr)
		return __any_ptr{ nullptr };
	INIT_LIST_HEAD(&dr->node.entry);
	dr->node.release = release;
	dr->node.name = name;
	dr->node.size = size;
	return __any_ptr{ dr->data };
}

void devres_free(void *res)
{
	if (!res)
		return;
	struct devres *dr = to_devres(res);
	BUG_ON(!list_empty(&dr->node.entry));
	kfree(dr);
}

void devres_add(struct device *dev, void *res)
{
	struct devres *dr = to_devres(res);
	unsigned long flags;
	spin_lock_irqsave(&dev->devres_lock, flags);
	list_add_tail(&dr->node.entry, &dev->devres_head);
	spin_unlock_irqrestore(&dev->devres_lock, flags);
}

__any_ptr devres_find(struct device *dev, dr_release_t release, dr_match_t match, void *match_data)
{
	unsigned long flags;
	spin_lock_irqsave(&dev->devres_lock, flags);
	struct devres *dr = find_dr(dev, release, match, match_data);
	spin_unlock_irqrestore(&dev->devres_lock, flags);
	return __any_ptr{ dr ? (void *)dr->data : nullptr };
}

__any_ptr devres_get(struct device *dev, void *new_res, dr_match_t match, void *match_data)
{
	struct devres *new_dr = to_devres(new_res);
	unsigned long flags;
	spin_lock_irqsave(&dev->devres_lock, flags);
	struct devres *dr = find_dr(dev, new_dr->node.release, match, match_data);
	if (!dr) {
		list_add_tail(&new_dr->node.entry, &dev->devres_head);
		dr = new_dr;
		new_dr = NULL;
	}
	spin_unlock_irqrestore(&dev->devres_lock, flags);
	if (new_dr)
		devres_free(new_dr->data);
	return __any_ptr{ dr->data };
}

__any_ptr devres_remove(struct device *dev, dr_release_t release, dr_match_t match, void *match_data)
{
	unsigned long flags;
	spin_lock_irqsave(&dev->devres_lock, flags);
	struct devres *dr = find_dr(dev, release, match, match_data);
	if (dr)
		list_del_init(&dr->node.entry);
	spin_unlock_irqrestore(&dev->devres_lock, flags);
	return __any_ptr{ dr ? (void *)dr->data : nullptr };
}

int devres_destroy(struct device *dev, dr_release_t release, dr_match_t match, void *match_data)
{
	void *res = devres_remove(dev, release, match, match_data);
	if (!res)
		return -ENOENT;
	devres_free(res);
	return 0;
}

int devres_release(struct device *dev, dr_release_t release, dr_match_t match, void *match_data)
{
	void *res = devres_remove(dev, release, match, match_data);
	if (!res)
		return -ENOENT;
	release(dev, res);
	devres_free(res);
	return 0;
}

int devres_release_all(struct device *dev)
{
	// Never initialised (a device that was not registered).
	if (WARN_ON(dev->devres_head.next == NULL))
		return -ENODEV;
	LIST_HEAD(todo);
	unsigned long flags;
	spin_lock_irqsave(&dev->devres_lock, flags);
	list_splice_init(&dev->devres_head, &todo);
	spin_unlock_irqrestore(&dev->devres_lock, flags);

	int cnt = 0;
	struct devres_node *node, *tmp;
	list_for_each_entry_safe_reverse(node, tmp, &todo, entry) {
		struct devres *dr = container_of(node, struct devres, node);
		list_del_init(&node->entry);
		node->release(dev, dr->data);
		kfree(dr);
		cnt++;
	}
	return cnt;
}

// ---- managed memory ----

static void devm_kmalloc_release(struct device *dev, void *res) {}

static int devm_kmalloc_match(struct device *dev, void *res, void *data) { return res == data; }

__any_ptr devm_kmalloc(struct device *dev, size_t size, gfp_t gfp)
{
	// devres_alloc zeroes: devm_kmalloc gives zeroed memory too.
	void *p = devres_alloc(devm_kmalloc_release, size, gfp);
	if (!p)
		return __any_ptr{ nullptr };
	devres_add(dev, p);
	return __any_ptr{ p };
}

__any_ptr devm_kzalloc(struct device *dev, size_t size, gfp_t gfp) { return devm_kmalloc(dev, size, gfp); }

__any_ptr devm_kmalloc_array(struct device *dev, size_t n, size_t size, gfp_t gfp)
{
	if (size != 0 && n > SIZE_MAX / size)
		return __any_ptr{ nullptr };
	return devm_kmalloc(dev, n * size, gfp);
}

__any_ptr devm_kcalloc(struct device *dev, size_t n, size_t size, gfp_t gfp)
{
	return devm_kmalloc_array(dev, n, size, gfp);
}

void devm_kfree(struct device *dev, void *p)
{
	int rc = devres_destroy(dev, devm_kmalloc_release, devm_kmalloc_match, p);
	WARN_ON(rc);
}

char *devm_kstrdup(struct device *dev, const char *s, gfp_t gfp)
{
	if (!s)
		return NULL;
	size_t size = strlen(s) + 1;
	char *buf = devm_kmalloc(dev, size, gfp);
	if (buf)
		memcpy(buf, s, size);
	return buf;
}

char *devm_kasprintf(struct device *dev, gfp_t gfp, const char *fmt, ...)
{
	va_list ap, ap2;
	va_start(ap, fmt);
	va_copy(ap2, ap);
	int len = vsnprintf(NULL, 0, fmt, ap);
	va_end(ap);
	char *p = len < 0 ? NULL : (char *)devm_kmalloc(dev, len + 1, gfp);
	if (p)
		vsnprintf(p, len + 1, fmt, ap2);
	va_end(ap2);
	return p;
}

__any_ptr devm_kmemdup(struct device *dev, const void *src, size_t len, gfp_t gfp)
{
	void *p = devm_kmalloc(dev, len, gfp);
	if (p)
		memcpy(p, src, len);
	return __any_ptr{ p };
}

// ---- managed actions ----

namespace {

struct action_devres {
	void *data;
	void (*action)(void *);
};

void devm_action_release(struct device *dev, void *res)
{
	struct action_devres *devres = (struct action_devres *)res;
	devres->action(devres->data);
}

int devm_action_match(struct device *dev, void *res, void *p)
{
	struct action_devres *devres = (struct action_devres *)res;
	struct action_devres *target = (struct action_devres *)p;
	return devres->action == target->action && devres->data == target->data;
}

} // namespace

int devm_add_action(struct device *dev, void (*action)(void *), void *data)
{
	struct action_devres *devres = devres_alloc(devm_action_release, sizeof(struct action_devres), GFP_KERNEL);
	if (!devres)
		return -ENOMEM;
	devres->data = data;
	devres->action = action;
	devres_add(dev, devres);
	return 0;
}

void devm_remove_action(struct device *dev, void (*action)(void *), void *data)
{
	struct action_devres devres = { data, action };
	WARN_ON(devres_destroy(dev, devm_action_release, devm_action_match, &devres));
}

int devm_add_action_or_reset(struct device *dev, void (*action)(void *), void *data)
{
	int ret = devm_add_action(dev, action, data);
	if (ret)
		action(data);
	return ret;
}
