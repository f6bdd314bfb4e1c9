/*
 * Runs the anatop regulator driver on a modelled register block and checks its voltages,
 * switching, ramp times and events through the regulator consumer calls. The fixture attaches the
 * model first, then loads the tree, creates its devices and runs the driver's initcall, so the
 * rails exist before a test asks for one. Tests get rails by supply name from one consumer device
 * and compare the result with the raw register fields. Three of the four rails share one register,
 * which is why many checks also look at the neighbours.
 */
#include <gtest/gtest.h>
#include <linux/init.h>
#include <linux/notifier.h>
#include <linux/of.h>
#include <linux/of_platform.h>
#include <linux/platform_device.h>
#include <linux/regulator/consumer.h>
#include <hw/bus.h>
#include <hw/recorder.h>
#include <hw/regs.h>
#include <vboard/dt.h>
#include <vboard/log.h>

#include <string>
#include <vector>

// The driver's initcall record, called by hand in SetUp because no kernel boot runs it here.
extern const struct initcall_record __initcall_anatop_regulator_init;

using namespace vboard::hw;

namespace {

constexpr uint32_t ANA = 0x02400000;
constexpr uint32_t REG_CORE = 0x140, MISC2 = 0x170;

// The first number after each name is the register's start value. REG_3P0 starts at 0xF00, which
// puts selector 15 in its field at bit 8.
constexpr reg ana_regs[] = {
	{0x120, "REG_3P0", 0x00000F00, 0xFFFFFFFF, 0, 0, true},
	{REG_CORE, "REG_CORE", 0, 0xFFFFFFFF, 0, 0, true},
	{MISC2, "MISC2", 0, 0xFFFFFFFF, 0, 0, true},
};

struct ana_block : reg_block {
	ana_block() : reg_block("test-anatop", ana_regs) {}
};

// The core rails start at bit value 1 for 725 mV in 25 mV steps, so 0 is left to mean off. Only
// the arm and pu rails have a delay field. The late node has no driver behind it and serves the
// deferral test.
const char *const dts = R"(/dts-v1/;
/ { #address-cells = <1>; #size-cells = <1>;
  anatop@2400000 { compatible = "dez,vav6u-anatop", "syscon", "simple-bus"; reg = <0x02400000 0x1000>;
    reg_arm: arm { compatible = "dez,anatop-regulator"; regulator-name = "cpu";
      regulator-min-microvolt = <725000>; regulator-max-microvolt = <1450000>;
      anatop-reg-offset = <0x140>; anatop-vol-bit-shift = <0>; anatop-vol-bit-width = <5>;
      anatop-delay-reg-offset = <0x170>; anatop-delay-bit-shift = <24>; anatop-delay-bit-width = <2>;
      anatop-min-bit-val = <1>; anatop-min-voltage = <725000>; anatop-max-voltage = <1450000>; };
    reg_pu: pu { compatible = "dez,anatop-regulator"; regulator-name = "vddpu";
      regulator-min-microvolt = <725000>; regulator-max-microvolt = <1450000>;
      anatop-reg-offset = <0x140>; anatop-vol-bit-shift = <9>; anatop-vol-bit-width = <5>;
      anatop-delay-reg-offset = <0x170>; anatop-delay-bit-shift = <26>; anatop-delay-bit-width = <2>;
      anatop-min-bit-val = <1>; anatop-min-voltage = <725000>; anatop-max-voltage = <1450000>; };
    reg_soc: soc { compatible = "dez,anatop-regulator"; regulator-name = "vddsoc";
      regulator-min-microvolt = <725000>; regulator-max-microvolt = <1450000>; regulator-always-on;
      anatop-reg-offset = <0x140>; anatop-vol-bit-shift = <18>; anatop-vol-bit-width = <5>;
      anatop-min-bit-val = <1>; anatop-min-voltage = <725000>; anatop-max-voltage = <1450000>; };
    reg_3p0: r3p0 { compatible = "dez,anatop-regulator"; regulator-name = "vdd3p0";
      regulator-min-microvolt = <2625000>; regulator-max-microvolt = <3400000>;
      anatop-reg-offset = <0x120>; anatop-vol-bit-shift = <8>; anatop-vol-bit-width = <5>;
      anatop-min-bit-val = <0>; anatop-min-voltage = <2625000>; anatop-max-voltage = <3400000>; };
  };
  consumer { compatible = "test,consumer"; arm-supply = <&reg_arm>; pu-supply = <&reg_pu>;
             soc-supply = <&reg_soc>; v3-supply = <&reg_3p0>; late-supply = <&{/late}>; };
  late { };
};)";

