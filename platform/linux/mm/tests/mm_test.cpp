/*
 * Checks board memory from the bottom up: the range allocator alone, then coherent and streaming
 * DMA buffers, address translation and memory pools. In the DMA tests hw::dma_read and
 * hw::dma_write play the device, working on bus addresses while the CPU uses the returned
 * pointers. Buffers in board memory are shared in place; heap buffers are copied at map, sync and
 * unmap. The exhaustion test sets the DRAM size before allocating and expects all of it to be
 * free, so it relies on a process where board memory is still unused.
 */
#include <gtest/gtest.h>
#include <linux/kernel.h>
#include <linux/device.h>
#include <linux/dma-mapping.h>
#include <linux/genalloc.h>
#include <linux/mm.h>
#include <linux/of.h>
#include <linux/slab.h>

#include <hw/memory.h>
#include <vboard/dt.h>
#include <vboard/log.h>

#include "../range_alloc.h"

#include <cstring>
#include <vector>

using namespace vboard;

TEST(RangeAlloc, AlignsFirstFitAndMergesFreedNeighbours)
{
	// Sixteen granules, covering 0x1000 to 0x10FFF.
	mm::range_alloc a(0x1000, 0x10000, 0x1000);
	auto p = a.alloc(0x1000);
	auto q = a.alloc(0x1800, 0x4000); // rounded to 0x2000, aligned to 16 KiB
	// One byte still takes a whole granule, which leaves free ranges at 0x3000 and 0x6000.
	auto r = a.alloc(1);
	ASSERT_TRUE(p && q && r);
	EXPECT_EQ(*p, 0x1000u);
	EXPECT_EQ(*q, 0x4000u);
	EXPECT_EQ(*r, 0x2000u); // first fit: the gap before q
	EXPECT_EQ(a.size_of(*q), 0x2000u);
	// 0xC000 bytes are free in two pieces, the larger being 0xB000.
	EXPECT_FALSE(a.alloc(0x10000)); // exhausted for that size
	// The lowest free granule ends at 0x3FFF, above the inclusive limit.
	EXPECT_FALSE(a.alloc(0x1000, 0, 0x1FFF)); // nothing left below the limit
	EXPECT_FALSE(a.free(*q + 0x1000)); // not the start of a range
	// The order exercises each kind of merge: p has no free neighbour, q joins the ranges on both
	// sides of it, and r closes the last gap, leaving one range.
	EXPECT_TRUE(a.free(*p));
	EXPECT_TRUE(a.free(*q));
	EXPECT_TRUE(a.free(*r));
	EXPECT_FALSE(a.free(*r));
	EXPECT_EQ(a.free_ranges(), 1u);
	EXPECT_EQ(a.available(), 0x10000u);
	EXPECT_EQ(a.alloc(0x10000), 0x1000u);
}

TEST(DmaCoherent, CpuAndModelShareTheBufferThroughItsBusAddress)
{
	dma_addr_t bus;
	// Three pages round up to an order of four, which is the alignment checked below.
	u8 *buf = dma_alloc_coherent(NULL, 3 * PAGE_SIZE, &bus, GFP_KERNEL);
	ASSERT_NE(buf, nullptr);
	EXPECT_GE(bus, 0x10000000u);
	EXPECT_EQ(bus % (4 * PAGE_SIZE), 0u); // aligned to its size's order
	EXPECT_EQ(virt_to_phys(buf), bus);
	EXPECT_EQ((u8 *)phys_to_virt(bus), buf);
	for (size_t i = 0; i < 3 * PAGE_SIZE; i++)
		ASSERT_EQ(buf[i], 0) << i;

	strcpy((char *)buf, "descriptor");
	char seen[16] = {};
	// Eleven bytes are the ten letters and the terminating zero.
	ASSERT_EQ(hw::dma_read(bus, seen, 11), 0); // the model fetches what the CPU wrote
	EXPECT_STREQ(seen, "descriptor");
	ASSERT_EQ(hw::dma_write(bus + PAGE_SIZE, "status", 7), 0); // and writes back
	EXPECT_STREQ((char *)buf + PAGE_SIZE, "status");
	dma_free_coherent(NULL, 3 * PAGE_SIZE, buf, bus);

	dma_addr_t wc;
	void *fb = dma_alloc_writecombine(NULL, SZ_1M, &wc, GFP_KERNEL);
	ASSERT_NE(fb, nullptr);
	// 1 MiB is also the largest alignment that dma_alloc_coherent asks for.
	EXPECT_EQ(wc % SZ_1M, 0u);
	dma_free_writecombine(NULL, SZ_1M, fb, wc);
}

