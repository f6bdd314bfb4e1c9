// IOMUXC pin control from device-tree pad groups: the mux, select-input and pad control
// writes a selected state makes, and the groups the probe refuses.
#include <gtest/gtest.h>
#include <linux/init.h>
#include <linux/of.h>
#include <linux/of_platform.h>
#include <linux/pinctrl/consumer.h>
#include <linux/platform_device.h>
#include <hw/bus.h>
#include <hw/recorder.h>
#include <hw/regs.h>
#include <vboard/dt.h>
#include <vboard/log.h>

#include <string>
#include <vector>

extern const struct initcall_record __initcall_vav6u_pinctrl_init;
extern const struct initcall_record __initcall_imx6dl_pinctrl_init;

using namespace vboard::hw;

namespace {

constexpr uint32_t MUX = 0x02500000;

const std::vector<reg> &mux_regs()
{
	static const std::vector<reg> t = [] {
		std::vector<reg> v;
		for (uint32_t off = 0; off < 0x1000; off += 4)
			v.push_back({ off, "pad" });
		return v;
	}();
	return t;
}

struct iomuxc_block : reg_block {
	iomuxc_block() : reg_block("test-iomuxc", mux_regs()) {}
};

// A controller node with the given functions, and a consumer of group "uartgrp".
std::string board(const char *compatible, const char *functions)
{
	return std::string(R"(/dts-v1/;
/ { #address-cells = <1>; #size-cells = <1>;
  iomuxc@2500000 { compatible = ")") + compatible + R"("; reg = <0x02500000 0x1000>;
)" + functions + R"(
  };
  user { compatible = "test,user"; pinctrl-names = "default"; pinctrl-0 = <&uart>; };
};)";
}

struct Iomuxc : testing::Test {
	iomuxc_block m;
	void SetUp() override { ASSERT_TRUE(attach(MUX, 0x1000, m)); }
	void boot(const std::string &dts, const initcall_record &init = __initcall_vav6u_pinctrl_init)
	{
		ASSERT_EQ(vboard::dt_load_source(dts), 0) << vboard::log_text();
		ASSERT_EQ(of_platform_populate(NULL, of_default_bus_match_table, NULL, NULL), 0);
		ASSERT_EQ(init.fn(), 0);
	}
	::device *user() { return &of_find_device_by_node(of_find_node_by_path("/user"))->dev; }
	bool controller_bound()
	{
		return of_find_device_by_node(of_find_node_by_path("/iomuxc@2500000"))->dev.driver != nullptr;
	}
};

} // namespace

// EIM_D16 (pin 36, mux 0x90) with pad control and a select input; EIM_D17 (pin 37) with
// SION and no pad control.
TEST_F(Iomuxc, GroupWritesMuxSelectInputThenPadControl)
{
	boot(board("dez,vav6u-iomuxc", R"(
    uart1 { uart: uartgrp { dez,pins = <0x090 0x3a4 0x8f8 0x1 0x2 0x1b0b0
                                         0x094 0x3a8 0x000 0x3 0x0 0xc0000000>; }; };)"));
	ASSERT_TRUE(controller_bound());
	EXPECT_TRUE(vboard::log_contains("initialized IMX pinctrl driver"));

	recorder rec(MUX, 0x1000);
	struct pinctrl *p = pinctrl_get_select_default(user());
	ASSERT_FALSE(IS_ERR(p));
	EXPECT_EQ(rec.writes(), (std::vector<bus_access>{
					W32(MUX + 0x090, 0x1), W32(MUX + 0x8f8, 0x2),  // pin 36: mux, input
					W32(MUX + 0x094, 0x3 | 0x10),                 // pin 37: mux with SION
					W32(MUX + 0x3a4, 0x1b0b0),                    // pin 36's pad only
				}));
}

// A select input given as a field (0xff, shift 16, width 2, value 3) of a register.
TEST_F(Iomuxc, FieldSelectInputKeepsTheOtherBits)
{
	m.poke(0x4, 0x12340001);
	boot(board("dez,vav6u-iomuxc", R"(
    f { uart: uartgrp { dez,pins = <0x090 0x3a4 0x004 0x1 0xff100203 0x80000000>; }; };)"));
	ASSERT_FALSE(IS_ERR(pinctrl_get_select_default(user())));
	EXPECT_EQ(m.peek(0x4), 0x12370001u);
}

// Map lookups take the first group of a name; a pad named again keeps the last offsets.
TEST_F(Iomuxc, FirstGroupOfANameWinsLastPadOffsetsWin)
{
	boot(board("dez,vav6u-iomuxc", R"(
    a { uart: uartgrp { dez,pins = <0x090 0x3a4 0x0 0x1 0x0 0x80000000>; }; };
    b { uartgrp { dez,pins = <0x090 0x3b0 0x0 0x5 0x0 0x11>; }; };)"));
	recorder rec(MUX, 0x1000);
	ASSERT_FALSE(IS_ERR(pinctrl_get_select_default(user())));
	EXPECT_EQ(rec.writes(), (std::vector<bus_access>{ W32(MUX + 0x090, 0x1) }));
}

// The DualLite numbers its pads in name order: pin 19 is CSI0_DAT10. A pad known only by
// its pad control offset has no mux register, and the state is refused.
TEST_F(Iomuxc, DualLitePadWithoutMuxRegisterIsRefused)
{
	boot(board("dez,imx6dl-iomuxc", R"(
    f { uart: uartgrp { dez,pins = <0x000 0x04c 0x0 0x1 0x0 0x80000000>; }; };)"),
	     __initcall_imx6dl_pinctrl_init);
	ASSERT_TRUE(controller_bound());
	EXPECT_EQ(PTR_ERR(pinctrl_get_select_default(user())), -EINVAL);
	EXPECT_TRUE(vboard::log_contains("Pin(MX6DL_PAD_CSI0_DAT10) does not support mux function"));
}

struct bad_tree {
	const char *what;
	const char *functions;
	const char *message;
};

struct IomuxcRefuses : Iomuxc, testing::WithParamInterface<bad_tree> {};

TEST_P(IomuxcRefuses, TheWholeProbe)
{
	boot(board("dez,vav6u-iomuxc", GetParam().functions));
	EXPECT_FALSE(controller_bound());
	EXPECT_TRUE(vboard::log_contains(GetParam().message)) << vboard::log_text();
	EXPECT_TRUE(vboard::log_contains("fail to probe dt properties"));
}

INSTANTIATE_TEST_SUITE_P(
	Iomuxc, IomuxcRefuses,
	testing::Values(
		bad_tree{ "PinsNotAMultipleOf24", R"(f { uart: uartgrp { dez,pins = [00 00 00 90 00 00 03 a4 00 00 00 00
			00 00 00 01 00 00 00 00 00 01 b0 b0 00]; }; };)", "Invalid dez,pins property" },
		bad_tree{ "NoPins", "f { uart: uartgrp { }; };", "Invalid dez,pins property" },
		bad_tree{ "NoGroups", "f { }; g { uart: uartgrp { dez,pins = <0x90 0x3a4 0 1 0 0>; }; };",
			  "no groups defined" },
		bad_tree{ "PadBeyondTheTable", "f { uart: uartgrp { dez,pins = <0x360 0x3a4 0 1 0 0>; }; };",
			  "pad at 0x360 of group uartgrp is beyond the 216 pads" }),
	[](const auto &info) { return std::string(info.param.what); });
