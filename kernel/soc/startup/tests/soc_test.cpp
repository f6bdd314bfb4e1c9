// SoC identification, the GPT's configuration per SoC, and the SRC's block resets.
#include <gtest/gtest.h>

#include <asm/mach/arch.h>
#include <linux/clk-provider.h>
#include <linux/clk.h>
#include <linux/clkdev.h>
#include <linux/err.h>
#include <linux/kthread.h>
#include <linux/completion.h>
#include <linux/of.h>
#include <linux/of_address.h>
#include <linux/reset.h>
#include <hw/recorder.h>
#include <hw/soc.h>
#include <vboard/clock.h>
#include <vboard/dt.h>
#include <vboard/log.h>
#include <vboard/user.h>

#include <soc/common.h>

#include <cstring>
#include <string>
#include <vector>

// Runs the SoC start-up code against a simulated chip and checks register contents, logs, sysfs
// files and return codes. Most tests load a device tree, set the chip's type and revision, call
// the start-up function and then inspect the simulated registers. The order matters, because the
// code under test reads the tree and the chip identity when it is called. Later tests drive the
// reset controller through the consumer interface, and the timer through the machine descriptor
// declared here.
extern const struct machine_desc __mach_desc_VAV6U;

using vboard::hw::board_soc;
using vboard::hw::bus_access;
using vboard::hw::recorder;

