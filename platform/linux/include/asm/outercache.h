#pragma once
// Outer (L2) cache maintenance by physical address; nothing happens before the L2 driver
// started.
#include <linux/types.h>

void outer_clean_range(phys_addr_t start, phys_addr_t end);
void outer_inv_range(phys_addr_t start, phys_addr_t end);
void outer_flush_range(phys_addr_t start, phys_addr_t end);
void outer_flush_all(void);
void outer_sync(void);
