// The i.MX6 machine's start-up hooks and board fix-ups, on the board's tree or on the
// smallest tree that shows each behaviour, against the SoC's block models.
#include <gtest/gtest.h>

#include <asm/mach/arch.h>
#include <linux/device.h>
#include <linux/err.h>
#include <linux/of.h>
#include <linux/of_net.h>
#include <linux/opp.h>
#include <linux/phy.h>
#include <linux/platform_device.h>
#include <linux/pm.h>
#include <hw/phy.h>
#include <hw/recorder.h>
#include <hw/soc.h>
#include <vboard/boot.h>
#include <vboard/dt.h>
#include <vboard/log.h>
#include <vboard/user.h>

#include <soc/common.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

// The tests call this descriptor's hooks directly, in place of the kernel's boot sequence, so each
// test must itself keep the order a hook depends on: tree and chip first, then map_io, init_irq,
// init_machine or init_late.
extern const struct machine_desc __mach_desc_VAV6U;

using vboard::hw::board_soc;
using vboard::hw::mdio_access;
using vboard::hw::mdio_phy;
using vboard::hw::recorder;
using vboard::hw::OCOTP_PHYS;
using vboard::hw::OCOTP_SIZE;

namespace {

const struct machine_desc &mach() { return __mach_desc_VAV6U; }

// The board's tree with the chip the test wants, identified as the start-up does.
void boot_board_tree(const char *board, uint32_t type, uint32_t minor, unsigned cores)
{
	// ASSERT_EQ returns from the enclosing function, so the helper has to be void. The chip type,
	// revision and core count are set before the revision is read, because init_late later chooses
	// by them.
	ASSERT_EQ(vboard::dt_load_board(board), 0);
	board_soc().set_chip(type, minor, cores);
	mach().map_io();
	imx_init_revision_from_anatop();
}

struct device *cpufreq_device()
{
	return bus_find_device_by_name(&platform_bus_type, NULL, "imx6-cpufreq.0");
}

// The last argument asks for an enabled entry only, so a point that was disabled and a point the
// table never had both count as unavailable.
bool opp_available(struct device *dev, unsigned long hz) { return !IS_ERR(opp_find_freq_exact(dev, hz, true)); }

// ---- MAC address ----

TEST(EthernetMac, ComesFromTheFusesWhenTheTreeHasNone)
{
	boot_board_tree("tessa410", 0x63, 2, 4);
	const uint8_t fused[6] = { 0x00, 0x04, 0x9f, 0x01, 0x23, 0x45 };
	// The bytes are given in transmission order, and the check below expects the same order back
	// from the node.
	board_soc().ocotp.blow_mac(fused);

	imx6_enet_mac_init("dez,vav6u-fec");

	struct device_node *fec = of_find_compatible_node(NULL, NULL, "dez,vav6u-fec");
	// Reading the address back through the device tree proves that it reached the FEC's node, not
	// merely that the fuses were read.
	const uint8_t *mac = (const uint8_t *)of_get_mac_address(fec);
	ASSERT_NE(mac, nullptr);
	EXPECT_EQ(std::vector<uint8_t>(mac, mac + 6), std::vector<uint8_t>(fused, fused + 6));
}

TEST(EthernetMac, TheTreesAddressStaysAndNoFuseIsRead)
{
	ASSERT_EQ(vboard::dt_load_source(R"(/dts-v1/;
/ { #address-cells = <1>; #size-cells = <1>; compatible = "dez,vav6u";
  ethernet@2188000 { compatible = "dez,vav6u-fec"; reg = <0x02188000 0x4000>;
                     local-mac-address = [02 11 22 33 44 55]; };
  ocotp@21bc000 { compatible = "dez,vav6u-ocotp", "syscon"; reg = <0x021bc000 0x4000>; };
};)"),
		  0);
	board_soc();
	// Recording starts before the hook runs and covers the whole fuse block, so a single read
	// there would already fail the test.
	recorder rec(OCOTP_PHYS, OCOTP_SIZE);

	imx6_enet_mac_init("dez,vav6u-fec");

	EXPECT_TRUE(rec.accesses().empty());
	const uint8_t *mac = (const uint8_t *)of_get_mac_address(of_find_compatible_node(NULL, NULL, "dez,vav6u-fec"));
	ASSERT_NE(mac, nullptr);
	// The first and last bytes stand for the whole address: a replaced or shifted one would not
	// keep 02 in front and 55 at the end.
	EXPECT_EQ(mac[0], 0x02);
	EXPECT_EQ(mac[5], 0x55);
}

// ---- speed grades ----

struct grade_case {
	const char *board;
	uint32_t type;
	unsigned grade;
	// Whether 1.2 GHz, 996 MHz and 852 MHz are still enabled after init_late. Rows of a type other
	// than 0x63 are checked for 996 MHz only, so their other two flags have no effect.
	bool keeps_1200, keeps_996, keeps_852;
};

// GoogleTest finds this overload through the namespace of its argument, so it must stay beside
// grade_case. Without it a failing parameter is shown as raw bytes.
void PrintTo(const grade_case &c, std::ostream *os) { *os << c.board << " grade " << c.grade; }

class SpeedGrade : public testing::TestWithParam<grade_case> {};

TEST_P(SpeedGrade, TrimsTheOperatingPointsTheFuseDoesNotAllow)
{
	const grade_case &c = GetParam();
	boot_board_tree(c.board, c.type, 2, c.type == 0x63 ? 4 : 2);
	// The fuse must be set before init_late, since that hook reads the grade and trims the table
	// once.
	board_soc().ocotp.set_speed_grade(c.grade);

	mach().init_late();

	struct device *dev = cpufreq_device();
	ASSERT_NE(dev, nullptr) << "the imx6-cpufreq device is registered";
	if (c.type == 0x63) {
		EXPECT_EQ(opp_available(dev, 1200000000), c.keeps_1200);
		EXPECT_EQ(opp_available(dev, 852000000), c.keeps_852);
	}
	EXPECT_EQ(opp_available(dev, 996000000), c.keeps_996);
	// The points below every grade's limit stay.
	EXPECT_TRUE(opp_available(dev, 792000000));
	EXPECT_TRUE(opp_available(dev, 396000000));
	// Nothing asked to disable a point the table lacks.
	EXPECT_FALSE(vboard::log_contains("failed to disable"));
}

// The 852 MHz column does not follow the grade upwards. On type 0x63, grade 2 loses 852 MHz
// although it keeps the faster 996 MHz, while grade 1 keeps 852 MHz and loses 996 MHz. Grade 0
// loses all three, and on type 0x61 grades 2 and 3 give the same result.
INSTANTIATE_TEST_SUITE_P(QuadAndDualLite, SpeedGrade,
			 testing::Values(grade_case{ "tessa410", 0x63, 3, true, true, true },
					 grade_case{ "tessa410", 0x63, 2, false, true, false },
					 grade_case{ "tessa410", 0x63, 1, false, false, true },
					 grade_case{ "tessa410", 0x63, 0, false, false, false },
					 grade_case{ "tessa410-dl", 0x61, 3, false, true, false },
					 grade_case{ "tessa410-dl", 0x61, 2, false, true, false },
					 grade_case{ "tessa410-dl", 0x61, 1, false, false, false },
					 grade_case{ "tessa410-dl", 0x61, 0, false, false, false }));

// ---- CPU idle by silicon revision ----

struct idle_case {
	uint32_t type, minor;
	bool idle;
};

void PrintTo(const idle_case &c, std::ostream *os) { *os << std::hex << c.type << " minor " << c.minor; }

class CpuIdleGate : public testing::TestWithParam<idle_case> {};

TEST_P(CpuIdleGate, OnlyLaterSiliconGetsTheIdleDriver)
{
	const idle_case &c = GetParam();
	// The tree and the core count follow the type, so that only the minor revision varies between
	// rows of one type.
	boot_board_tree(c.type == 0x63 ? "tessa410" : "tessa410-dl", c.type, c.minor, c.type == 0x63 ? 4 : 2);

	mach().init_late();

	// The idle set-up starts by letting the cores' SCU stand by.
	EXPECT_EQ(board_soc().scu.standby(), c.idle);
}

// The rows sit on both sides of each type's threshold: type 0x63 gets the idle driver from minor
// 2, type 0x61 already from minor 1.
INSTANTIATE_TEST_SUITE_P(Revisions, CpuIdleGate,
			 testing::Values(idle_case{ 0x63, 0, false }, idle_case{ 0x63, 1, false }, idle_case{ 0x63, 2, true },
					 idle_case{ 0x61, 0, false }, idle_case{ 0x61, 1, true }));

// ---- camera routing ----

struct route_case {
	const char *compatible;
	// Holds the masked register value, not a flag: either 0 or 1 << 19, ready to compare with GPR1
	// & (1 << 19).
	uint32_t gpr1_bit19;
	uint32_t gpr13;
};

void PrintTo(const route_case &c, std::ostream *os) { *os << c.compatible; }

class CameraRouting : public testing::TestWithParam<route_case> {};

std::string gpr_board(const char *compatible)
{
	// The root compatible is the only thing that varies, so a difference in the registers can come
	// from nothing else.
	return std::string(R"(/dts-v1/;
/ { #address-cells = <1>; #size-cells = <1>; model = "test board"; compatible = ")") +
	       compatible + R"(";
  gpr@20e0000 { compatible = "dez,vav6u-iomuxc-gpr", "syscon"; reg = <0x020e0000 0x38>; };
};)";
}

TEST_P(CameraRouting, FollowsTheBoardCompatible)
{
	const route_case &c = GetParam();
	ASSERT_EQ(vboard::dt_load_source(gpr_board(c.compatible)), 0);
	// GPR13 lies at 13 * 4 = 0x34. With the upper bits preset to one, a write that spilled out of
	// the low bits would show: the expected values are 0xFFFFFF03 untouched, or 0xFFFFFF0C with
	// only the low four bits changed.
	board_soc().iomuxc.poke(0x34, 0xFFFFFF03);

	mach().init_machine();

	EXPECT_EQ(board_soc().iomuxc.gpr(1) & (1u << 19), c.gpr1_bit19);
	EXPECT_EQ(board_soc().iomuxc.gpr(13), c.gpr13);
	// The Ethernet reference clock from ANATOP on every board.
	EXPECT_TRUE(board_soc().iomuxc.gpr(1) & (1u << 21));
}

// Boards named vav6u route through bit 19 of GPR1 and those named imx6dl through the low bits of
// GPR13, never both. The unknown board gets neither, which shows that there is no default route.
INSTANTIATE_TEST_SUITE_P(Boards, CameraRouting,
			 testing::Values(route_case{ "dez,vav6u-refsd", 1u << 19, 0xFFFFFF03 },
					 route_case{ "dez,vav6u-refauto", 1u << 19, 0xFFFFFF03 },
					 route_case{ "quilmar,vav6u-tessa410", 1u << 19, 0xFFFFFF03 },
					 route_case{ "dez,imx6dl-refsd", 0, 0xFFFFFF0C },
					 route_case{ "quilmar,imx6dl-tessa410", 0, 0xFFFFFF0C },
					 route_case{ "acme,other-board", 0, 0xFFFFFF03 }));

// ---- missing nodes ----

TEST(MissingNodes, AreLoggedAndSkipped)
{
	ASSERT_EQ(vboard::dt_load_source(R"(/dts-v1/;
/ { #address-cells = <1>; #size-cells = <1>; model = "bare"; compatible = "dez,vav6u"; };)"),
		  0);
	board_soc();
	// The hooks run in boot order on a tree with no device nodes at all, so every lookup fails in
	// turn and none of the failures may stop the next hook.
	mach().map_io();
	imx_init_revision_from_anatop();
	imx_print_silicon_rev("i.MX6Q", imx_get_soc_revision());
	mach().init_machine();
	mach().init_late();

	// Each text is searched for word for word, so a reworded message in the start-up code must be
	// changed here too.
	for (const char *msg : { "CPU identified as i.MX6Q, unknown revision", "failed to find dez,vav6u-iomux-gpr regmap",
				 "vav6u_csi_mux_init(): failed to find dez,vav6u-iomux-gpr regmap",
				 "imx_anatop_init: failed to find vav6u-anatop regmap!", "failed to find cpu0 node" })
		EXPECT_TRUE(vboard::log_contains(msg)) << msg;
	// The cpufreq device is registered anyway (its probe fails later).
	EXPECT_NE(cpufreq_device(), nullptr);

	// Restart without a watchdog: no write, the soft restart still resets the board.
	dod_restart('h', NULL);
	// The prefix comes from __func__ in dod_restart. With no mapped watchdog the 500 ms polling
	// loop is skipped as well, and this message is followed directly by the 50 ms pause and
	// soft_restart(0).
	EXPECT_TRUE(vboard::log_contains("dod_restart: Watchdog reset failed to assert reset"));
	EXPECT_EQ(vboard::state(), vboard::board_state::reset);
}

// ---- power-off ----

TEST(PowerOff, SwitchesThe2V5RegulatorOffWithoutAPowerLed)
{
	boot_board_tree("tessa410", 0x63, 2, 4);
	mach().init_machine();
	ASSERT_NE(pm_power_off, nullptr);
	uint32_t before = board_soc().anatop.peek(0x130);
	// Were bit 0 already clear, the final check would pass without any write. Comparing with the
	// whole earlier value also shows that no other bit changes.
	ASSERT_TRUE(before & 1);

	pm_power_off();

	EXPECT_EQ(board_soc().anatop.peek(0x130), before & ~1u);
}

// ---- PHY fix-ups ----

struct phy_bus {
	mdio_phy phy;
	struct mii_bus bus {};
	explicit phy_bus(uint32_t id) : phy(id)
	{
		bus.name = "test-mdio";
		strcpy(bus.id, "test");
		// The callbacks below are captureless lambdas, as plain function pointers require, and
		// find the model through priv. The object must therefore stay where it was built while the
		// bus is registered.
		bus.priv = this;
		// A set bit makes the bus scan skip that address. The callbacks ignore addr, so without
		// the mask the one model would answer as a PHY at each of the 32 addresses.
		bus.phy_mask = ~1u; // only address 0
		bus.read = [](struct mii_bus *b, int addr, int reg) { return (int)((phy_bus *)b->priv)->phy.read((unsigned)reg); };
		bus.write = [](struct mii_bus *b, int addr, int reg, u16 v) {
			((phy_bus *)b->priv)->phy.write((unsigned)reg, v);
			return 0;
		};
	}
	// The bus structure and the PHY model live inside this object, so the kernel has to let go of
	// them before they are destroyed.
	~phy_bus() { mdiobus_unregister(&bus); }
	// Attaches the PHY as a MAC driver would, running the board's fix-ups.
	void attach()
	{
		ASSERT_EQ(mdiobus_register(&bus), 0);
		ASSERT_NE(bus.phy_map[0], nullptr);
		// Registering the bus already talks to the PHY to identify it. Clearing the log here
		// leaves only what phy_init_hw causes, which the exact write lists rely on.
		phy.clear_log();
		ASSERT_EQ(phy_init_hw(bus.phy_map[0]), 0);
	}
};

// Builds the expected log from register and value pairs, each marked as a write: { 0x0b, 0x8105 }
// becomes { true, 0x0b, 0x8105 }.
std::vector<mdio_access> W(std::initializer_list<std::pair<unsigned, uint16_t>> l)
{
	std::vector<mdio_access> v;
	for (auto &[r, val] : l)
		v.push_back({ true, r, val });
	return v;
}

class PhyFixups : public testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_EQ(vboard::dt_load_board("tessa410"), 0);
		board_soc();
		// The fix-ups are registered with the PHY layer by init_machine, so it must run before a
		// test calls attach().
		mach().init_machine();
	}
};

TEST_F(PhyFixups, Ksz9021GetsItsPadSkews)
{
	phy_bus b(0x00221611);
	b.attach();
	// Comparing the whole list fixes the order as well as the values. Register 0x0b selects the
	// extended register that the next write to 0x0c fills, so swapped writes would land in the
	// wrong place.
	EXPECT_EQ(b.phy.writes(), W({ { 0x0b, 0x8105 }, { 0x0c, 0x0000 }, { 0x0b, 0x8104 }, { 0x0c, 0xf0f0 }, { 0x0b, 0x0104 } }));
}

TEST_F(PhyFixups, Ksz9031GetsItsPadSkewsThroughMmd2)
{
	phy_bus b(0x00221622);
	b.attach();
	EXPECT_EQ(b.phy.mmd(2, 4), 0x0000);
	EXPECT_EQ(b.phy.mmd(2, 8), 0x03ff);
	// One indirect MMD write takes four plain register writes: device, register number, data mode
	// and value. Twelve is therefore what three MMD writes need.
	EXPECT_EQ(b.phy.writes().size(), 12u);
}

TEST_F(PhyFixups, Ar8031ReadModifyWritesItsMmdAndDebugRegisters)
{
	phy_bus b(0x004dd074);
	// The presets hold bits on both sides of each change, so a plain overwrite would fail. Going
	// from 0x0101 to 0x0001 clears bit 8, 0xff1c to 0xff18 clears bit 2, and 0x0002 to 0x0102 sets
	// bit 8 of the debug register.
	b.phy.set_mmd(3, 0x805d, 0x0101);
	b.phy.set_mmd(7, 0x8016, 0xff1c);
	b.phy.set_debug(5, 0x0002);
	b.attach();
	EXPECT_EQ(b.phy.mmd(3, 0x805d), 0x0001);
	EXPECT_EQ(b.phy.mmd(7, 0x8016), 0xff18);
	EXPECT_EQ(b.phy.debug(5), 0x0102);
}

TEST_F(PhyFixups, OtherPhysAreLeftAlone)
{
	phy_bus b(0x00221560); // outside KSZ9021's masked identifier
	b.attach();
	// An empty list also shows that phy_init_hw adds no writes of its own for such a PHY.
	EXPECT_TRUE(b.phy.writes().empty());
}

// ---- FIQ routing ----

TEST(FiqRouting, IsNotOfferedOnThisSoc)
{
	boot_board_tree("tessa410", 0x63, 2, 4);
	mach().init_irq();
	// The numbers run from 0 to one far beyond any interrupt line, so the refusal cannot hang on
	// whether the number is valid. Turning FIQ off is refused just like turning it on.
	for (unsigned irq : { 0u, 32u, 87u, 159u, 100000u }) {
		EXPECT_EQ(dod_set_irq_fiq(irq, 1), -ENOSYS) << irq;
		EXPECT_EQ(dod_set_irq_fiq(irq, 0), -ENOSYS) << irq;
	}
}

} // namespace