struct Anatop : testing::Test {
	ana_block m;
	struct platform_device *consumer = nullptr;
	void SetUp() override
	{
		ASSERT_TRUE(attach(ANA, 0x1000, m));
		// ARM off, PU at 0x10, SOC at 0x12: the fields that tell each rail apart.
		m.poke(REG_CORE, (0x10 << 9) | (0x12 << 18));
		ASSERT_EQ(vboard::dt_load_source(dts), 0);
		ASSERT_EQ(of_platform_populate(NULL, of_default_bus_match_table, NULL, NULL), 0);
		// Runs after the devices were created, so the rails are probed within this call.
		ASSERT_EQ(__initcall_anatop_regulator_init.fn(), 0);
		consumer = of_find_device_by_node(of_find_node_by_path("/consumer"));
		ASSERT_NE(consumer, nullptr);
	}
	struct regulator *get(const char *id)
	{
		struct regulator *r = regulator_get(&consumer->dev, id);
		EXPECT_FALSE(IS_ERR(r)) << id;
		return r;
	}
	// Returns one rail's five-bit selector from REG_CORE: shift 0 is arm, 9 is pu and 18 is soc.
	uint32_t field(unsigned shift) { return (m.peek(REG_CORE) >> shift) & 0x1f; }
};

} // namespace

TEST_F(Anatop, SelectorTableFollowsMinimumBitValue)
{
	struct regulator *arm = get("arm");
	// Selectors run from 0 to 30. Selector 1 gives 725 mV and selector 30 gives 725 + 29 * 25 =
	// 1450 mV.
	EXPECT_EQ(regulator_count_voltages(arm), 31);
	EXPECT_EQ(regulator_list_voltage(arm, 1), 725000);
	EXPECT_EQ(regulator_list_voltage(arm, 30), 1450000);
	struct regulator *v3 = get("v3");
	EXPECT_EQ(regulator_get_voltage(v3), 2625000 + 15 * 25000);
}

// The rail's own selector comes back; its neighbours in REG_CORE keep theirs.
TEST_F(Anatop, EnableRestoresTheRailsOwnSelector)
{
	struct regulator *arm = get("arm"), *pu = get("pu");
	EXPECT_EQ(regulator_is_enabled(arm), 0);
	// (1100 - 725) / 25 = 15 steps above the minimum, plus the minimum bit value 1, gives 16. The
	// register still reads 0 afterwards, because writing the selector would switch the rail on.
	EXPECT_EQ(regulator_set_voltage(arm, 1100000, 1100000), 0); // selector 16, kept while off
	EXPECT_EQ(field(0), 0u);
	EXPECT_EQ(regulator_enable(arm), 0);
	EXPECT_EQ(field(0), 16u);
	EXPECT_EQ(field(9), 0x10u);
	EXPECT_EQ(field(18), 0x12u);
	EXPECT_EQ(regulator_get_voltage(arm), 1100000);

	// An already-on rail is left as it is.
	EXPECT_EQ(regulator_enable(pu), 0);
	EXPECT_EQ(field(9), 0x10u);
	EXPECT_EQ(regulator_disable(pu), 0);
	// Off is selector 0 in the field, so the driver must remember 0x10 itself to bring it back on
	// the next enable.
	EXPECT_EQ(field(9), 0u);
	EXPECT_EQ(regulator_enable(pu), 0);
	EXPECT_EQ(field(9), 0x10u);
	EXPECT_EQ(field(0), 16u);
}

