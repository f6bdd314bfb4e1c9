// kmalloc and friends on the host heap. A sleeping allocation (GFP_KERNEL) is checked like
// might_sleep, so one made under a spinlock or in an interrupt handler is reported.
#include <linux/kernel.h>
#include <linux/slab.h>

#include <cstdlib>
#include <malloc.h>

static void check_gfp(gfp_t flags)
{
	if (flags & __GFP_WAIT)
		might_sleep();
}

__any_ptr kmalloc(size_t size, gfp_t flags)
{
	check_gfp(flags);
	void *p = malloc(size ? size : 1);
	if (p && (flags & __GFP_ZERO))
		memset(p, 0, size);
	return {p};
}

__any_ptr kzalloc(size_t size, gfp_t flags) { return kmalloc(size, flags | __GFP_ZERO); }

__any_ptr kmalloc_array(size_t n, size_t size, gfp_t flags)
{
	if (size && n > SIZE_MAX / size)
		return {nullptr};
	return kmalloc(n * size, flags);
}

__any_ptr kcalloc(size_t n, size_t size, gfp_t flags) { return kmalloc_array(n, size, flags | __GFP_ZERO); }

__any_ptr krealloc(const void *p, size_t new_size, gfp_t flags)
{
	check_gfp(flags);
	return {realloc((void *)p, new_size ? new_size : 1)};
}

void kfree(const void *p)
{
	if (!IS_ERR_OR_NULL(p))
		free((void *)p);
}

void kzfree(const void *p)
{
	if (IS_ERR_OR_NULL(p))
		return;
	memset((void *)p, 0, malloc_usable_size((void *)p));
	free((void *)p);
}

size_t ksize(const void *p) { return p ? malloc_usable_size((void *)p) : 0; }

__any_ptr vmalloc(unsigned long size) { return kmalloc(size, GFP_KERNEL); }
__any_ptr vzalloc(unsigned long size) { return kzalloc(size, GFP_KERNEL); }
void vfree(const void *addr) { kfree(addr); }

struct kmem_cache {
	const char *name;
	size_t size;
	size_t align;
	void (*ctor)(void *);
};

struct kmem_cache *kmem_cache_create(const char *name, size_t size, size_t align,
				     unsigned long flags, void (*ctor)(void *))
{
	struct kmem_cache *c = kzalloc(sizeof(*c), GFP_KERNEL);
	if (!c)
		return NULL;
	c->name = name;
	c->size = size;
	c->align = align < sizeof(void *) ? sizeof(void *) : align;
	c->ctor = ctor;
	return c;
}

void kmem_cache_destroy(struct kmem_cache *cache) { kfree(cache); }

__any_ptr kmem_cache_alloc(struct kmem_cache *cache, gfp_t flags)
{
	check_gfp(flags);
	size_t size = (cache->size + cache->align - 1) / cache->align * cache->align;
	void *p = aligned_alloc(cache->align, size);
	if (!p)
		return {nullptr};
	if (flags & __GFP_ZERO)
		memset(p, 0, cache->size);
	if (cache->ctor)
		cache->ctor(p);
	return {p};
}

__any_ptr kmem_cache_zalloc(struct kmem_cache *cache, gfp_t flags)
{
	return kmem_cache_alloc(cache, flags | __GFP_ZERO);
}

void kmem_cache_free(struct kmem_cache *cache, void *obj) { free(obj); }
