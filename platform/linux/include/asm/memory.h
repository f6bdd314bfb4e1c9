#pragma once
// Pages and the translation between the kernel's view of board memory and bus (physical)
// addresses. Board memory is the DRAM (from PHYS_OFFSET) and the on-chip RAM; the host heap
// behind kmalloc has no bus address.
#include <linux/compiler.h>
#include <linux/types.h>

#undef PAGE_SHIFT
#undef PAGE_SIZE
#undef PAGE_MASK
#define PAGE_SHIFT 12
#define PAGE_SIZE (1UL << PAGE_SHIFT)
#define PAGE_MASK (~(PAGE_SIZE - 1))

// The SoC's DRAM base.
#define PHYS_OFFSET 0x10000000UL

#define __phys_to_pfn(paddr) ((unsigned long)((paddr) >> PAGE_SHIFT))
#define __pfn_to_phys(pfn) ((phys_addr_t)(pfn) << PAGE_SHIFT)

// Board memory only: anything else is logged and gives 0 (virt_to_phys) or NULL
// (phys_to_virt), which no model will take for memory.
phys_addr_t virt_to_phys(const volatile void *x);
__any_ptr phys_to_virt(phys_addr_t x);
#define __pa(x) virt_to_phys((const volatile void *)(x))
#define __va(x) phys_to_virt((phys_addr_t)(x))
#define virt_to_bus virt_to_phys
#define bus_to_virt phys_to_virt
// True for an address inside board memory.
bool virt_addr_valid(const volatile void *x);