namespace {

// ---- type and revision ----

struct digprog_case {
	// Chip type and minor revision given to the simulated chip; the expected revision is 0x10 plus
	// the minor number for minors 0 to 5.
	uint32_t type, minor;
	int revision;
	const char *banner;
};

void PrintTo(const digprog_case &c, std::ostream *os) { *os << std::hex << c.type << "." << c.minor; }

// Each instance identifies one simulated chip from scratch.
class Identification : public testing::TestWithParam<digprog_case> {};

TEST_P(Identification, ReadsTypeAndRevisionFromDigprog)
{
	const digprog_case &c = GetParam();
	// The tree has to match the chip type, so type 0x61 gets the DualLite board.
	ASSERT_EQ(vboard::dt_load_board(c.type == 0x61 ? "tessa410-dl" : "tessa410"), 0);
	board_soc().set_chip(c.type, c.minor, 2);

	imx_init_revision_from_anatop();
	// Printing is a separate step from reading the revision, and the banner check below depends on
	// it.
	imx_print_silicon_rev(cpu_is_imx6dl() ? "i.MX6DL" : "i.MX6Q", imx_get_soc_revision());

	EXPECT_EQ(__dod_cpu_type, (int)c.type);
	EXPECT_EQ(imx_get_soc_revision(), c.revision);
	EXPECT_TRUE(vboard::log_contains(c.banner)) << vboard::log_text();
}

// Minor 2 becomes 0x12 and prints as 1.2. Minor 6 is not a recognised revision, so it must give
// 0xFF and the "unknown revision" text instead of 1.6.
INSTANTIATE_TEST_SUITE_P(
	Chips, Identification,
	testing::Values(digprog_case{ 0x63, 0, 0x10, "CPU identified as i.MX6Q, silicon rev 1.0" },
			digprog_case{ 0x63, 2, 0x12, "CPU identified as i.MX6Q, silicon rev 1.2" },
			digprog_case{ 0x63, 5, 0x15, "CPU identified as i.MX6Q, silicon rev 1.5" },
			digprog_case{ 0x61, 1, 0x11, "CPU identified as i.MX6DL, silicon rev 1.1" },
			digprog_case{ 0x63, 6, 0xFF, "CPU identified as i.MX6Q, unknown revision" }));

// The expected type and revision follow from set_chip(0x61, 1, ...), so the revision must be read
// before the device is created.
TEST(SocDevice, ShowsTheBoardAndTheChipInSysfs)
{
	ASSERT_EQ(vboard::dt_load_board("tessa410-dl"), 0);
	board_soc().set_chip(0x61, 1, 2);
	imx_init_revision_from_anatop();

	struct device *dev = imx_soc_device_init();
	ASSERT_NE(dev, nullptr);

	std::string s;
	const std::pair<const char *, const char *> files[] = {
		{ "machine", "Quilmar Tessa-410 (i.MX6 DualLite)\n" },
		{ "family", "Dezmar i.MX\n" },
		{ "soc_id", "i.MX6DL\n" },
		{ "revision", "1.1\n" },
	};
	for (auto &[file, text] : files) {
		ASSERT_EQ(vboard::read_file(std::string("/sys/devices/soc0/") + file, s), 0) << file;
		EXPECT_EQ(s, text) << file;
	}
}

// The tree has a compatible string but no model property; creation must then return null and leave
// no sysfs directory behind.
TEST(SocDevice, IsNotMadeWithoutAModel)
{
	ASSERT_EQ(vboard::dt_load_source("/dts-v1/;\n/ { compatible = \"dez,vav6u\"; };"), 0);
	EXPECT_EQ(imx_soc_device_init(), nullptr);
	EXPECT_FALSE(vboard::path_exists("/sys/devices/soc0"));
}

// ---- GPT configuration ----

struct gpt_case {
	// One chip with the final prescaler and control register values and the counting rate they
	// must produce.
	uint32_t type, minor;
	uint32_t tprer, tctl;
	uint64_t counter_hz;
};

void PrintTo(const gpt_case &c, std::ostream *os) { *os << std::hex << c.type << "." << c.minor; }

class GptStart : public testing::TestWithParam<gpt_case> {};

// Registers both candidate clocks, so that the chip's type and revision, not the availability of a
// clock, decide which one the timer uses.
TEST_P(GptStart, ConfiguresTheSocsClockAndPrescaler)
{
	const gpt_case &c = GetParam();
	ASSERT_EQ(vboard::dt_load_board("tessa410"), 0);
	board_soc().set_chip(c.type, c.minor, 2);
	imx_init_revision_from_anatop();
	// The clocks the clock tree would give the timer.
	clk_register_clkdev(clk_register_fixed_rate(NULL, "gpt_3m", NULL, CLK_IS_ROOT, 3000000), "gpt_3m", "imx-gpt.0");
	clk_register_clkdev(clk_register_fixed_rate(NULL, "per", NULL, CLK_IS_ROOT, 66000000), "per", "imx-gpt.0");
	board_soc().gpt.set_peripheral_clock_hz(66000000);

	// Recording begins just before the call, so the write list starts with the driver's own first
	// access.
	recorder rec(vboard::hw::GPT_PHYS, vboard::hw::GPT_SIZE);
	dod_timer_init(of_iomap(of_find_compatible_node(NULL, NULL, "dez,vav6u-gpt"), 0), -1);

	auto w = rec.writes();
	ASSERT_GE(w.size(), 3u);
	// The control register and then the prescaler must be cleared before any configuration is
	// written. The final values are checked separately below, whatever writes come in between.
	EXPECT_EQ(w[0], vboard::hw::W32(vboard::hw::GPT_PHYS + 0x00, 0));
	EXPECT_EQ(w[1], vboard::hw::W32(vboard::hw::GPT_PHYS + 0x04, 0));
	EXPECT_EQ(board_soc().gpt.peek(0x04), c.tprer);
	EXPECT_EQ(board_soc().gpt.peek(0x00), c.tctl);
	EXPECT_EQ(board_soc().gpt.counter_hz(), c.counter_hz);
	EXPECT_TRUE(dod_timer_running());
}

// The i.MX6Q at revision 1.0 counts at the 66 MHz peripheral rate, while 1.1 and 1.2 count at 3
// MHz. Type 0x61 reaches the same 3 MHz with a nonzero prescaler and one more control bit, 0x400.
INSTANTIATE_TEST_SUITE_P(Socs, GptStart,
			 testing::Values(gpt_case{ 0x63, 0, 0, 0x289, 66000000 }, gpt_case{ 0x63, 1, 0, 0x349, 3000000 },
					 gpt_case{ 0x63, 2, 0, 0x349, 3000000 },
					 gpt_case{ 0x61, 0, 0x7000, 0x749, 3000000 }));

// No clock is registered here, in contrast to the parameterised test. The driver must report that
// and leave the registers untouched.
TEST(GptStart, WithoutItsClockTheTimerStaysOff)
{
	ASSERT_EQ(vboard::dt_load_board("tessa410"), 0);
	board_soc().set_chip(0x63, 2, 4);
	imx_init_revision_from_anatop();
	recorder rec(vboard::hw::GPT_PHYS, vboard::hw::GPT_SIZE);

	dod_timer_init(of_iomap(of_find_compatible_node(NULL, NULL, "dez,vav6u-gpt"), 0), -1);

	EXPECT_TRUE(vboard::log_contains("i.MX timer: unable to get clk"));
	EXPECT_TRUE(rec.writes().empty());
	EXPECT_FALSE(dod_timer_running());
}

// ---- SRC block resets ----

const char *const src_tree = R"(/dts-v1/;
/ { #address-cells = <1>; #size-cells = <1>; compatible = "dez,vav6u";
  src: src@20d8000 { compatible = "dez,vav6u-src", "dez,imx51-src"; reg = <0x020d8000 0x4000>; #reset-cells = <1>; };
  gpu@130000 { compatible = "test,gpu"; resets = <&src 0>; };
  ipu@2400000 { compatible = "test,ipu"; resets = <&src 2>; };
  vpu@2040000 { compatible = "test,vpu"; resets = <&src 1>, <&src 5>; reset-names = "vpu", "bogus"; };
};)";

// Starts the reset controller on a small tree whose consumers name reset lines by index. The
// driver maps index 0 to control register bit 1, index 1 to bit 2 and index 2 to bit 3.
class SrcReset : public testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_EQ(vboard::dt_load_source(src_tree), 0);
		board_soc();
		imx_src_init();
	}
	void TearDown() override
	{
		for (struct reset_control *rc : got_)
			reset_control_put(rc);
	}
	// Looks up a consumer's reset line and remembers it for TearDown() to release. An error
	// pointer is returned to the test but not kept, since there is nothing to release.
	struct reset_control *line(const char *compat, const char *id = NULL)
	{
		struct reset_control *rc = of_reset_control_get(of_find_compatible_node(NULL, NULL, compat), id);
		if (!IS_ERR(rc))
			got_.push_back(rc);
		return rc;
	}
	std::vector<struct reset_control *> got_;
	uint32_t scr() { return board_soc().src.peek(0x00); }
};

