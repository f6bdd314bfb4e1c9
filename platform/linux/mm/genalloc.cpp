// Memory pools (genalloc) and the on-chip RAM pools of the device tree.
#include <linux/kernel.h>
#include <linux/genalloc.h>
#include <linux/ioport.h>
#include <linux/of.h>
#include <linux/of_address.h>

#include <hw/memory.h>

#include "range_alloc.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

// A pool is a list of separate chunks, each with its own allocator. Chunks are held by pointer
// because the mutex inside range_alloc makes them immovable.
struct gen_pool {
	struct chunk {
		unsigned long virt;
		phys_addr_t phys;
		size_t size;
		vboard::mm::range_alloc alloc; // offsets within the chunk
	};
	int min_alloc_order;
	std::mutex lock;
	std::vector<std::unique_ptr<chunk>> chunks;

	chunk *chunk_of(unsigned long addr)
	{
		// The subtraction is unsigned, so an address below the chunk wraps to a huge value and one
		// comparison checks both ends. Callers hold the pool lock.
		for (auto &c : chunks)
			if (addr - c->virt < c->size)
				return c.get();
		return nullptr;
	}
};

struct gen_pool *gen_pool_create(int min_alloc_order, int nid)
{
	if (min_alloc_order < 0 || min_alloc_order > 20)
		return NULL;
	auto *pool = new (std::nothrow) gen_pool;
	if (pool)
		pool->min_alloc_order = min_alloc_order;
	return pool;
}

int gen_pool_add_virt(struct gen_pool *pool, unsigned long addr, phys_addr_t phys, size_t size, int nid)
{
	uint32_t granule = 1u << pool->min_alloc_order;
	// A chunk smaller than one granule could hold nothing, and offsets and addresses have to stay
	// within 32 bits.
	if (size < granule || (uint64_t)addr + size > (1ull << 32))
		return -ENOMEM;
	auto c = std::make_unique<gen_pool::chunk>();
	c->virt = addr;
	c->phys = phys;
	c->size = size;
	c->alloc.init(0, (uint32_t)size, granule);
	std::lock_guard g(pool->lock);
	pool->chunks.push_back(std::move(c));
	return 0;
}

void gen_pool_destroy(struct gen_pool *pool)
{
	if (!pool)
		return;
	// Every allocation must have been returned, or this stops the kernel. The comparison uses the
	// allocator's size, which is rounded down to whole granules: 100 bytes in 32-byte units count
	// as 96.
	for (auto &c : pool->chunks)
		BUG_ON(c->alloc.available() != c->alloc.size());
	delete pool;
}

unsigned long gen_pool_alloc(struct gen_pool *pool, size_t size)
{
	if (!size || size > 0xFFFFFFFFu)
		return 0;
	std::lock_guard g(pool->lock);
	// Chunks are tried in the order they were added, and an allocation never spans two. Offsets
	// are granule-aligned within the chunk, so the address is only as aligned as the chunk's
	// start.
	for (auto &c : pool->chunks)
		if (auto off = c->alloc.alloc((uint32_t)size))
			return c->virt + *off;
	return 0;
}

__any_ptr gen_pool_dma_alloc(struct gen_pool *pool, size_t size, dma_addr_t *dma)
{
	if (!pool)
		return __any_ptr{nullptr};
	unsigned long va = gen_pool_alloc(pool, size);
	if (!va)
		return __any_ptr{nullptr};
	// gen_pool_alloc has released the pool lock by now, which matters because
	// gen_pool_virt_to_phys takes it again.
	if (dma)
		*dma = gen_pool_virt_to_phys(pool, va);
	return __any_ptr{(void *)va};
}

