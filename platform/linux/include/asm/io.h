#pragma once
// Register access. An __iomem cookie (from ioremap, of_iomap or a static mapping) is an
// address in a host range that is kept inaccessible, so dereferencing one faults; the
// accessors translate it to a physical address and call the model of the register block
// there (see vboard/hw). An access where no model sits is logged once and reads 0; an
// address that is no mapping at all stops the board with a report.
//
// The plain accessors order against other memory accesses (writel after the CPU's writes
// to a DMA buffer, readl before its reads of one), as on the board; the _relaxed and __raw_
// ones do not.
#include <linux/compiler.h>
#include <linux/types.h>
#include <linux/smp.h>
#include <asm/memory.h>

#define IOMEM(x) ((void __force __iomem *)(x))

u32 __vboard_io_read(const volatile void __iomem *addr, unsigned width);
void __vboard_io_write(u32 value, volatile void __iomem *addr, unsigned width);

static inline u8 __raw_readb(const volatile void __iomem *a) { return (u8)__vboard_io_read(a, 1); }
static inline u16 __raw_readw(const volatile void __iomem *a) { return (u16)__vboard_io_read(a, 2); }
static inline u32 __raw_readl(const volatile void __iomem *a) { return __vboard_io_read(a, 4); }
static inline void __raw_writeb(u8 v, volatile void __iomem *a) { __vboard_io_write(v, a, 1); }
static inline void __raw_writew(u16 v, volatile void __iomem *a) { __vboard_io_write(v, a, 2); }
static inline void __raw_writel(u32 v, volatile void __iomem *a) { __vboard_io_write(v, a, 4); }

#define readb_relaxed(a) __raw_readb(a)
#define readw_relaxed(a) __raw_readw(a)
#define readl_relaxed(a) __raw_readl(a)
#define writeb_relaxed(v, a) __raw_writeb(v, a)
#define writew_relaxed(v, a) __raw_writew(v, a)
#define writel_relaxed(v, a) __raw_writel(v, a)

static inline u8 readb(const volatile void __iomem *a) { u8 v = __raw_readb(a); rmb(); return v; }
static inline u16 readw(const volatile void __iomem *a) { u16 v = __raw_readw(a); rmb(); return v; }
static inline u32 readl(const volatile void __iomem *a) { u32 v = __raw_readl(a); rmb(); return v; }
static inline void writeb(u8 v, volatile void __iomem *a) { wmb(); __raw_writeb(v, a); }
static inline void writew(u16 v, volatile void __iomem *a) { wmb(); __raw_writew(v, a); }
static inline void writel(u32 v, volatile void __iomem *a) { wmb(); __raw_writel(v, a); }

static inline unsigned int ioread8(const volatile void __iomem *a) { return readb(a); }
static inline unsigned int ioread16(const volatile void __iomem *a) { return readw(a); }
static inline unsigned int ioread32(const volatile void __iomem *a) { return readl(a); }
static inline unsigned int ioread16be(const volatile void __iomem *a) { return __builtin_bswap16(readw(a)); }
static inline unsigned int ioread32be(const volatile void __iomem *a) { return __builtin_bswap32(readl(a)); }
static inline void iowrite8(u8 v, volatile void __iomem *a) { writeb(v, a); }
static inline void iowrite16(u16 v, volatile void __iomem *a) { writew(v, a); }
static inline void iowrite32(u32 v, volatile void __iomem *a) { writel(v, a); }
static inline void iowrite16be(u16 v, volatile void __iomem *a) { writew(__builtin_bswap16(v), a); }
static inline void iowrite32be(u32 v, volatile void __iomem *a) { writel(__builtin_bswap32(v), a); }

void memcpy_fromio(void *to, const volatile void __iomem *from, size_t count);
void memcpy_toio(volatile void __iomem *to, const void *from, size_t count);
void memset_io(volatile void __iomem *dst, int c, size_t count);

// Mappings of a physical range. A range of board RAM maps to its own memory (as on the
// board, it may be used as plain memory); anything else gets a cookie. NULL for an empty or
// wrapping range, or when the cookie space is exhausted.
void __iomem *ioremap(phys_addr_t phys, size_t size);
void __iomem *ioremap_nocache(phys_addr_t phys, size_t size);
void __iomem *ioremap_wc(phys_addr_t phys, size_t size);
void __iomem *ioremap_cached(phys_addr_t phys, size_t size);
// A static mapping or NULL is left alone, as on the board.
void iounmap(volatile void __iomem *addr);
