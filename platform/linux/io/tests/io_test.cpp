/*
 * Checks that register accesses made through ioremap cookies and static map windows reach
 * simulated register blocks or board RAM, and that bad ranges and stray accesses are refused,
 * logged or fatal. The Io fixture attaches a register model at UART_PHYS; its tests map ranges,
 * drive them with the kernel accessors and compare readback, log counts or the writes a recorder
 * collected. The StaticMap tests give iotable_init fixed virtual addresses instead, and the last
 * test works on the resource tree alone. Accesses expected to kill the board sit in EXPECT_DEATH,
 * which runs them in a child process, so the parent's registers and mappings stay as they were.
 */
#include <gtest/gtest.h>
#include <linux/kernel.h>
#include <linux/io.h>
#include <linux/ioport.h>
#include <linux/sizes.h>
#include <asm/mach/map.h>

#include <hw/memory.h>
#include <hw/recorder.h>
#include <hw/regs.h>
#include <vboard/log.h>

using namespace vboard::hw;

namespace {

constexpr uint32_t UART_PHYS = 0x02020000;
constexpr uint32_t UCR1 = 0x80, UCR2 = 0x84, UTXD = 0x40, USR2 = 0x98;

// The third value is what a register holds before the first write. UCR2's last value marks bit 0
// as self-clearing after a write, so writing 0x4021 reads back as 0x4020.
constexpr reg uart_regs[] = {
	{UTXD, "UTXD", 0, 0xFF},
	{UCR1, "UCR1", 0},
	{UCR2, "UCR2", 0x00000001, 0xFFFFFFFF, 0, 0x1}, // bit 0: software reset, clears itself
	{USR2, "USR2", 0x00004028, 0, 0xFFFF},
};

struct uart_model : reg_block {
	uart_model() : reg_block("uart", uart_regs) {}
};

// A toy driver: what a real one does at probe, in its order.
void toy_uart_start(void __iomem *base)
{
	writel(0, base + UCR1);
	// UCR2 still holds its reset value 1 here, so the OR gives 1 and the recorder must see a write
	// of exactly 1.
	writel(readl(base + UCR2) | 0x1, base + UCR2);
	writel(0x4021, base + UCR2);
	writel(0x1, base + UCR1);
	writeb('A', base + UTXD);
}

struct Io : testing::Test {
	uart_model uart;
	// A failed ASSERT in SetUp makes gtest skip the test body, so no test runs against an
	// unattached model.
	void SetUp() override { ASSERT_TRUE(attach(UART_PHYS, SZ_16K, uart)); }
};

} // namespace

TEST_F(Io, RecorderSeesAToyDriversWritesInOrder)
{
	void __iomem *base = ioremap(UART_PHYS, SZ_16K);
	ASSERT_NE(base, nullptr);
	// Must exist before the driver runs, since it collects the accesses made during its lifetime.
	recorder rec(UART_PHYS, SZ_16K);
	toy_uart_start(base);
	EXPECT_EQ(rec.writes(), (std::vector<bus_access>{
					W32(UART_PHYS + UCR1, 0), W32(UART_PHYS + UCR2, 1),
					W32(UART_PHYS + UCR2, 0x4021), W32(UART_PHYS + UCR1, 1),
					{true, 1, UART_PHYS + UTXD, 'A'}}));
	EXPECT_EQ(readl(base + UCR2), 0x4020u); // the reset bit cleared itself
	EXPECT_EQ(readb(base + UTXD), 'A');
	iounmap(base);
}

TEST_F(Io, CookiesOfAnUnalignedRangeKeepTheOffset)
{
	void __iomem *a = ioremap(UART_PHYS + UCR1, 8);
	void __iomem *b = ioremap_nocache(UART_PHYS, SZ_16K);
	ASSERT_NE(a, nullptr);
	ASSERT_NE(b, nullptr);
	// Two mappings of one register have different virtual addresses, yet the write through a below
	// must show up through b.
	EXPECT_NE(a, b + UCR1);
	writel(0x55, a);
	EXPECT_EQ(readl_relaxed(b + UCR1), 0x55u);
	// The 8-byte mapping starts at UCR1 (0x80), so offset 4 is 0x84, which is UCR2.
	EXPECT_EQ(ioread32(a + 4), 0x1u); // UCR2's reset value
	iounmap(a);
	iounmap(b);
}