TEST(DmaCoherent, ExhaustionFailsAndFreedMemoryMergesBack)
{
	// Must come before the first allocation, when the allocator takes over the DRAM size. 4 MiB
	// then holds exactly 16 buffers of 256 KiB.
	hw::set_dram_size(4u << 20);
	std::vector<std::pair<void *, dma_addr_t>> bufs;
	for (;;) {
		dma_addr_t h;
		void *p = dma_alloc_coherent(NULL, SZ_256K, &h, GFP_KERNEL | __GFP_NOWARN);
		if (!p)
			break;
		bufs.push_back({p, h});
	}
	EXPECT_EQ(bufs.size(), 16u);
	for (auto &[p, h] : bufs)
		dma_free_coherent(NULL, SZ_256K, p, h);
	dma_addr_t h;
	// A single 4 MiB buffer fits only if all 16 freed pieces have merged into one range starting
	// at the DRAM base.
	void *all = dma_alloc_coherent(NULL, SZ_4M, &h, GFP_KERNEL);
	EXPECT_NE(all, nullptr);
	EXPECT_EQ(h, 0x10000000u);
}

TEST(DmaCoherent, DeviceMasksDecide)
{
	// A zeroed device has a coherent mask of 0, which counts as unset and makes the allocation
	// fail.
	struct device dev = {};
	dma_addr_t h;
	vboard::log_clear();
	EXPECT_EQ((void *)dma_alloc_coherent(&dev, PAGE_SIZE, &h, GFP_KERNEL), nullptr);
	EXPECT_TRUE(vboard::log_contains("coherent DMA mask is unset"));
	EXPECT_EQ(dma_set_coherent_mask(&dev, DMA_BIT_MASK(24)), -EIO); // no DRAM below 16 MiB
	EXPECT_EQ(dma_set_coherent_mask(&dev, DMA_BIT_MASK(32)), 0);
	EXPECT_EQ(dma_set_mask(&dev, DMA_BIT_MASK(32)), -EIO); // no dma_mask pointer
	// The device only points to its streaming mask, so the variable has to outlive its use.
	u64 mask = 0;
	dev.dma_mask = &mask;
	EXPECT_EQ(dma_set_mask(&dev, DMA_BIT_MASK(32)), 0);
	EXPECT_EQ(mask, DMA_BIT_MASK(32));
	void *p = dma_alloc_coherent(&dev, PAGE_SIZE, &h, GFP_KERNEL);
	EXPECT_NE(p, nullptr);
	dma_free_coherent(&dev, PAGE_SIZE, p, h);
}

TEST(DmaStreaming, BoardMemoryMapsInPlace)
{
	dma_addr_t h;
	char *buf = dma_alloc_coherent(NULL, PAGE_SIZE, &h, GFP_KERNEL);
	// An address inside a coherent buffer maps to the same offset on the bus: 100 bytes in gives h
	// + 100.
	dma_addr_t m = dma_map_single(NULL, buf + 100, 50, DMA_TO_DEVICE);
	EXPECT_EQ(m, h + 100);
	dma_unmap_single(NULL, m, 50, DMA_TO_DEVICE);
	unsigned long page = __get_free_pages(GFP_KERNEL, 1);
	ASSERT_NE(page, 0u);
	EXPECT_EQ(dma_map_single(NULL, (void *)page, 2 * PAGE_SIZE, DMA_BIDIRECTIONAL),
		  virt_to_phys((void *)page));
	free_pages(page, 1);
}

TEST(DmaStreaming, HostHeapBouncesThroughBoardMemory)
{
	// kmalloc memory is host heap without a bus address, so mapping it has to go through a copy.
	char *tx = kmalloc(64, GFP_KERNEL);
	strcpy(tx, "to the device");
	dma_addr_t m = dma_map_single(NULL, tx, 64, DMA_TO_DEVICE);
	ASSERT_FALSE(dma_mapping_error(NULL, m));
	char seen[16] = {};
	ASSERT_EQ(hw::dma_read(m, seen, 14), 0);
	EXPECT_STREQ(seen, "to the device");
	dma_unmap_single(NULL, m, 64, DMA_TO_DEVICE);

	char *rx = kzalloc(64, GFP_KERNEL);
	m = dma_map_single(NULL, rx, 64, DMA_FROM_DEVICE);
	ASSERT_EQ(hw::dma_write(m, "from it", 8), 0);
	EXPECT_STREQ(rx, ""); // not before the CPU takes the buffer back
	dma_sync_single_for_cpu(NULL, m, 64, DMA_FROM_DEVICE);
	EXPECT_STREQ(rx, "from it");
	ASSERT_EQ(hw::dma_write(m, "again", 6), 0);
	// Unmapping copies once more, so data that arrived after the last sync still reaches the
	// buffer.
	dma_unmap_single(NULL, m, 64, DMA_FROM_DEVICE);
	EXPECT_STREQ(rx, "again");
	kfree(tx);
	kfree(rx);
}