void gen_pool_free(struct gen_pool *pool, unsigned long addr, size_t size)
{
	std::lock_guard g(pool->lock);
	gen_pool::chunk *c = pool->chunk_of(addr);
	uint32_t granule = 1u << pool->min_alloc_order;
	// The offset 0 for an unknown address is only a filler; held is then 0 and the request is
	// refused below.
	uint32_t off = c ? (uint32_t)(addr - c->virt) : 0;
	uint32_t held = c ? c->alloc.size_of(off) : 0;
	// The size is rounded as it was when allocating, so callers pass their original size: 40 bytes
	// in 32-byte units become (40 + 31) / 32 * 32 = 64.
	uint64_t want = ((uint64_t)size + granule - 1) / granule * granule;
	// A free that does not match an allocation would corrupt the pool: refuse it.
	if (!held || held != want) {
		WARN(1, "gen_pool_free: 0x%08lx (%zu bytes) is not an allocation of this pool\n", addr, size);
		return;
	}
	c->alloc.free(off);
}

phys_addr_t gen_pool_virt_to_phys(struct gen_pool *pool, unsigned long addr)
{
	std::lock_guard g(pool->lock);
	gen_pool::chunk *c = pool->chunk_of(addr);
	// All ones means no physical address, both for an address outside the pool and for a chunk
	// added without one.
	if (!c || c->phys == (phys_addr_t)-1)
		return (phys_addr_t)-1;
	return c->phys + (phys_addr_t)(addr - c->virt);
}

size_t gen_pool_avail(struct gen_pool *pool)
{
	std::lock_guard g(pool->lock);
	size_t n = 0;
	for (auto &c : pool->chunks)
		n += c->alloc.available();
	return n;
}

// Adds up the sizes as given, so it can exceed gen_pool_avail of an empty pool when a chunk is not
// a whole number of granules.
size_t gen_pool_size(struct gen_pool *pool)
{
	std::lock_guard g(pool->lock);
	size_t n = 0;
	for (auto &c : pool->chunks)
		n += c->size;
	return n;
}

namespace {

// The pools live as long as the board (the map outlives static destructors).
struct node_pools {
	std::mutex lock;
	std::map<const struct device_node *, struct gen_pool *> pools;
};

node_pools &P()
{
	static node_pools *p = new node_pools;
	return *p;
}

} // namespace

// Follows the phandle to the RAM node and builds its pool on the first request; later requests for
// the same node share that pool.
struct gen_pool *of_get_named_gen_pool(struct device_node *np, const char *propname, int index)
{
	if (!np)
		return NULL;
	struct device_node *pool_np = of_parse_phandle(np, propname, index);
	if (!pool_np)
		return NULL;
	node_pools &np_pools = P();
	// Held across the creation too, so that two callers cannot each build a pool over the same
	// RAM.
	std::lock_guard g(np_pools.lock);
	struct gen_pool *pool = NULL;
	if (auto it = np_pools.pools.find(pool_np); it != np_pools.pools.end()) {
		pool = it->second;
	} else {
		struct resource res;
		if (of_address_to_resource(pool_np, 0, &res)) {
			pr_err("%s: on-chip RAM node has no reg\n", of_node_full_name(pool_np));
		} else {
			uint32_t size = resource_size(&res);
			vboard::hw::dram();
			// RAM that is already registered for this range is reused; otherwise a new region is
			// added, which makes pool memory visible to address translation.
			vboard::hw::ram *r = vboard::hw::find_ram(res.start, size);
			if (!r)
				r = vboard::hw::add_ram("ocram", res.start, size);
			pool = r ? gen_pool_create(5, -1) : NULL;
			// The region found may begin below the node's range, hence the added offset. If adding
			// fails, the pool is still empty and can be destroyed without tripping its check.
			if (pool && gen_pool_add_virt(pool, (unsigned long)(r->data() + (res.start - r->base())),
						      res.start, size, -1)) {
				gen_pool_destroy(pool);
				pool = NULL;
			}
			// Only a working pool is remembered, so a failed setup is tried again on the next
			// request.
			if (pool)
				np_pools.pools[pool_np] = pool;
			else
				pr_err("%s: no memory for the on-chip RAM pool\n", of_node_full_name(pool_np));
		}
	}
	// Drops the reference that of_parse_phandle took, whether or not a pool was found.
	of_node_put(pool_np);
	return pool;
}
