// The SoC start-up on both boards: identification, secondary CPUs and their hot-unplug,
// the system tick, and restart through the watchdog.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

#include <hw/soc.h>
#include <vboard/boot.h>
#include <vboard/clock.h>
#include <vboard/dt.h>
#include <vboard/log.h>
#include <vboard/sched.h>
#include <vboard/tick.h>
#include <vboard/user.h>

#include <linux/completion.h>
#include <linux/cpu.h>
#include <linux/jiffies.h>

using vboard::hw::board_soc;

namespace {

// Boots a simulated SoC in the test process and compares what the kernel side reports, through the
// log and sysfs, with the state of the hardware model behind board_soc(). These tests call boot
// first, directly or through the Hotplug fixture, then take cores down and up, advance the board's
// time, restart or power off. The last test runs the separate board program instead and reads its
// output.
std::string cat(const std::string &path)
{
	std::string s;
	EXPECT_EQ(vboard::read_file(path, s), 0) << path;
	return s;
}

void boot(const char *board)
{
	vboard::boot_options opt;
	opt.board = board;
	ASSERT_EQ(vboard::boot(vboard::image_link_order(), opt), 0) << vboard::log_text();
}

// What a board must show: banner is the chip line in the log, cpus the number of cores with the
// boot core included, and online the same set as sysfs writes it, such as 4 and 0-3.
struct soc_case {
	const char *board;
	const char *banner;
	unsigned cpus;
	const char *online;
};

void PrintTo(const soc_case &c, std::ostream *os) { *os << c.board; }

class SocBoot : public testing::TestWithParam<soc_case> {};

TEST_P(SocBoot, IdentifiesTheChipAndBringsUpEveryCore)
{
	const soc_case &c = GetParam();
	boot(c.board);

	EXPECT_TRUE(vboard::log_contains("Machine: Dezmar i.MX6 Quad/DualLite (Device Tree)"));
	EXPECT_TRUE(vboard::log_contains(c.banner)) << vboard::log_text();
	// Looks at cores 1 to 3 on both boards, so on the one with 2 cores the messages for CPU2 and
	// CPU3 must be absent.
	for (unsigned cpu = 1; cpu < 4; cpu++)
		EXPECT_EQ(vboard::log_contains("CPU" + std::to_string(cpu) + ": Booted secondary processor"), cpu < c.cpus)
			<< cpu;
	EXPECT_TRUE(vboard::log_contains("Brought up " + std::to_string(c.cpus) + " CPUs"));
	EXPECT_EQ(cat("/sys/devices/system/cpu/online"), std::string(c.online) + "\n");
	EXPECT_EQ(cat("/sys/devices/system/cpu/possible"), std::string(c.online) + "\n");
	for (unsigned cpu = 1; cpu < c.cpus; cpu++)
		EXPECT_TRUE(board_soc().cpus.running(cpu)) << cpu;
	EXPECT_FALSE(vboard::log_contains("BUG:")) << vboard::log_text();
	EXPECT_FALSE(vboard::log_contains("WARNING:")) << vboard::log_text();
}

INSTANTIATE_TEST_SUITE_P(Boards, SocBoot,
			 testing::Values(soc_case{ "tessa410", "CPU identified as i.MX6Q, silicon rev 1.2", 4, "0-3" },
					 soc_case{ "tessa410-dl", "CPU identified as i.MX6DL, silicon rev 1.1", 2, "0-1" }));

TEST(SocTick, TheTimerInterruptTicksWithJiffies)
{
	boot("tessa410");
	vboard::tick_stats before = vboard::tick_state();
	EXPECT_EQ(before.device, "dod_timer1");
	unsigned long j0 = jiffies;
	unsigned events0 = board_soc().gpt.compare_events();

	// One second in nanoseconds; 100 ticks in that time mean one every 10 ms.
	vboard::advance(1000000000ull);

	vboard::tick_stats after = vboard::tick_state();
	// Unsigned subtraction gives the right count even if jiffies wraps in between.
	EXPECT_EQ(jiffies - j0, 100ul);
	EXPECT_EQ(after.ticks - before.ticks, 100u);
	EXPECT_EQ(after.jiffies_missed, 0u);
	EXPECT_EQ(after.last_jiffies, jiffies);
	EXPECT_EQ(board_soc().gpt.compare_events() - events0, 100u);
	// The clock source counts the timer's 3 MHz.
	EXPECT_EQ(vboard::clocksource_name(), "dod_timer1");
}

// The tick alone does not keep a board going whose contexts all wait for nothing due.
TEST(SocTickDeathTest, AStuckBoardIsStillReportedWhileTheTickRuns)
{
	// This style runs the test binary anew for the child, so the statement does not continue in a
	// forked copy whose other threads are gone.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_DEATH(
		{
			boot("tessa410");
			struct completion never;
			init_completion(&never);
			wait_for_completion(&never);
		},
		"board is stuck");
}

class Hotplug : public testing::Test {
protected:
	// A fatal failure inside SetUp makes GoogleTest skip the test body, so no hot-plug step runs
	// on a board that did not boot.
	void SetUp() override { boot("tessa410"); }
	static constexpr const char *cpu2 = "/sys/devices/system/cpu/cpu2/online";
};