TEST_F(Anatop, RampTimeFromTheDelayField)
{
	struct regulator *arm = get("arm"), *v3 = get("v3");
	// Delay field 0: 64 cycles of 24 MHz per step.
	EXPECT_EQ(regulator_set_voltage_time(arm, 725000, 975000), 10 * 64 / 24 + 1);
	// Only a rise needs settling time.
	EXPECT_EQ(regulator_set_voltage_time(arm, 975000, 725000), 0);
	m.poke(MISC2, 2u << 24); // delay field 2: four times as long
	// 250 mV are 10 steps of 256 cycles at 24 MHz: 2560 / 24 = 106 in whole microseconds, plus 1
	// to round up.
	EXPECT_EQ(regulator_set_voltage_time(arm, 725000, 975000), 10 * 256 / 24 + 1);
	EXPECT_EQ(regulator_set_voltage_time(v3, 2625000, 3000000), 0); // no delay field
}

TEST_F(Anatop, AlwaysOnRailIsNotSwitchedOff)
{
	struct regulator *soc = get("soc");
	EXPECT_EQ(regulator_enable(soc), 0);
	// The call succeeds, since the consumer's own use ends, but the always-on constraint keeps the
	// field unchanged.
	EXPECT_EQ(regulator_disable(soc), 0);
	EXPECT_EQ(field(18), 0x12u);
}

TEST_F(Anatop, MissingSupplyDefersAndAbsentOneIsTheDummy)
{
	// Here the supply property exists but its node has no registered regulator yet, so the caller
	// is told to retry. The name "nothing" has no property at all and gets the dummy.
	EXPECT_EQ(PTR_ERR(regulator_get(&consumer->dev, "late")), -EPROBE_DEFER);
	struct regulator *none = regulator_get(&consumer->dev, "nothing");
	ASSERT_FALSE(IS_ERR(none));
	EXPECT_TRUE(vboard::log_contains("supply nothing not found, using dummy regulator"));
	EXPECT_EQ(regulator_enable(none), 0);
}

namespace {

struct event_log {
	struct notifier_block nb;
	std::vector<std::string> seen;
	// Lets the callback read the register at the moment of the event, which is how the order
	// against the write becomes visible.
	ana_block *m;
};

int record_event(struct notifier_block *nb, unsigned long event, void *data)
{
	// The notifier block is a member of event_log, so the log is reached from the pointer the
	// kernel passes back.
	auto *l = container_of(nb, event_log, nb);
	char buf[64];
	snprintf(buf, sizeof(buf), "event 0x%lx pu=%u", event, (l->m->peek(REG_CORE) >> 9) & 0x1f);
	l->seen.push_back(buf);
	return NOTIFY_OK;
}

} // namespace

// PRE_DISABLE comes while the rail is still on, DISABLE and ENABLE after the write.
TEST_F(Anatop, NotifierEventsBracketTheRegisterWrites)
{
	struct regulator *pu = get("pu");
	event_log log{ { record_event }, {}, &m };
	ASSERT_EQ(regulator_register_notifier(pu, &log.nb), 0);
	ASSERT_EQ(regulator_enable(pu), 0); // already on: no event
	ASSERT_EQ(regulator_disable(pu), 0);
	ASSERT_EQ(regulator_enable(pu), 0);
	// Three entries for four steps: the first enable finds the rail on and reports nothing. The
	// value 16 is the 0x10 that SetUp put in the field.
	EXPECT_EQ(log.seen, (std::vector<std::string>{ "event 0x100 pu=16", "event 0x80 pu=0", "event 0x200 pu=16" }));
}
