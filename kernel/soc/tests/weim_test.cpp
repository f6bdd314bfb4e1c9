// WEIM: chip-select timing words from the device tree, then the devices on the bus.
#include <gtest/gtest.h>
#include <linux/clk-provider.h>
#include <linux/init.h>
#include <linux/of.h>
#include <linux/of_platform.h>
#include <linux/platform_device.h>
#include <hw/recorder.h>
#include <hw/weim.h>
#include <vboard/dt.h>
#include <vboard/log.h>

#include <string>
#include <vector>

// Boots a WEIM controller from a device-tree string and checks the timing words its driver writes
// and the child devices it makes. board wraps a test's child nodes in the controller node and its
// clock; boot then registers the clock, creates the platform devices and runs the driver's
// initcall. A failed probe leaves boot's checks passing, so the tests look for it in the log and
// in the missing children.
extern const struct initcall_record __initcall_weim_driver_init;

using namespace vboard::hw;

namespace {

std::string board(const char *children)
{
	return std::string(R"(/dts-v1/;
/ { #address-cells = <1>; #size-cells = <1>;
  osc: osc { compatible = "fixed-clock"; #clock-cells = <0>; clock-frequency = <132000000>; };
  weim@021b8000 { compatible = "dez,vav6u-weim"; reg = <0x021b8000 0x4000>; clocks = <&osc>;
    #address-cells = <2>; #size-cells = <1>; ranges;
)") + children + R"(
  };
};)";
}

struct Weim : testing::Test {
	void boot(const std::string &dts)
	{
		board_weim();
		ASSERT_EQ(vboard::dt_load_source(dts), 0) << vboard::log_text();
		// The probe needs the clock behind <&osc>, so fixed clocks are registered before the
		// driver runs. The empty entry ends the table.
		static const struct of_device_id clks[] = {
			{ .compatible = "fixed-clock", .data = (const void *)(of_clk_init_cb_t)of_fixed_clk_setup },
			{},
		};
		of_clk_init(clks);
		ASSERT_EQ(of_platform_populate(NULL, of_default_bus_match_table, NULL, NULL), 0);
		ASSERT_EQ(__initcall_weim_driver_init.fn(), 0);
	}
	bool device_made(const char *path) { return of_find_device_by_node(of_find_node_by_path(path)) != nullptr; }
};

} // namespace

TEST_F(Weim, TimingsGoToTheirChipSelectThenDevicesAreMade)
{
	// Recording starts before boot because the writes happen during the probe.
	recorder rec(weim_model::phys, weim_model::size);
	boot(board(R"(
    nor@0,0 { compatible = "test,nor"; reg = <0 0 0x02000000>;
      dez,weim-cs-timing = <0x1 0x2 0x3 0x4 0x5 0x6>; };
    fpga@2,0 { compatible = "test,fpga"; reg = <2 0 0x1000>;
      dez,weim-cs-timing = <0x620081 0x1c022000 0xc0000000 0x1404a38e 0x00000000 0x0>; };
    again@2,1 { reg = <2 0x1000 0x1000>; dez,weim-cs-timing = <0x21 0x22 0x23 0x24 0x25 0x26>; };)"));
	const uint32_t B = weim_model::phys;
	// A chip select has six words, 0x18 bytes, so select 2 starts at 2 * 0x18 = 0x30. It is
	// written twice, as two children name it, in tree order.
	EXPECT_EQ(rec.writes(), (std::vector<bus_access>{
		W32(B + 0x00, 1), W32(B + 0x04, 2), W32(B + 0x08, 3), W32(B + 0x0c, 4), W32(B + 0x10, 5), W32(B + 0x14, 6),
		W32(B + 0x30, 0x620081), W32(B + 0x34, 0x1c022000), W32(B + 0x38, 0xc0000000),
		W32(B + 0x3c, 0x1404a38e), W32(B + 0x40, 0), W32(B + 0x44, 0),
		W32(B + 0x30, 0x21), W32(B + 0x34, 0x22), W32(B + 0x38, 0x23), W32(B + 0x3c, 0x24), W32(B + 0x40, 0x25),
		W32(B + 0x44, 0x26) }));
	EXPECT_EQ(board_weim().cs_word(2, 0), 0x21u) << "the later child of a chip select wins";
	EXPECT_TRUE(device_made("/weim@021b8000/fpga@2,0"));
	EXPECT_TRUE(vboard::log_contains("WEIM driver registered."));
}

TEST_F(Weim, ShortTimingListFailsTheProbe)
{
	// Five words where a chip select takes six. One bad child stops the probe before any device on
	// the bus is made.
	boot(board(R"(nor@0,0 { compatible = "test,nor"; reg = <0 0 0x1000>; dez,weim-cs-timing = <1 2 3 4 5>; };)"));
	EXPECT_TRUE(vboard::log_contains("/weim@021b8000/nor@0,0 set timing failed."));
	EXPECT_FALSE(device_made("/weim@021b8000/nor@0,0"));
	EXPECT_FALSE(vboard::log_contains("WEIM driver registered."));
}

TEST_F(Weim, ChipSelectBeyondThreeIsRefused)
{
	// The first reg cell is the chip select, and 4 is one past the last. Error -22 below is
	// -EINVAL.
	boot(board(R"(nor@4,0 { reg = <4 0 0x1000>; dez,weim-cs-timing = <1 2 3 4 5 6>; };)"));
	EXPECT_TRUE(vboard::log_contains("nor@4,0 set timing failed."));
	EXPECT_TRUE(vboard::log_contains("probe of 21b8000.weim failed with error -22")) << vboard::log_text();
}