TEST_F(Hotplug, UnplugStopsTheCoreAndReplugStartsItAgain)
{
	ASSERT_EQ(vboard::write_file(cpu2, "0"), 0);
	EXPECT_EQ(cat("/sys/devices/system/cpu/online"), "0-1,3\n");
	EXPECT_EQ(cat("/sys/devices/system/cpu/offline"), "2\n");
	EXPECT_EQ(cat(cpu2), "0\n");
	EXPECT_TRUE(vboard::log_contains("CPU2: shutdown"));
	EXPECT_FALSE(vboard::log_contains("unable to kill"));
	// Core n has its enable bit at 21 + n of this register: 23 for core 2, 22 for core 1 further
	// down.
	EXPECT_FALSE(board_soc().src.peek(0x00) & (1u << 23)) << "core 2 disabled";
	EXPECT_EQ(board_soc().src.arg(2), 0u);
	EXPECT_FALSE(board_soc().cpus.running(2));

	ASSERT_EQ(vboard::write_file(cpu2, "1"), 0);
	EXPECT_EQ(cat("/sys/devices/system/cpu/online"), "0-3\n");
	EXPECT_EQ(vboard::log_count("CPU2: Booted secondary processor"), 2);
	// One start at boot and one for the replug.
	EXPECT_EQ(board_soc().cpus.starts(2), 2u);

	// And again: the word of the first death does not fool the second kill.
	ASSERT_EQ(vboard::write_file(cpu2, "0"), 0);
	EXPECT_EQ(vboard::log_count("CPU2: shutdown"), 2);
	EXPECT_EQ(cat("/sys/devices/system/cpu/online"), "0-1,3\n");
	EXPECT_FALSE(vboard::log_contains("BUG:")) << vboard::log_text();
}

TEST_F(Hotplug, TheBootCpuAndTheLastCpuStay)
{
	// The refusals differ: -EPERM for the boot CPU, -EINVAL for a core already in the state asked
	// for.
	EXPECT_EQ(cpu_down(0), -EPERM);
	EXPECT_FALSE(vboard::path_exists("/sys/devices/system/cpu/cpu0/online"));
	EXPECT_EQ(cpu_down(1), 0);
	EXPECT_EQ(cpu_down(1), -EINVAL);
	EXPECT_EQ(cpu_up(1), 0);
	EXPECT_EQ(cpu_up(1), -EINVAL);
}

TEST_F(Hotplug, BootingACoreClearsAStaleDeathWord)
{
	ASSERT_EQ(cpu_down(3), 0);
	// Plants the death word of core 3 at 0x24 + 8 * 3 = 0x3C; if cpu_up left it there, a later
	// kill could take it for a new report.
	board_soc().src.poke(0x24 + 8 * 3, 0xFFFFFFFF);
	ASSERT_EQ(cpu_up(3), 0);
	EXPECT_EQ(board_soc().src.arg(3), 0u);
}

TEST_F(Hotplug, ACoreThatNeverReportsItsDeathIsLeftEnabled)
{
	// Play a core that hangs before it writes its word: the write never lands.
	board_soc().src.set_write_hook([](uint32_t off, uint32_t value) {
		if (off == 0x24 + 8 * 1 && value == 0xFFFFFFFF)
			board_soc().src.poke(off, 0);
	});
	uint64_t t0 = vboard::now_ns();

	// Returns success even though the core was not killed; the failure shows in the log and in the
	// enable bit.
	EXPECT_EQ(cpu_down(1), 0);

	EXPECT_TRUE(vboard::log_contains("CPU1: unable to kill"));
	// The kill waits at least 50 ms of board time for the word before it gives up.
	EXPECT_GE(vboard::now_ns() - t0, 50000000u);
	EXPECT_TRUE(board_soc().src.peek(0x00) & (1u << 22)) << "core 1 still enabled";
}

TEST(SocRestart, RebootResetsTheChipThroughTheWatchdog)
{
	boot("tessa410-dl");
	ASSERT_TRUE(vboard::reboot());
	EXPECT_EQ(board_soc().wdog1.resets(), 1u);
	EXPECT_EQ(board_soc().wdog1.peek(0x00) & 0xFFFF, 0x0004u);
	EXPECT_TRUE(vboard::log_contains("Use WDOG1 as reset source"));
	EXPECT_FALSE(vboard::log_contains("Watchdog reset failed"));
}

TEST(SocRestart, PowerOffSwitchesThe2V5RegulatorOff)
{
	boot("tessa410");
	vboard::power_off();
	EXPECT_EQ(board_soc().anatop.peek(0x130) & 1, 0u);
	EXPECT_EQ(vboard::state(), vboard::board_state::powered_off);
}

TEST(SocConsole, CatOfTheOnlineCpusAndRebootFromTheBoardProgram)
{
	for (auto [board, online] : { std::pair{ "tessa410", "0-3\n" }, std::pair{ "tessa410-dl", "0-1\n" } }) {
		// reboot comes last: cmd_reboot returns 0 only if the restart worked, and the exit status
		// then shows it.
		std::string cmd = std::string(TESSA_BOARD_PROGRAM) + " --board " + board + " --dtb-dir " + vboard::dtb_dir() +
				  " -c 'cat /sys/devices/system/cpu/online; reboot' 2>&1 </dev/null";
		FILE *p = popen(cmd.c_str(), "r");
		ASSERT_NE(p, nullptr);
		std::string out;
		char buf[4096];
		for (size_t n; (n = fread(buf, 1, sizeof(buf), p)) > 0;)
			out.append(buf, n);
		int st = pclose(p);
		EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << out;
		// The newlines tie the match to a whole line, so 0-1 would not be found inside 0-1,3.
		EXPECT_NE(out.find(std::string("\n") + online), std::string::npos) << out;
		EXPECT_NE(out.find("chip reset by the software reset"), std::string::npos) << out;
	}
}

} // namespace
