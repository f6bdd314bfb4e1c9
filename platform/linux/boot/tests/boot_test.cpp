// The start-up sequence with a toy image: machine choice, hook and initcall order, the
// command line's early options, __setup options and module parameters, power-off and restart.
#include <gtest/gtest.h>

// Boots a toy image and checks what ran, in which order and with which end state. Hooks, option
// handlers and initcalls append to events; the machine, initcall, option and parameter tables are
// joined in order, which vboard::boot walks after load has put a small device tree in place. boot
// accepts one call per process and returns -EBUSY after that, so the tests that boot need a
// process each, which also gives them fresh globals.
#define KBUILD_MODNAME "boottest"
#define KBUILD_MODID boottest

#include <string>
#include <vector>

#include <vboard/boot.h>
#include <vboard/dt.h>
#include <vboard/log.h>

#include <asm/mach/arch.h>
#include <asm/system_misc.h>
#include <linux/init.h>
#include <linux/kernel.h>
#include <linux/moduleparam.h>
#include <linux/platform_device.h>
#include <linux/reboot.h>
#include <linux/string.h>

namespace {

std::vector<std::string> events;
int level;

void ev(const std::string &e) { events.push_back(e); }

void toy_map_io(void) { ev("map_io"); }
void toy_init_early(void) { ev("init_early"); }
void toy_init_irq(void) { ev("init_irq"); }
void toy_init_time(void) { ev("init_time"); }
void toy_init_machine(void) { ev("init_machine"); }
void toy_init_late(void) { ev("init_late"); }

std::string restart_seen;
void toy_restart(char mode, const char *cmd)
{
	restart_seen = std::string(1, mode) + (cmd ? cmd : "");
	// Marks the board as reset, which is what makes vboard::reboot return true.
	soft_restart(0);
}

const char *const best_compat[] = { "test,board-v2", NULL };
// The second string is longer than the root's "test,board-v2" and must not match it. This machine
// matches through "test,soc" alone.
const char *const generic_compat[] = { "test,soc", "test,board-v2-compatible", NULL };
const char *const other_compat[] = { "test,other", NULL };

int early_mem(char *p)
{
	ev(std::string("early mem=") + (p ? p : "(none)"));
	return 0;
}
// A nonzero result makes the early parser warn about a malformed option; the boot goes on.
int early_bad(char *p) { return -EINVAL; }
// str is what follows the matched prefix: empty for the bare word, so the event reads "setup
// quiet". Returning 1 tells the parser that the option was taken.
int setup_quiet(char *str)
{
	ev(std::string("setup quiet") + str);
	return 1;
}
// The parser has split "foo=bar" at the sign and joined it again before the prefix "foo=" is
// matched, so str is "bar".
int setup_foo(char *str)
{
	ev(std::string("setup foo=") + str);
	return 1;
}

int early_fn(void)
{
	ev("early");
	return 0;
}
int core_fn(void)
{
	// Records the value at this moment, to show that module parameters are set before the core
	// initcalls run.
	ev("core level=" + std::to_string(level));
	return 0;
}
int postcore_fn(void)
{
	ev("postcore");
	return 0;
}
int arch_fn(void)
{
	ev("arch");
	return 0;
}
int subsys_fn(void)
{
	ev("subsys");
	return 0;
}
int fs_fn(void)
{
	ev("fs");
	return 0;
}
int device_fn(void)
{
	ev("device");
	return 0;
}
int device_sync_fn(void)
{
	ev("device_sync");
	return 0;
}
int failing_fn(void)
{
	ev("failing");
	// The boot ignores an initcall's result, so device_sync_fn must still run after this one.
	return -EIO;
}
int late_fn(void)
{
	ev("late");
	return 0;
}

} // namespace

DT_MACHINE_START(TOY_BEST, "Best board")
	.dt_compat = best_compat,
	.map_io = toy_map_io,
	.init_early = toy_init_early,
	.init_irq = toy_init_irq,
	.init_time = toy_init_time,
	.init_machine = toy_init_machine,
	.init_late = toy_init_late,
	.restart = toy_restart,
