/*
 * Checks the i.MX static mapping macros, which turn physical register addresses into virtual ones,
 * against a table of blocks and a few edge addresses.
 */
#include <gtest/gtest.h>
#include "../hardware.h"

#include <cstdint>

TEST(StaticMapAddress, DocumentedWindowsLandAtTheirVirtualAddresses)
{
	struct { const char *block; uint32_t phys, virt; } rows[] = {
		{"CCM", 0x020C4000, 0xF42C4000},    {"ANATOP", 0x020C8000, 0xF42C8000},
		{"SRC", 0x020D8000, 0xF42D8000},    {"GPC", 0x020DC000, 0xF42DC000},
		{"IOMUXC", 0x020E0000, 0xF42E0000}, {"MMDC0", 0x021B0000, 0xF62B0000},
		{"MMDC1", 0x021B4000, 0xF62B4000},  {"L2", 0x00A02000, 0xF4002000},
		{"OCRAM", 0x00900000, 0xF6000000},  {"SCU", 0x00A00000, 0xF4000000},
	};
	for (auto &r : rows) {
		EXPECT_EQ((uint32_t)IMX_IO_P2V(r.phys), r.virt) << r.block;
		EXPECT_EQ(IMX_IO_ADDRESS(r.phys), (void *)(uintptr_t)r.virt) << r.block;
	}
}

TEST(StaticMapAddress, IsAConstantExpressionAndKeepsTheTopBit)
{
	// Breaks the build if the macro stops being a constant expression. Below, 0x80000000 >> 7 is
	// 0x01000000, which on the base 0xF4000000 gives 0xF5000000.
	static_assert(IMX_IO_P2V(0x020C4000) == 0xF42C4000);
	// Bit 31 is ORed in after the sum, shifted down by 7.
	EXPECT_EQ((uint32_t)IMX_IO_P2V(0x80000000u), 0xF5000000u);
	// Offsets inside a window move with it.
	EXPECT_EQ((uint32_t)IMX_IO_P2V(0x020C4000 + 0x54), 0xF42C4054u);
}
