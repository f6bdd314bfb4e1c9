#pragma once
// Static I/O mappings made by a machine's map_io hook. Each window appears at the virtual
// address the SoC code chooses (inside 0xF4000000-0xF7FFFFFF, which the layer keeps
// inaccessible to direct access) and reaches the models at its physical address. A window
// of a memory type over board RAM (the on-chip RAM) maps that RAM itself, so the SoC code
// may use it as plain memory.
#include <linux/compiler.h>
#include <linux/types.h>
#include <asm/memory.h>
#include <asm/io.h>

struct map_desc {
	// The kernel calls this field "virtual", which is a keyword in C++.
	unsigned long virtual_;
	unsigned long pfn;
	unsigned long length;
	unsigned int type;
};

// Memory types.
#define MT_DEVICE 0
#define MT_DEVICE_NONSHARED 1
#define MT_DEVICE_CACHED 2
#define MT_DEVICE_WC 3
#define MT_UNCACHED 4
#define MT_CACHECLEAN 5
#define MT_MINICLEAN 6
#define MT_LOW_VECTORS 7
#define MT_HIGH_VECTORS 8
#define MT_MEMORY 9
#define MT_ROM 10
#define MT_MEMORY_NONCACHED 11
#define MT_MEMORY_DTCM 12
#define MT_MEMORY_ITCM 13
#define MT_MEMORY_SO 14
#define MT_MEMORY_DMA_READY 15

// Bad entries (unaligned, empty, overlapping a window already made) are logged and left out.
void iotable_init(struct map_desc *io_desc, int nr);

// This build has no low-level debug UART mapping.
static inline void debug_ll_io_init(void) {}