MACHINE_END

DT_MACHINE_START(TOY_GENERIC, "Generic board")
	.dt_compat = generic_compat,
MACHINE_END

DT_MACHINE_START(TOY_OTHER, "Other board")
	.dt_compat = other_compat,
	.init_machine = toy_init_machine,
MACHINE_END

early_param("mem", early_mem);
early_param("bad", early_bad);
__setup("quiet", setup_quiet);
__setup("foo=", setup_foo);
// The prefix comes from KBUILD_MODNAME, so the command line has to say boottest.level.
module_param(level, int, 0444);

early_initcall(early_fn);
core_initcall(core_fn);
postcore_initcall(postcore_fn);
arch_initcall(arch_fn);
subsys_initcall(subsys_fn);
fs_initcall(fs_fn);
device_initcall(device_fn);
device_initcall_sync(device_sync_fn);
device_initcall(failing_fn);
late_initcall(late_fn);

namespace {

// The best match stands last, so it can win only by its score and not by its place in the table.
const struct machine_desc *const machines[] = { &__mach_desc_TOY_OTHER, &__mach_desc_TOY_GENERIC,
						&__mach_desc_TOY_BEST };

// Listed out of level order: the levels decide, the table orders within a level.
const vboard::initcall_entry initcalls[] = {
	{ INITCALL_DEVICE_SYNC, &__initcall_device_sync_fn },
	{ INITCALL_DEVICE, &__initcall_device_fn },
	{ INITCALL_DEVICE, &__initcall_failing_fn },
	{ INITCALL_LATE, &__initcall_late_fn },
	{ INITCALL_ARCH, &__initcall_customize_machine },
	{ INITCALL_ARCH, &__initcall_arch_fn },
	{ INITCALL_CORE, &__initcall_core_fn },
	{ INITCALL_POSTCORE, &__initcall_postcore_fn },
	{ INITCALL_SUBSYS, &__initcall_subsys_fn },
	{ INITCALL_FS, &__initcall_fs_fn },
	{ INITCALL_LATE, &__initcall_init_machine_late },
	{ INITCALL_LATE, &__initcall_deferred_probe_initcall },
	{ INITCALL_EARLY, &__initcall_early_fn },
};

const struct obs_kernel_param *const setup[] = { &__setup_early_mem, &__setup_early_bad, &__setup_setup_quiet,
						 &__setup_setup_foo };
const struct kernel_param *const params[] = { &__param_boottest_level };

const vboard::link_order order = { machines, initcalls, setup, params };

// compatible goes into the source as it is, so callers supply the quotes and commas of the list. A
// null bootargs leaves out the chosen node altogether.
std::string board_dts(const char *compatible, const char *bootargs)
{
	std::string chosen = bootargs ? std::string("chosen { bootargs = \"") + bootargs + "\"; };" : "";
	return std::string(R"(/dts-v1/;
/ {
	#address-cells = <1>;
	#size-cells = <1>;
	model = "Test Model";
	compatible = )") + compatible + R"(;
	)" + chosen + R"(
	soc {
		compatible = "simple-bus";
		#address-cells = <1>;
		#size-cells = <1>;
		ranges;
		uart@2020000 {
			compatible = "test,uart";
			reg = <0x2020000 0x4000>;
		};
	};
};
)";
}

void load(const char *compatible, const char *bootargs)
{
	std::string dts = board_dts(compatible, bootargs);
	std::string err;
	// Compiled once just for the error text. A failed ASSERT here leaves load only, not the
	// calling test.
	ASSERT_FALSE(vboard::dt_compile(dts, &err).empty()) << err;
	vboard::dt_load_options opt;
	// boot unflattens the tree itself, after map_io, and keeps a tree that is already loaded.
	opt.unflatten = false;
	ASSERT_EQ(vboard::dt_load_source(dts, opt), 0) << vboard::log_text();
}

} // namespace

