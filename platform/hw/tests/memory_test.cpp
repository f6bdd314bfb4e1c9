/*
 * Checks board memory as the CPU side and device models see it: the DRAM's base and capped size,
 * copies by bus address, and extra on-chip RAM. The memory is shared by the whole process, so the
 * DMA tests take base and size from dram() instead of assuming the values an earlier test set.
 */
#include <gtest/gtest.h>
#include <hw/memory.h>
#include <vboard/log.h>

#include <cerrno>
#include <cstring>

using namespace vboard::hw;

TEST(Dram, StartsAtTheSocsDramBaseWithTheCappedSize)
{
	set_dram_size(1u << 30); // the board's 1 GiB, capped
	ram &d = dram();
	EXPECT_EQ(d.base(), 0x10000000u);
	EXPECT_EQ(d.size(), 256u << 20);
	EXPECT_EQ(find_ram(0x10000000 + (256u << 20) - 4, 4), &d);
	// The access would start 2 bytes before the end and need 4.
	EXPECT_EQ(find_ram(0x10000000 + (256u << 20) - 2, 4), nullptr);
}

TEST(Dram, SmallerDtMemoryIsTakenAsIs)
{
	set_dram_size(64u << 20);
	EXPECT_EQ(dram().size(), 64u << 20);
}

TEST(Dma, ModelsReachRamByBusAddressAndFailCleanlyOutsideIt)
{
	ram &d = dram();
	const char msg[] = "frame";
	// sizeof counts the terminating NUL, so 6 bytes travel.
	ASSERT_EQ(dma_write(d.base() + 0x1000, msg, sizeof(msg)), 0);
	EXPECT_STREQ(reinterpret_cast<char *>(d.data() + 0x1000), "frame");
	char back[8] = {};
	ASSERT_EQ(dma_read(d.base() + 0x1000, back, sizeof(msg)), 0);
	EXPECT_STREQ(back, "frame");
	EXPECT_EQ(dma_ptr(d.base() + 0x1000, 6), d.data() + 0x1000);

	vboard::log_clear();
	EXPECT_EQ(dma_read(0x02000000, back, 4), -EFAULT);
	EXPECT_EQ(dma_write(d.base() + d.size() - 2, msg, 4), -EFAULT); // runs past the end
	EXPECT_EQ(dma_ptr(0, 4), nullptr);
	EXPECT_EQ(vboard::log_count("outside board memory"), 3);
}

TEST(Dma, OnChipRamIsReachableLikeDram)
{
	ram *o = add_ram("ocram", 0x00900000, 0x40000);
	ASSERT_NE(o, nullptr);
	uint32_t v = 0x12345678;
	ASSERT_EQ(dma_write(0x00900010, &v, 4), 0);
	EXPECT_EQ(bus_read(0x00900010, 4), v);
	EXPECT_EQ(memcmp(o->data() + 0x10, &v, 4), 0);
	EXPECT_EQ(add_ram("again", 0x00900000, 0x1000), nullptr); // overlaps
}