TEST_F(SrcReset, ClearsWarmResetAtStartUp) { EXPECT_EQ(scr() & 1, 0u); }

// The simulated block holds its reset bit for 50000 ns, so returning sooner would mean the driver
// did not wait. Index 2 corresponds to bit 3.
TEST_F(SrcReset, ReturnsOnceTheBlockLeftReset)
{
	board_soc().src.set_block_reset_delay(50000);
	struct reset_control *ipu = line("test,ipu");
	ASSERT_FALSE(IS_ERR(ipu));
	uint64_t t0 = vboard::now_ns();

	EXPECT_EQ(reset_control_reset(ipu), 0);

	EXPECT_GE(vboard::now_ns() - t0, 50000u);
	EXPECT_EQ(scr() & (1u << 3), 0u);
}

// The driver polls for 1000 ms before giving up, and the upper bound allows 100 ms on top. It does
// not clear the bit itself, so bit 1 stays set.
TEST_F(SrcReset, TimesOutAfterASecondWhenTheBitNeverClears)
{
	board_soc().src.set_block_reset_delay(vboard::hw::reg_block::never);
	struct reset_control *gpu = line("test,gpu");
	ASSERT_FALSE(IS_ERR(gpu));
	uint64_t t0 = vboard::now_ns();

	EXPECT_EQ(reset_control_reset(gpu), -ETIME);

	EXPECT_GE(vboard::now_ns() - t0, 1000000000u);
	EXPECT_LT(vboard::now_ns() - t0, 1100000000u);
	EXPECT_TRUE(scr() & (1u << 1)) << "the block stays in reset";
}

// The "bogus" line has index 5, but the controller has five lines, 0 to 4. The lookup itself must
// fail without a register write, and the valid line of the same node must still work.
TEST_F(SrcReset, RefusesALineItDoesNotHave)
{
	recorder rec(vboard::hw::SRC_PHYS, vboard::hw::SRC_SIZE);
	EXPECT_EQ(PTR_ERR(line("test,vpu", "bogus")), -EINVAL);
	EXPECT_TRUE(rec.writes().empty());
	EXPECT_FALSE(IS_ERR(line("test,vpu", "vpu")));
}