TEST(Boot, RunsMachineHooksAndInitcallLevelsInOrder)
{
	load("\"test,board-v2\", \"test,soc\"", "mem=64M bad quiet foo=bar boottest.level=3 console=ttymxc0");
	ASSERT_EQ(vboard::boot(order), 0) << vboard::log_text();

	// Early options come before map_io, __setup options after init_early. Within a level the table
	// decides: customize_machine is listed before arch_fn, so init_machine precedes "arch", and
	// late_fn is listed before init_machine_late.
	EXPECT_EQ(events, (std::vector<std::string>{
				  "early mem=64M", "map_io", "init_early", "setup quiet", "setup foo=bar",
				  "init_irq", "init_time", "early", "core level=3", "postcore", "init_machine",
				  "arch", "subsys", "fs", "device", "failing", "device_sync", "late", "init_late" }));
	EXPECT_TRUE(vboard::log_contains("Malformed early option 'bad'"));
	// "test,board-v2" is the root's first entry and "test,soc" its second, so the best board has
	// the lower score although the generic one also matches.
	EXPECT_EQ(machine_desc, &__mach_desc_TOY_BEST) << "the root's first compatible wins";
	EXPECT_EQ(vboard::state(), vboard::board_state::running);
	EXPECT_EQ(system_state, SYSTEM_RUNNING);
	EXPECT_STREQ(saved_command_line, "mem=64M bad quiet foo=bar boottest.level=3 console=ttymxc0");
	// The machine's init_machine populates nothing by itself here.
	EXPECT_EQ(bus_find_device_by_name(&platform_bus_type, NULL, "2020000.uart"), nullptr);
}

TEST(Boot, LogsBannerMachineAndCommandLine)
{
	load("\"test,board-v2\", \"test,soc\"", NULL);
	ASSERT_EQ(vboard::boot(order), 0);
	auto records = vboard::log_records();
	std::vector<std::string> lines;
	for (auto &r : records)
		lines.push_back(r.text);
	// Stops the test before the indexing below could run past the end.
	ASSERT_GE(lines.size(), 4u);
	EXPECT_EQ(lines[0], "Booting Linux on physical CPU 0x0");
	// rfind from position 0 is a prefix test; the compiler version that follows varies with the
	// build.
	EXPECT_EQ(lines[1].rfind("Linux version 3.10.17-tessa+g5a1c0e2 (builder@tessa) (gcc version ", 0), 0u) << lines[1];
	EXPECT_NE(lines[1].find(") #1 SMP PREEMPT "), std::string::npos) << lines[1];
	EXPECT_EQ(lines[2], "Machine: Best board, model: Test Model");
	// With no bootargs in the tree, a default command line applies.
	EXPECT_TRUE(vboard::log_contains("Kernel command line: noinitrd console=ttymxc0,115200"));
}

TEST(Boot, MachineWithoutInitMachineGetsTheTreesDevices)
{
	// The generic machine has no init_machine, so customize_machine populates devices from the
	// tree: uart@2020000 becomes "2020000.uart".
	load("\"test,soc\"", NULL);
	ASSERT_EQ(vboard::boot(order), 0);
	EXPECT_EQ(machine_desc, &__mach_desc_TOY_GENERIC);
	struct device *uart = bus_find_device_by_name(&platform_bus_type, NULL, "2020000.uart");
	EXPECT_NE(uart, nullptr);
	// The lookup took a reference, which is given back here.
	put_device(uart);
	EXPECT_EQ(std::count(events.begin(), events.end(), "map_io"), 0);
}

