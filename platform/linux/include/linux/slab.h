/*
 * Declares the allocation calls: the kmalloc family, the vmalloc family and caches of equal-sized
 * objects. Memory goes back through its own family's call: kfree, vfree or kmem_cache_free.
 */
#pragma once
// kmalloc is the host heap. A GFP_KERNEL allocation may sleep (checked like might_sleep).
#include <linux/compiler.h>
#include <linux/gfp.h>
#include <linux/types.h>

__any_ptr kmalloc(size_t size, gfp_t flags);
__any_ptr kzalloc(size_t size, gfp_t flags);
__any_ptr kcalloc(size_t n, size_t size, gfp_t flags);
__any_ptr kmalloc_array(size_t n, size_t size, gfp_t flags);
__any_ptr krealloc(const void *p, size_t new_size, gfp_t flags);
void kfree(const void *p);
void kzfree(const void *p);
size_t ksize(const void *p);
__any_ptr vmalloc(unsigned long size);
__any_ptr vzalloc(unsigned long size);
void vfree(const void *addr);

struct kmem_cache;
struct kmem_cache *kmem_cache_create(const char *name, size_t size, size_t align,
				     unsigned long flags, void (*ctor)(void *));
void kmem_cache_destroy(struct kmem_cache *cache);
__any_ptr kmem_cache_alloc(struct kmem_cache *cache, gfp_t flags);
__any_ptr kmem_cache_zalloc(struct kmem_cache *cache, gfp_t flags);
void kmem_cache_free(struct kmem_cache *cache, void *obj);
#define SLAB_HWCACHE_ALIGN 0x2000UL
// Takes a bare struct tag: KMEM_CACHE(foo, 0) makes a cache named "foo" with the size and
// alignment of struct foo and no constructor.
#define KMEM_CACHE(s, flags) kmem_cache_create(#s, sizeof(struct s), __alignof__(struct s), (flags), NULL)
