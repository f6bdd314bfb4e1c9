// The trees of claimed resources (memory and I/O port ranges).
#include <linux/kernel.h>
#include <linux/ioport.h>
#include <linux/slab.h>

#include <mutex>

// Both bounds are inclusive, here and in every resource below, so this root spans the full 32-bit
// space.
struct resource iomem_resource = {0, 0xFFFFFFFF, "PCI mem", IORESOURCE_MEM, NULL, NULL, NULL};
struct resource ioport_resource = {0, 0xFFFFFFFF, "PCI IO", IORESOURCE_IO, NULL, NULL, NULL};

namespace {

// Guards the links of both trees.
std::mutex resource_lock;

// Links new_res among root's children (kept sorted); the child it overlaps otherwise, or root
// when it does not fit inside root.
struct resource *insert_locked(struct resource *root, struct resource *new_res)
{
	// Returning root itself is how callers tell "does not fit" from a conflict with a child.
	if (new_res->end < new_res->start || new_res->start < root->start || new_res->end > root->end)
		return root;
	struct resource **p = &root->child;
	for (;;) {
		struct resource *tmp = *p;
		// Every child passed so far ends before new_res starts, so this is its sorted place.
		// Between 0x100-0x1FF and 0x400-0x4FF, a new 0x200-0x2FF is linked in, while 0x1F0-0x2FF
		// returns the first child.
		if (!tmp || tmp->start > new_res->end) {
			new_res->sibling = tmp;
			new_res->child = NULL;
			new_res->parent = root;
			*p = new_res;
			return NULL;
		}
		p = &tmp->sibling;
		if (tmp->end < new_res->start)
			continue;
		return tmp;
	}
}

int unlink_locked(struct resource *old)
{
	if (!old->parent)
		return -EINVAL;
	for (struct resource **p = &old->parent->child; *p; p = &(*p)->sibling) {
		if (*p == old) {
			*p = old->sibling;
			// A null parent marks the resource as unclaimed, so releasing it again gives -EINVAL.
			old->parent = NULL;
			return 0;
		}
	}
	return -EINVAL;
}

} // namespace

int request_resource(struct resource *root, struct resource *new_res)
{
	std::lock_guard g(resource_lock);
	return insert_locked(root, new_res) ? -EBUSY : 0;
}

int release_resource(struct resource *old)
{
	std::lock_guard g(resource_lock);
	if (old->child)
		return -EBUSY; // the claims inside it would be left hanging
	return unlink_locked(old);
}

struct resource *__request_region(struct resource *parent, resource_size_t start,
				  resource_size_t n, const char *name, int flags)
{
	if (!n || start + n - 1 < start)
		return NULL;
	// Allocated before the lock is taken, since GFP_KERNEL may sleep.
	struct resource *res = kzalloc(sizeof(*res), GFP_KERNEL);
	if (!res)
		return NULL;
	res->name = name;
	res->start = start;
	res->end = start + n - 1;
	res->flags = resource_type(parent) | (unsigned long)flags | IORESOURCE_BUSY;

	std::lock_guard g(resource_lock);
	for (;;) {
		struct resource *conflict = insert_locked(parent, res);
		if (!conflict)
			return res;
		// A child that is not busy and encloses the whole range is a container, so the claim is
		// retried one level down inside it. A busy child, a partial overlap or a range outside
		// parent fails the request.
		if (conflict != parent && !(conflict->flags & IORESOURCE_BUSY) &&
		    conflict->start <= res->start && conflict->end >= res->end) {
			parent = conflict;
			continue;
		}
		kfree(res);
		return NULL;
	}
}

// Undoes __request_region and frees its record, so start and n must match the claim exactly; part
// of a busy region cannot be released.
void __release_region(struct resource *parent, resource_size_t start, resource_size_t n)
{
	resource_size_t end = start + n - 1;
	std::unique_lock g(resource_lock);
	struct resource **p = &parent->child;
	while (*p) {
		struct resource *res = *p;
		if (res->start <= start && res->end >= end) {
			if (!(res->flags & IORESOURCE_BUSY)) {
				// Not busy means a container: the claim is searched for among its children.
				p = &res->child;
				continue;
			}
			if (res->start != start || res->end != end)
				break;
			*p = res->sibling;
			g.unlock();
			kfree(res);
			return;
		}
		p = &res->sibling;
	}
	g.unlock();
	pr_warn("Trying to free nonexistent resource <%08x-%08x>\n", start, end);
}
