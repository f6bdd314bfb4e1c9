// The image boots on both boards' device trees and refuses a board it does not support.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <vboard/boot.h>
#include <vboard/dt.h>
#include <vboard/log.h>

#include <asm/mach/arch.h>
#include <linux/kernel.h>
#include <linux/platform_device.h>

namespace {

// Boots the image in the test process and judges it by its log, its board state and the machine it
// picked. One parameterised test runs the same checks on two device trees, with the model name as
// the only expected difference; two plain tests cover a command line given by the caller and a
// tree with unknown compatibles. log_lines copies the text of the records so a test can check
// messages by position.
std::vector<std::string> log_lines()
{
	std::vector<std::string> lines;
	for (auto &r : vboard::log_records())
		lines.push_back(r.text);
	return lines;
}

struct board_case {
	const char *board;
	const char *model;
};

// GoogleTest finds this by argument-dependent lookup and prints the board name instead of raw
// bytes.
void PrintTo(const board_case &c, std::ostream *os) { *os << c.board; }

class BoardBoot : public testing::TestWithParam<board_case> {};

} // namespace

TEST_P(BoardBoot, PrintsTheBannerAndTheMachine)
{
	vboard::boot_options opt;
	opt.board = GetParam().board;
	ASSERT_EQ(vboard::boot(vboard::image_link_order(), opt), 0) << vboard::log_text();

	std::vector<std::string> lines = log_lines();
	// Fatal, because the lines below are indexed.
	ASSERT_GE(lines.size(), 4u) << vboard::log_text();
	EXPECT_EQ(lines[0], "Booting Linux on physical CPU 0x0");
	// rfind at position 0 tests for a prefix; the compiler version after it may vary.
	EXPECT_EQ(lines[1].rfind("Linux version 3.10.17-tessa+g5a1c0e2 (builder@tessa) (gcc version ", 0), 0u);
	EXPECT_EQ(lines[2], std::string("Machine: Dezmar i.MX6 Quad/DualLite (Device Tree), model: ") + GetParam().model);
	EXPECT_TRUE(vboard::log_contains("Kernel command line: noinitrd console=ttymxc0,115200"));
	EXPECT_STREQ(machine_desc->name, "Dezmar i.MX6 Quad/DualLite (Device Tree)");
	EXPECT_EQ(vboard::state(), vboard::board_state::running);

	// The SoC's devices are there for the drivers, named as the kernel names them.
	struct device *uart = bus_find_device_by_name(&platform_bus_type, NULL, "2020000.serial");
	// The lookup takes a reference, which put_device gives back.
	EXPECT_NE(uart, nullptr);
	put_device(uart);

	vboard::power_off();
	EXPECT_EQ(vboard::state(), vboard::board_state::powered_off);
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardBoot,
			 testing::Values(board_case{ "tessa410", "Quilmar Tessa-410 (i.MX6 Quad)" },
					 board_case{ "tessa410-dl", "Quilmar Tessa-410 (i.MX6 DualLite)" }),
			 [](const testing::TestParamInfo<board_case> &info) {
				 // Test names take letters, digits and underscores only, so the hyphen in
				 // tessa410-dl rules out using the board name.
				 return std::string(info.param.board) == "tessa410" ? "Quad" : "DualLite";
			 });

TEST(BoardBoot, BootLoaderCommandLineWins)
{
	vboard::boot_options opt;
	opt.bootargs = "console=ttymxc1,115200 root=/dev/mmcblk0p2 rootwait";
	ASSERT_EQ(vboard::boot(vboard::image_link_order(), opt), 0);
	EXPECT_TRUE(vboard::log_contains("Kernel command line: console=ttymxc1,115200 root=/dev/mmcblk0p2 rootwait"));
}

TEST(BoardBoot, UnsupportedBoardStopsNamingItsCompatiblesAndTheMachines)
{
	const char *dts = R"(/dts-v1/;
/ {
	#address-cells = <1>;
	#size-cells = <1>;
	model = "Someone Else's Board";
	compatible = "acme,gizmo", "acme,soc9";
};
)";
	std::string err;
	// This compile yields the error text should the source be bad; the load below starts from the
	// source again.
	ASSERT_FALSE(vboard::dt_compile(dts, &err).empty()) << err;
	vboard::dt_load_options o;
	o.unflatten = false;
	ASSERT_EQ(vboard::dt_load_source(dts, o), 0);

	EXPECT_EQ(vboard::boot(vboard::image_link_order()), -ENODEV);
	for (const char *line : { "Error: unrecognized/unsupported device tree compatible list:",
				  "[ 'acme,gizmo' 'acme,soc9' ]", "Available machine types:",
				  "ffffffff\tDezmar i.MX6 Quad/DualLite (Device Tree)" })
		EXPECT_TRUE(vboard::log_contains(line)) << line << "\n" << vboard::log_text();
	// Boot stops before either line is printed; the lower-case "machine types:" of the listing
	// does not match.
	EXPECT_FALSE(vboard::log_contains("Machine:"));
	EXPECT_FALSE(vboard::log_contains("Kernel command line:"));
}
