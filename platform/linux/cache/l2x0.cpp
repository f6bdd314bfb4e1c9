// The PL310 L2 cache controller driver and the cache maintenance calls.
#include <asm/cacheflush.h>
#include <asm/hardware/cache-l2x0.h>
#include <asm/io.h>
#include <linux/delay.h>
#include <linux/kernel.h>
#include <linux/of.h>
#include <linux/of_address.h>
#include <linux/smp.h>
#include <linux/spinlock.h>

#include <atomic>

// Drives the outer cache through memory-mapped registers: init finds the controller in the device
// tree, maps it and switches it on if it is off. The mapped base pointer stays null until then and
// doubles as the ready flag, so the outer calls return without effect before init has got that
// far. Range calls work line by line and the full flush by ways; both hold one interrupt-safe
// spinlock and end with a cache sync.
struct l2x0_regs l2x0_saved_regs;

namespace {

void __iomem *l2x0_base;
DEFINE_SPINLOCK(l2x0_lock);
constexpr unsigned long CACHE_LINE_SIZE = 32;
constexpr int WAY_TIMEOUT_US = 1000;

void fence() { std::atomic_thread_fence(std::memory_order_seq_cst); }

// A maintenance operation on all ways: done when the way bits read back 0.
void way_op(unsigned long reg, u32 ways)
{
	writel_relaxed(ways, l2x0_base + reg);
	// Polls about once per microsecond and gives up after WAY_TIMEOUT_US tries, which bounds the
	// time spent here with interrupts off.
	for (int i = 0; i < WAY_TIMEOUT_US && (readl_relaxed(l2x0_base + reg) & ways); i++)
		udelay(1);
}

void cache_sync() { writel_relaxed(0, l2x0_base + L2X0_CACHE_SYNC); }

void line_op(unsigned long reg, phys_addr_t start, phys_addr_t end)
{
	if (!l2x0_base)
		return;
	unsigned long flags;
	spin_lock_irqsave(&l2x0_lock, flags);
	// The end is exclusive and the start is rounded down to a line, so a partly covered line is
	// handled whole: 0x1010 to 0x1041 writes 0x1000, 0x1020 and 0x1040.
	for (phys_addr_t a = start & ~(CACHE_LINE_SIZE - 1); a < end; a += CACHE_LINE_SIZE)
		writel_relaxed(a, l2x0_base + reg);
	cache_sync();
	spin_unlock_irqrestore(&l2x0_lock, flags);
}

} // namespace

int l2x0_of_init(u32 aux_val, u32 aux_mask)
{
	struct device_node *np = of_find_compatible_node(NULL, NULL, "arm,pl310-cache");
	if (!np)
		return -ENODEV;
	struct resource res;
	if (of_address_to_resource(np, 0, &res))
		return -ENODEV;
	void __iomem *base = ioremap(res.start, resource_size(&res));
	if (!base)
		return -ENOMEM;
	l2x0_saved_regs.phy_base = res.start;

	u32 cache_id = readl_relaxed(base + L2X0_CACHE_ID);
	u32 aux = readl_relaxed(base + L2X0_AUX_CTRL);
	aux &= aux_mask;
	aux |= aux_val;
	// Bit set means 16 ways and a way mask of 0xFFFF; bit clear means 8 ways and 0xFF.
	u32 ways = (aux & (1 << L2X0_AUX_CTRL_ASSOCIATIVITY_SHIFT)) ? 16 : 8;
	u32 way_mask = (1u << ways) - 1;
	// A field of 3 gives 1 << 16, so 64 KiB per way and 512 KiB with 8 ways.
	u32 way_size = 1u << (((aux & L2X0_AUX_CTRL_WAY_SIZE_MASK) >> L2X0_AUX_CTRL_WAY_SIZE_SHIFT) + 13);

	l2x0_base = base;
	// The auxiliary control can only change while the cache is off.
	if (!(readl_relaxed(base + L2X0_CTRL) & 1)) {
		writel_relaxed(aux, base + L2X0_AUX_CTRL);
		// Invalidation has to come before the enable, or leftover tags could hit as if they were
		// valid data.
		way_op(L2X0_INV_WAY, way_mask);
		cache_sync();
		writel_relaxed(1, base + L2X0_CTRL);
	}
	// Read back rather than copied from aux, because the write above is skipped when the cache is
	// already on.
	l2x0_saved_regs.aux_ctrl = readl_relaxed(base + L2X0_AUX_CTRL);
	pr_info("l2x0: %u ways, CACHE_ID 0x%08x, AUX_CTRL 0x%08x, Cache size: %u B\n", ways, cache_id,
		(unsigned int)l2x0_saved_regs.aux_ctrl, ways * way_size);
	pr_info("L2X0 cache controller enabled\n");
	return 0;
}

void outer_clean_range(phys_addr_t start, phys_addr_t end) { line_op(L2X0_CLEAN_LINE_PA, start, end); }
void outer_inv_range(phys_addr_t start, phys_addr_t end) { line_op(L2X0_INV_LINE_PA, start, end); }
void outer_flush_range(phys_addr_t start, phys_addr_t end) { line_op(L2X0_CLEAN_INV_LINE_PA, start, end); }

void outer_flush_all(void)
{
	if (!l2x0_base)
		return;
	unsigned long flags;
	spin_lock_irqsave(&l2x0_lock, flags);
	way_op(L2X0_CLEAN_INV_WAY, 0xFFFF);
	cache_sync();
	spin_unlock_irqrestore(&l2x0_lock, flags);
}

void outer_sync(void)
{
	if (!l2x0_base)
		return;
	unsigned long flags;
	spin_lock_irqsave(&l2x0_lock, flags);
	cache_sync();
	spin_unlock_irqrestore(&l2x0_lock, flags);
}

// These four issue a fence only; they touch no controller register and ignore their arguments.
void flush_cache_all(void) { fence(); }
void __cpuc_flush_dcache_area(void *addr, size_t size) { fence(); }
void flush_icache_range(unsigned long start, unsigned long end) { fence(); }
void v7_invalidate_l1(void) { fence(); }