TEST(Boot, UnknownRootCompatibleStopsWithTheMachineList)
{
	load("\"test,mystery\", \"test,unknown\"", NULL);
	// The machine is chosen before early options are parsed and before the first hook, hence the
	// empty event list below.
	EXPECT_EQ(vboard::boot(order), -ENODEV);
	for (const char *line : { "Error: unrecognized/unsupported device tree compatible list:",
				  "[ 'test,mystery' 'test,unknown' ]", "Available machine types:",
				  "ffffffff\tOther board", "ffffffff\tGeneric board", "ffffffff\tBest board" }) {
		EXPECT_TRUE(vboard::log_contains(line)) << line << "\n" << vboard::log_text();
	}
	EXPECT_TRUE(events.empty()) << "no hook and no initcall ran";
	EXPECT_EQ(vboard::state(), vboard::board_state::halted);
}

TEST(BootDeathTest, InitcallListedAtTheWrongLevelStopsTheBoot)
{
	// The record of core_fn says core while the entry says late. The order is checked before a
	// tree is loaded, so this test needs none.
	static const vboard::initcall_entry wrong[] = { { INITCALL_LATE, &__initcall_core_fn } };
	static const vboard::link_order bad = { machines, wrong, setup, params };
	EXPECT_DEATH(vboard::boot(bad), "link order: core_fn is a core initcall but is listed at late level");
}

namespace {

std::vector<std::string> shutdowns;
void toy_shutdown(struct platform_device *pdev) { shutdowns.push_back(dev_name(&pdev->dev)); }
// Success binds the driver to the device; toy_shutdown is reached through that binding.
int toy_probe(struct platform_device *pdev) { return 0; }
struct platform_driver toy_driver = { .probe = toy_probe, .shutdown = toy_shutdown, .driver = { .name = "toy" } };
bool powered_off;
void toy_power_off(void)
{
	powered_off = true;
	// Notes how many devices were down already, which proves that the hook runs after
	// device_shutdown.
	ev("pm_power_off after " + std::to_string(shutdowns.size()) + " shutdowns");
}

} // namespace

TEST(Boot, PowerOffShutsDevicesDownNewestFirstThenCallsTheHook)
{
	load("\"test,board-v2\"", NULL);
	ASSERT_EQ(vboard::boot(order), 0);
	// Registered as 1 then 2, so shutting down the newest first gives toy.2 before toy.1.
	platform_device_register_simple("toy", 1, NULL, 0);
	platform_device_register_simple("toy", 2, NULL, 0);
	ASSERT_EQ(platform_driver_register(&toy_driver), 0);
	pm_power_off = toy_power_off;

	vboard::power_off();
	EXPECT_EQ(shutdowns, (std::vector<std::string>{ "toy.2", "toy.1" }));
	EXPECT_TRUE(powered_off);
	EXPECT_EQ(events.back(), "pm_power_off after 2 shutdowns");
	EXPECT_TRUE(vboard::log_contains("Power down."));
	EXPECT_EQ(vboard::state(), vboard::board_state::powered_off);
	EXPECT_EQ(system_state, SYSTEM_POWER_OFF);
}

TEST(Boot, RestartGoesThroughTheMachinesRestartHook)
{
	load("\"test,board-v2\"", NULL);
	ASSERT_EQ(vboard::boot(order), 0);
	EXPECT_TRUE(vboard::reboot("recovery"));
	// The default reboot_mode 'h' followed by the command.
	EXPECT_EQ(restart_seen, "hrecovery");
	EXPECT_TRUE(vboard::log_contains("Restarting system with command 'recovery'."));
	EXPECT_EQ(vboard::state(), vboard::board_state::reset);
}

TEST(Boot, RestartWithoutAHookHaltsAndSaysSo)
{
	load("\"test,soc\"", NULL);
	ASSERT_EQ(vboard::boot(order), 0);
	// The generic machine sets no restart hook, so nothing marks the board as reset;
	// machine_restart waits out its delay of 1000 ms and then halts.
	EXPECT_FALSE(vboard::reboot());
	EXPECT_TRUE(vboard::log_contains("Restarting system."));
	EXPECT_TRUE(vboard::log_contains("Reboot failed -- System halted"));
	EXPECT_EQ(vboard::state(), vboard::board_state::halted);
}
