#pragma once
// General-purpose pools of special memory (the on-chip RAM): first-fit allocation in units
// of 2^min_alloc_order bytes from chunks that each know their bus address.
#include <linux/compiler.h>
#include <linux/types.h>

struct gen_pool;
struct device_node;

struct gen_pool *gen_pool_create(int min_alloc_order, int nid);
// 0, or -ENOMEM. phys is the chunk's bus address (-1: none).
int gen_pool_add_virt(struct gen_pool *pool, unsigned long addr, phys_addr_t phys, size_t size, int nid);
static inline int gen_pool_add(struct gen_pool *pool, unsigned long addr, size_t size, int nid)
{
	return gen_pool_add_virt(pool, addr, (phys_addr_t)-1, size, nid);
}
// Every allocation must have been freed (else BUG, as in the kernel).
void gen_pool_destroy(struct gen_pool *pool);
// The allocation's CPU address, or 0 when no chunk has room.
unsigned long gen_pool_alloc(struct gen_pool *pool, size_t size);
// CPU pointer of an allocation with its bus address in *dma; NULL when no chunk has room.
__any_ptr gen_pool_dma_alloc(struct gen_pool *pool, size_t size, dma_addr_t *dma);
void gen_pool_free(struct gen_pool *pool, unsigned long addr, size_t size);
// Bus address of a CPU address inside the pool, or -1.
phys_addr_t gen_pool_virt_to_phys(struct gen_pool *pool, unsigned long addr);
size_t gen_pool_avail(struct gen_pool *pool);
size_t gen_pool_size(struct gen_pool *pool);

// The pool of the on-chip RAM node that np's property propname refers to (by phandle, the
// index-th entry). Made at its first request from the node's "reg": board memory whose bus
// address is the node's physical address. NULL when there is no such node or memory.
struct gen_pool *of_get_named_gen_pool(struct device_node *np, const char *propname, int index);
