#pragma once
// Where the SoC's statically mapped register windows appear in the kernel's virtual space.
#include <linux/compiler.h>
#include <asm/io.h>

// Folds the SoC's physical windows into 0xF4000000-0xF7FFFFFF: keeps the offset in the
// 1 MiB section and packs the section-selecting bits above it, so the AIPS, on-chip RAM and
// L2 windows land apart without a table.
#define IMX_IO_P2V(x)                                                                  \
	((((x) & 0x80000000) >> 7) |                                                   \
	 (0xf4000000 + (((x) & 0x50000000) >> 6) + (((x) & 0x0b000000) >> 4) +        \
	  (((x) & 0x000fffff)) + (((x) & 0x00100000) << 5)))

#define IMX_IO_ADDRESS(x) IOMEM(IMX_IO_P2V(x))