TEST_F(Io, UnhandledAccessesThroughACookieLogOnceAndReadZero)
{
	void __iomem *base = ioremap(0x02100000, SZ_4K);
	vboard::log_clear();
	EXPECT_EQ(readl(base + 8), 0u);
	EXPECT_EQ(readl(base + 8), 0u);
	// Same address as the reads but the other direction, so it earns its own log line; the second
	// read above adds none.
	writew(1, base + 8);
	EXPECT_EQ(vboard::log_count("unhandled read at physical 0x02100008"), 1);
	EXPECT_EQ(vboard::log_count("unhandled write at physical 0x02100008"), 1);
}

TEST_F(Io, DereferencingACookieFaults)
{
	void __iomem *base = ioremap(UART_PHYS, SZ_16K);
	// A cookie is a token for the accessors, not memory, so a plain store or load through it must
	// kill the process.
	EXPECT_DEATH(*(volatile u32 *)(base + UCR1) = 1, "");
	EXPECT_DEATH((void)*(volatile u32 *)(base + UCR2), "");
}

TEST(IoDeath, AccessOutsideEveryMappingStopsTheBoard)
{
	static int not_io;
	EXPECT_DEATH(readl(&not_io), "Unable to handle kernel paging request");
	void __iomem *base = ioremap(UART_PHYS, SZ_4K);
	// Once unmapped, the cookie is as foreign to writel as an ordinary pointer.
	iounmap(base);
	EXPECT_DEATH(writel(1, base), "write of an address that is no I/O mapping");
}

TEST_F(Io, BadRangesGetNoCookie)
{
	EXPECT_EQ(ioremap(UART_PHYS, 0), nullptr);
	// 0xFFFFF000 + 0x2000 is 0x100001000, past the end of the 32-bit address space.
	EXPECT_EQ(ioremap(0xFFFFF000, 0x2000), nullptr);
	iounmap(NULL); // allowed
}

TEST_F(Io, MemcpyAndMemsetReachRegistersBytewiseAndRamWhole)
{
	void __iomem *base = ioremap(UART_PHYS, SZ_16K);
	recorder rec(UART_PHYS, SZ_16K);
	u8 one = 'x';
	memcpy_toio(base + UTXD, &one, 1);
	EXPECT_EQ(rec.writes(), (std::vector<bus_access>{{true, 1, UART_PHYS + UTXD, 'x'}}));

	ram &d = dram();
	void __iomem *mem = ioremap(d.base() + SZ_1M, SZ_8K);
	// RAM maps to its own memory, usable as plain memory.
	EXPECT_EQ(mem, d.data() + SZ_1M);
	char text[] = "across a page";
	// The text is 14 bytes with its terminator: 4 land in the first page and 10 in the next.
	memcpy_toio(mem + SZ_4K - 4, text, sizeof(text));
	char back[sizeof(text)] = {};
	memcpy_fromio(back, mem + SZ_4K - 4, sizeof(text));
	EXPECT_STREQ(back, text);
	memset_io(mem, 0xA5, 16);
	// Bytes 12 to 15 are the last word inside the 16 bytes just filled.
	EXPECT_EQ(readl(mem + 12), 0xA5A5A5A5u);
	iounmap(mem);
}

TEST(StaticMap, WindowsAtTheSocAddressesReachTheirModels)
{
	uart_model ccm_like;
	ASSERT_TRUE(attach(0x020C4000, SZ_16K, ccm_like));
	struct map_desc io_desc[] = {
		{0xF42C4000, __phys_to_pfn(0x020C4000), SZ_16K, MT_DEVICE},
	};
	iotable_init(io_desc, ARRAY_SIZE(io_desc));
	void __iomem *ccm = IOMEM(0xF42C4000);
	recorder rec;
	writel(0x1234, ccm + UCR1);
	EXPECT_EQ(readl(ccm + UCR1), 0x1234u);
	EXPECT_EQ(rec.writes(), (std::vector<bus_access>{W32(0x020C4000 + UCR1, 0x1234)}));
	EXPECT_DEATH(*(volatile u32 *)(ccm + UCR1) = 1, "");
	iounmap(ccm); // static: left alone
	EXPECT_EQ(readl(ccm + UCR1), 0x1234u);
}

