#pragma once
// Inner (L1) cache maintenance. The host keeps the cores' caches coherent, so these only
// order memory; the outer cache's operations reach the L2 controller.
#include <linux/types.h>
#include <asm/outercache.h>

void flush_cache_all(void);
void __cpuc_flush_dcache_area(void *addr, size_t size);
void flush_icache_range(unsigned long start, unsigned long end);
void v7_invalidate_l1(void);