#include <asm/smp.h>
#include <asm/smp_plat.h>
#include <linux/cpu.h>

namespace {

// ---- L2 cache ----

struct l2_case {
	const char *board;
	// Expected value of the prefetch register at 0xF60. The DualLite's 0x70800000 is the Quad's
	// 0x30000000 with bits 30 and 23 added.
	uint32_t prefetch;
};

void PrintTo(const l2_case &c, std::ostream *os) { *os << c.board; }

class L2Cache : public testing::TestWithParam<l2_case> {};

TEST_P(L2Cache, SetsPrefetchAndPowerSavingThenEnablesTheCache)
{
	ASSERT_EQ(vboard::dt_load_board(GetParam().board), 0);
	// No chip type is set here, because the choice of prefetch value follows the tree's root
	// compatible.
	board_soc();

	imx_init_l2cache();

	EXPECT_EQ(board_soc().pl310.peek(0xF60), GetParam().prefetch);
	EXPECT_EQ(board_soc().pl310.peek(0xF80), 3u);
	EXPECT_TRUE(board_soc().pl310.enabled());
}

// The Quad's tree names "dez,vav6u"; the DualLite's does not, and gets the double line fills.
INSTANTIATE_TEST_SUITE_P(Boards, L2Cache,
			 testing::Values(l2_case{ "tessa410", 0x30000000 }, l2_case{ "tessa410-dl", 0x70800000 }));

// ---- restart source ----

struct wdog_case {
	uint32_t type;
	// Written into the GPC node as dez,wdog-reset, from where dod_arch_reset_init_dt takes it for
	// the SoCs that have such a node.
	int source;
	bool second; // WDOG2 resets the chip
	uint32_t wcr;
};

void PrintTo(const wdog_case &c, std::ostream *os) { *os << std::hex << c.type << " WDOG" << c.source; }

class RestartSource : public testing::TestWithParam<wdog_case> {};

TEST_P(RestartSource, UsesTheWatchdogTheGpcNames)
{
	// Both watchdogs match on "dez,imx21-wdt", and the second is found by searching on from the
	// first, so the order of the nodes in this tree decides which is which. Neither has a clock,
	// so the restart also runs without one.
	const wdog_case &c = GetParam();
	ASSERT_EQ(vboard::dt_load_source(std::string(R"(/dts-v1/;
/ { #address-cells = <1>; #size-cells = <1>; compatible = "dez,vav6u";
  gpc@20dc000 { compatible = "dez,vav6u-gpc"; reg = <0x020dc000 0x4000>; dez,wdog-reset = <)") +
					  std::to_string(c.source) + R"(>; };
  wdog@20bc000 { compatible = "dez,vav6u-wdt", "dez,imx21-wdt"; reg = <0x020bc000 0x4000>; };
  wdog@20c0000 { compatible = "dez,vav6u-wdt", "dez,imx21-wdt"; reg = <0x020c0000 0x4000>; };
};)"),
		  0);
	board_soc();
	// Set by hand because map_io is not called here, and dod_arch_reset_init_dt chooses its GPC
	// lookup by this type.
	dod_set_cpu_type((int)c.type);

	dod_arch_reset_init_dt();
	dod_restart('h', NULL);

	auto &wdog = c.second ? board_soc().wdog2 : board_soc().wdog1;
	EXPECT_EQ(wdog.resets(), 1u);
	// The register is written with 16-bit accesses, so only the low half is compared.
	EXPECT_EQ(wdog.peek(0x00) & 0xFFFF, c.wcr);
	EXPECT_EQ((c.second ? board_soc().wdog1 : board_soc().wdog2).resets(), 0u);
	// The message is absent because dod_restart returns as soon as it sees the reset, before its
	// fallback.
	EXPECT_FALSE(vboard::log_contains("Watchdog reset failed"));
}

// Type 51 has no GPC lookup and fails soc_has_two_wdogs(), so its source 2 is ignored: the first
// watchdog is used with 0x04. The type 0x63 row with source 2 takes the second one with 0x14.
INSTANTIATE_TEST_SUITE_P(Socs, RestartSource,
			 testing::Values(wdog_case{ 0x63, 1, false, 0x04 }, wdog_case{ 0x63, 2, true, 0x14 },
					 wdog_case{ 0x61, 2, true, 0x14 }, wdog_case{ 51, 2, false, 0x04 }));

// ---- no SRC ----

TEST(NoSrc, NoSecondaryCoreStarts)
{
	ASSERT_EQ(vboard::dt_load_source(R"(/dts-v1/;
/ { #address-cells = <1>; #size-cells = <1>; compatible = "dez,vav6u";
  cpus { #address-cells = <1>; #size-cells = <0>;
    cpu@0 { device_type = "cpu"; reg = <0>; };
    cpu@1 { device_type = "cpu"; reg = <1>; }; };
};)"),
		  0);
	board_soc().set_chip(0x63, 2, 2);
	mach().map_io();
	imx_src_init();
	arm_dt_init_cpu_maps();
	// The operations must be installed before smp_init_cpus and smp_prepare_cpus, which call
	// through them.
	smp_set_ops(&imx_smp_ops);
	smp_init_cpus();
	smp_prepare_cpus(NR_CPUS);

	// This error comes from waiting in vain for the core to report itself online, not from a
	// refused start request, hence the log text checked next.
	EXPECT_EQ(cpu_up(1), -EIO);

	EXPECT_TRUE(vboard::log_contains("CPU1: failed to come online"));
	EXPECT_FALSE(board_soc().cpus.running(1));
	EXPECT_FALSE(cpu_online(1));
}

} // namespace

#include <linux/can/platform/flexcan.h>
#include <linux/gpio.h>
#include <linux/of_platform.h>

namespace {

// ---- the reference automotive board's CAN transceivers ----

struct test_gpio {
	struct gpio_chip chip {};
	// Minus one means never driven, so a 0 seen later proves that the line was really set low.
	int level[8] = { -1, -1, -1, -1, -1, -1, -1, -1 };
	test_gpio()
	{
		chip.label = "test-gpio";
		chip.base = 0;
		chip.ngpio = 8;
		// Ties the chip to the node that the CAN node's phandles point to. The tree must therefore
		// be loaded before a test_gpio is built. Two cells per specifier match #gpio-cells in that
		// node.
		chip.of_node = of_find_node_by_path("/gpio");
		chip.of_gpio_n_cells = 2;
		chip.direction_output = [](struct gpio_chip *c, unsigned off, int v) {
			container_of(c, test_gpio, chip)->level[off] = v;
			return 0;
		};
		chip.set = [](struct gpio_chip *c, unsigned off, int v) { container_of(c, test_gpio, chip)->level[off] = v; };
	}
};

std::string refauto_tree(const char *stby)
{
	// The extra property goes in at the end of the CAN node. An empty argument leaves a node that
	// has the enable line but no standby line.
	return std::string(R"(/dts-v1/;
/ { #address-cells = <1>; #size-cells = <1>; model = "ref"; compatible = "dez,vav6u-refauto", "dez,vav6u";
  gpio: gpio { gpio-controller; #gpio-cells = <2>; };
  soc { #address-cells = <1>; #size-cells = <1>; compatible = "simple-bus"; ranges;
    aips-bus@02000000 { #address-cells = <1>; #size-cells = <1>; compatible = "simple-bus"; ranges;
      reg = <0x02000000 0x100000>;
      can@02090000 { compatible = "dez,vav6u-flexcan"; reg = <0x02090000 0x4000>;
                     trx-en-gpio = <&gpio 5 0>; )") +
	       stby + R"( };
    };
  };
};)";
}

struct flexcan_platform_data *can0_pdata()
{
	struct platform_device *pdev = of_find_device_by_node(of_find_node_by_path("/soc/aips-bus@02000000/can@02090000"));
	// A null result means either that no device was created for the node or that it carries no
	// platform data.
	return pdev ? (struct flexcan_platform_data *)pdev->dev.platform_data : nullptr;
}

TEST(RefAutoCan, TransceiverLinesAreDrivenLowAndTheSwitchInstalled)
{
	ASSERT_EQ(vboard::dt_load_source(refauto_tree("trx-stby-gpio = <&gpio 6 0>;")), 0);
	board_soc();
	test_gpio g;
	// The chip has to be registered before the hooks run, or the GPIO numbers in the tree could
	// not be resolved.
	ASSERT_EQ(gpiochip_add(&g.chip), 0);

	mach().init_machine();
	mach().init_late();

	EXPECT_EQ(g.level[5], 0);
	EXPECT_EQ(g.level[6], 0);
	EXPECT_STREQ(gpiochip_is_requested(&g.chip, 5), "flexcan-trx-en");
	EXPECT_STREQ(gpiochip_is_requested(&g.chip, 6), "flexcan-trx-stby");
	struct flexcan_platform_data *pdata = can0_pdata();
	ASSERT_NE(pdata, nullptr);
	ASSERT_NE(pdata->transceiver_switch, nullptr);
	EXPECT_EQ(pdata->transceiver_switch(1), 1);
	EXPECT_EQ(pdata->transceiver_switch(0), 0);
}

TEST(RefAutoCan, WithoutTheStandbyLineNoSwitchIsInstalled)
{
	ASSERT_EQ(vboard::dt_load_source(refauto_tree("")), 0);
	board_soc();
	test_gpio g;
	ASSERT_EQ(gpiochip_add(&g.chip), 0);

	mach().init_machine();
	mach().init_late();

	struct flexcan_platform_data *pdata = can0_pdata();
	ASSERT_NE(pdata, nullptr);
	// The platform data is still attached, but without a switch. The enable line is not claimed
	// either, so the two lines are taken together or not at all.
	EXPECT_EQ(pdata->transceiver_switch, nullptr);
	EXPECT_EQ(gpiochip_is_requested(&g.chip, 5), nullptr);
}

} // namespace
