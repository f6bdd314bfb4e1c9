#pragma once
// DMA memory and mappings. Coherent and write-combined buffers are board DRAM: the CPU
// pointer and the bus address name the same bytes, which models reach by bus address.
//
// Streaming mappings: memory that is already board memory maps to its own bus address (no
// copy). Host memory (the kmalloc heap) has no bus address, so the mapping bounces: it
// takes a DRAM buffer, copies in for DMA_TO_DEVICE/BIDIRECTIONAL, and copies back at unmap
// or dma_sync_single_for_cpu for DMA_FROM_DEVICE/BIDIRECTIONAL, as the DMA API's rules
// require a driver to expect.
#include <linux/compiler.h>
#include <linux/types.h>
#include <linux/gfp.h>
#include <linux/dma-direction.h>
#include <linux/mm.h>

struct device;

#define DMA_BIT_MASK(n) (((n) == 64) ? ~0ULL : ((1ULL << (n)) - 1))
#define DMA_ERROR_CODE (~(dma_addr_t)0)

// Coherent buffers are zeroed, at least page-aligned and aligned to their size's order (up
// to 1 MiB), and lie below the device's coherent mask (32 bits without a device; a device
// whose coherent mask is 0 gets nothing, as on the board).
__any_ptr dma_alloc_coherent(struct device *dev, size_t size, dma_addr_t *handle, gfp_t gfp);
void dma_free_coherent(struct device *dev, size_t size, void *cpu_addr, dma_addr_t handle);
__any_ptr dma_alloc_writecombine(struct device *dev, size_t size, dma_addr_t *handle, gfp_t gfp);
void dma_free_writecombine(struct device *dev, size_t size, void *cpu_addr, dma_addr_t handle);
#define dma_zalloc_coherent dma_alloc_coherent

dma_addr_t dma_map_single(struct device *dev, void *ptr, size_t size, enum dma_data_direction dir);
void dma_unmap_single(struct device *dev, dma_addr_t addr, size_t size, enum dma_data_direction dir);
void dma_sync_single_for_cpu(struct device *dev, dma_addr_t addr, size_t size,
			     enum dma_data_direction dir);
void dma_sync_single_for_device(struct device *dev, dma_addr_t addr, size_t size,
				enum dma_data_direction dir);
static inline int dma_mapping_error(struct device *dev, dma_addr_t addr)
{
	return addr == DMA_ERROR_CODE;
}

// dma_supported: non-zero when board memory lies under mask. The setters return 0, or -EIO
// for such a mask (or no device).
int dma_supported(struct device *dev, u64 mask);
int dma_set_mask(struct device *dev, u64 mask);
int dma_set_coherent_mask(struct device *dev, u64 mask);

// Maps a coherent buffer into a process (the user-space view's mmap).
struct vm_area_struct;
int dma_mmap_coherent(struct device *dev, struct vm_area_struct *vma, void *cpu_addr, dma_addr_t dma_addr,
		      size_t size);
int dma_mmap_writecombine(struct device *dev, struct vm_area_struct *vma, void *cpu_addr, dma_addr_t dma_addr,
			  size_t size);