// Carries one reset request to a thread and its result back. The initial 1 is neither success nor
// a negative error code, so a thread that stored nothing is noticed.
struct reset_job {
	struct reset_control *rc;
	int result = 1;
	struct completion done;
};

int reset_thread(void *data)
{
	auto *j = (reset_job *)data;
	j->result = reset_control_reset(j->rc);
	// Signalled after the result is stored, because the waiting test reads it as soon as it wakes.
	complete(&j->done);
	return 0;
}

// Both requests change the same control register, so neither may lose the other's bit, and each
// waits for its own bit alone. The jobs live on this stack, so the test must wait for both threads
// before it returns.
TEST_F(SrcReset, TwoLinesAtOnceBothComplete)
{
	board_soc().src.set_block_reset_delay(20000);
	reset_job a, b;
	a.rc = line("test,gpu");
	b.rc = line("test,ipu");
	// The completions must be ready before the threads start, since a thread may signal at once.
	init_completion(&a.done);
	init_completion(&b.done);
	wake_up_process(kthread_create(reset_thread, &a, "reset-a"));
	wake_up_process(kthread_create(reset_thread, &b, "reset-b"));
	wait_for_completion(&a.done);
	wait_for_completion(&b.done);
	EXPECT_EQ(a.result, 0);
	EXPECT_EQ(b.result, 0);
	EXPECT_EQ(scr() & ((1u << 1) | (1u << 3)), 0u);
}

// The node lacks the "dez,imx51-src" string that imx_src_init() searches for, so no controller is
// registered and the consumer is told to try again later.
TEST(SrcResetAbsent, ConsumersFindNoController)
{
	ASSERT_EQ(vboard::dt_load_source(R"(/dts-v1/;
/ { #address-cells = <1>; #size-cells = <1>; compatible = "dez,vav6u";
  src: src@20d8000 { compatible = "dez,vav6u-src"; reg = <0x020d8000 0x4000>; #reset-cells = <1>; };
  gpu@130000 { compatible = "test,gpu"; resets = <&src 0>; };
};)"),
		  0);
	imx_src_init();
	EXPECT_EQ(PTR_ERR(of_reset_control_get(of_find_compatible_node(NULL, NULL, "test,gpu"), NULL)), -EPROBE_DEFER);
}

} // namespace

// ---- the timer with and without the clock tree ----

extern const struct of_device_id __clk_of_table_vav6u;

namespace {

// Performs the machine descriptor's early steps in boot order and leaves init_time() to the tests,
// which differ in what happens before it.
class TimerStart : public testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_EQ(vboard::dt_load_board("tessa410"), 0);
		board_soc().set_chip(0x63, 2, 4);
		__mach_desc_VAV6U.map_io();
		__mach_desc_VAV6U.init_irq();
	}
};

// Nothing sets up the clock tree here, so init_time() has to get the timer running by itself, at 3
// MHz.
TEST_F(TimerStart, RunsOnTheBoardsCrystalWithoutTheClockTree)
{
	__mach_desc_VAV6U.init_time();

	EXPECT_TRUE(dod_timer_running());
	EXPECT_EQ(board_soc().gpt.counter_hz(), 3000000u);
	EXPECT_TRUE(vboard::log_contains("CPU identified as i.MX6Q, silicon rev 1.2"));
}

// The clock tree's set-up starts the timer, and the later init_time() must notice this and not
// start it again. The clocksource message appearing exactly once shows that.
TEST_F(TimerStart, IsStartedOnceByTheClockTree)
{
	struct of_device_id fixed = {};
	// The compatible member is a character array inside the structure, so the string has to be
	// copied in.
	strcpy(fixed.compatible, "fixed-clock");
	fixed.data = (const void *)of_fixed_clk_setup;
	// The empty last entry ends the table, which is how the matching code finds its end.
	const struct of_device_id tree[] = { fixed, __clk_of_table_vav6u, {} };
	of_clk_init(tree);
	ASSERT_TRUE(dod_timer_running());

	__mach_desc_VAV6U.init_time();

	EXPECT_EQ(vboard::log_count("Switched to clocksource dod_timer1"), 1);
	EXPECT_EQ(board_soc().gpt.counter_hz(), 3000000u);
}

} // namespace