TEST(StaticMap, BadOrOverlappingEntriesAreLeftOut)
{
	// The first window covers 0xF42D8000 to 0xF42DBFFF, so the second, at 0xF42DA000, starts
	// inside it. Each rejected entry logs its own message.
	struct map_desc io_desc[] = {
		{0xF42D8000, __phys_to_pfn(0x020D8000), SZ_16K, MT_DEVICE},
		{0xF42DA000, __phys_to_pfn(0x020DA000), SZ_16K, MT_DEVICE}, // overlaps the first
		{0xF42E0100, __phys_to_pfn(0x020E0000), SZ_16K, MT_DEVICE}, // not page aligned
	};
	vboard::log_clear();
	iotable_init(io_desc, ARRAY_SIZE(io_desc));
	EXPECT_EQ(vboard::log_count("overlaps an existing one"), 1);
	EXPECT_EQ(vboard::log_count("bad mapping"), 1);
	EXPECT_DEATH(readl(IOMEM(0xF42E0100)), "no I/O mapping");
}

TEST(StaticMap, MemoryWindowOverOnChipRamIsPlainMemory)
{
	ram *ocram = add_ram("ocram", 0x00900000, SZ_256K);
	ASSERT_NE(ocram, nullptr);
	struct map_desc io_desc[] = {
		{0xF6000000, __phys_to_pfn(0x00900000), SZ_1M, MT_MEMORY_NONCACHED},
	};
	iotable_init(io_desc, 1);
	auto *table = reinterpret_cast<volatile u32 *>(0xF6000000);
	table[0x3D00 / 4] = 0x00A02802; // the SoC code writes its page table directly
	u32 v = 0;
	// Reading by physical address proves that the direct store through the window reached the RAM
	// itself and not a copy.
	ASSERT_EQ(dma_read(0x00900000 + 0x3D00, &v, 4), 0);
	EXPECT_EQ(v, 0x00A02802u);
	EXPECT_EQ(readl(IOMEM(0xF6000000 + 0x3D00)), 0x00A02802u);
	// Past the RAM's end the window is no memory.
	EXPECT_DEATH((void)*(volatile u32 *)(0xF6000000 + SZ_256K), "");
}

TEST(Resources, ClaimsOfOverlappingRangesFailAndNestInsideAWindow)
{
	struct resource *a = request_mem_region(0x02020000, SZ_16K, "uart");
	ASSERT_NE(a, nullptr);
	EXPECT_EQ(a->flags, (unsigned long)(IORESOURCE_MEM | IORESOURCE_BUSY));
	EXPECT_EQ(resource_size(a), (resource_size_t)SZ_16K);
	// The uart claim ends at 0x02023FFF, so this page is its last one. The next request overlaps
	// from below, covering 0x0201F000 to 0x02020FFF, while 0x02024000 only touches the end and is
	// granted.
	EXPECT_EQ(request_mem_region(0x02023000, SZ_4K, "other"), nullptr);
	EXPECT_EQ(request_mem_region(0x0201F000, SZ_8K, "other"), nullptr);
	struct resource *b = request_mem_region(0x02024000, SZ_16K, "next");
	EXPECT_NE(b, nullptr);

	// A bus window that is not itself a claim holds claims inside it.
	static struct resource aips = DEFINE_RES_MEM_NAMED(0x02100000, SZ_1M, "aips2");
	// The tree links this very object, so it has to stay alive until release_resource; the usb
	// claim then becomes its child.
	ASSERT_EQ(request_resource(&iomem_resource, &aips), 0);
	struct resource *c = request_mem_region(0x02184000, SZ_16K, "usb");
	ASSERT_NE(c, nullptr);
	EXPECT_EQ(c->parent, &aips);
	EXPECT_EQ(request_resource(&iomem_resource, &aips) , -EBUSY);

	release_mem_region(0x02020000, SZ_16K);
	EXPECT_NE(request_mem_region(0x02023000, SZ_4K, "other"), nullptr);
	// The child claim goes before its window, so the window is empty when released.
	release_mem_region(0x02184000, SZ_16K);
	EXPECT_EQ(release_resource(&aips), 0);

	vboard::log_clear();
	release_mem_region(0x03000000, SZ_4K);
	EXPECT_TRUE(vboard::log_contains("Trying to free nonexistent resource <03000000-03000fff>"));
}