TEST(BoardMemory, HostHeapHasNoBusAddress)
{
	// A stack variable lies in no RAM region, so the translation logs an error and returns 0.
	int x;
	vboard::log_clear();
	EXPECT_EQ(virt_to_phys(&x), 0u);
	EXPECT_FALSE(virt_addr_valid(&x));
	EXPECT_TRUE(vboard::log_contains("is not board memory"));
	EXPECT_EQ((void *)phys_to_virt(0x02000000), nullptr);
}

TEST(GenPool, AllocatesFromChunksWithBusAddresses)
{
	// The pool aligns offsets, not addresses, so the backing array itself must be aligned to the
	// 32-byte unit.
	static u8 backing[SZ_4K] __aligned(32);
	struct gen_pool *pool = gen_pool_create(5, -1);
	ASSERT_NE(pool, nullptr);
	ASSERT_EQ(gen_pool_add_virt(pool, (unsigned long)backing, 0x00910000, sizeof(backing), -1), 0);
	EXPECT_EQ(gen_pool_size(pool), (size_t)SZ_4K);
	unsigned long a = gen_pool_alloc(pool, 40); // two 32-byte units
	unsigned long b = gen_pool_alloc(pool, 32);
	EXPECT_EQ(a, (unsigned long)backing);
	EXPECT_EQ(b, a + 64);
	EXPECT_EQ(gen_pool_virt_to_phys(pool, b), 0x00910040u);
	// 40 bytes take 64 and 32 take 32, together 96.
	EXPECT_EQ(gen_pool_avail(pool), (size_t)SZ_4K - 96);
	EXPECT_EQ(gen_pool_alloc(pool, SZ_4K), 0u);
	gen_pool_free(pool, a, 40);
	dma_addr_t dma;
	// The search starts at the lowest address, so 64 bytes fit exactly into the space just freed.
	void *c = gen_pool_dma_alloc(pool, 64, &dma);
	EXPECT_EQ(c, (void *)a);
	EXPECT_EQ(dma, 0x00910000u);
	gen_pool_free(pool, (unsigned long)c, 64);
	gen_pool_free(pool, b, 32);
	EXPECT_EQ(gen_pool_avail(pool), (size_t)SZ_4K);
	gen_pool_destroy(pool);
}

TEST(GenPool, IramPoolOfTheDtNodeIsOnChipRamAtItsPhysicalAddress)
{
	ASSERT_EQ(vboard::dt_load_source(R"(/dts-v1/;
/ {
	#address-cells = <1>;
	#size-cells = <1>;
	ocram: sram@00900000 {
		compatible = "mmio-sram";
		reg = <0x00900000 0x40000>;
	};
	vpu@02040000 {
		compatible = "dez,vav6u-vpu";
		reg = <0x02040000 0x3c000>;
		iram = <&ocram>;
	};
};
)"), 0);
	struct device_node *vpu = of_find_compatible_node(NULL, NULL, "dez,vav6u-vpu");
	ASSERT_NE(vpu, nullptr);
	struct gen_pool *iram = of_get_named_gen_pool(vpu, "iram", 0);
	ASSERT_NE(iram, nullptr);
	EXPECT_EQ(of_get_named_gen_pool(vpu, "iram", 0), iram);
	// The property holds a single phandle, so index 1 finds no node.
	EXPECT_EQ(of_get_named_gen_pool(vpu, "iram", 1), nullptr);
	EXPECT_EQ(gen_pool_size(iram), 0x40000u);

	dma_addr_t bus;
	u32 *p = gen_pool_dma_alloc(iram, 0x1000, &bus);
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(bus, 0x00900000u);
	// This works because creating the pool registered the node's range as RAM.
	EXPECT_EQ(virt_to_phys(p), bus);
	// Element 1 of a u32 array is at byte 4, where the device reads it back.
	p[1] = 0xCAFEF00D;
	u32 v = 0;
	ASSERT_EQ(hw::dma_read(bus + 4, &v, 4), 0);
	EXPECT_EQ(v, 0xCAFEF00Du);
	gen_pool_free(iram, (unsigned long)p, 0x1000);
}
