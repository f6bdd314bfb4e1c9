// PFUZE100 on the I2C stand-in: identification, the switchers' two ranges, the table and
// fixed regulators, ramp rates in the chip and the voltage-change times they give.
#include <gtest/gtest.h>
#include <linux/i2c.h>
#include <linux/init.h>
#include <linux/of.h>
#include <linux/of_platform.h>
#include <linux/platform_device.h>
#include <linux/regulator/consumer.h>
#include <hw/i2c.h>
#include <hw/pfuze100.h>
#include <vboard/dt.h>
#include <vboard/i2c.h>
#include <vboard/log.h>
#include <vboard/user.h>

#include <string>
#include <vector>

// Probes a PMIC from a device-tree string against a chip model on a model I2C bus, then checks the
// result through the regulator consumer API and the chip's registers. SetUp attaches the chip, and
// boot is a separate step so that a test can alter the chip before the driver reads it. The tests
// reach the regulators through the consumer device, whose supply properties point into the PMIC
// node.
extern const struct initcall_record __initcall_pfuze_driver_init;

using namespace vboard::hw;

namespace {

const char *const dts = R"(/dts-v1/;
/ { #address-cells = <1>; #size-cells = <1>;
  i2c2: i2c { #address-cells = <1>; #size-cells = <0>;
    pmic@8 { compatible = "dez,pfuze100"; reg = <0x08>;
      regulators {
        sw1a_reg: sw1ab { regulator-min-microvolt = <300000>; regulator-max-microvolt = <1875000>;
                          regulator-ramp-delay = <12500>; };
        sw1c { regulator-ramp-delay = <6250>; };
        sw2_reg: sw2 { regulator-min-microvolt = <800000>; regulator-max-microvolt = <3300000>;
                       regulator-ramp-delay = <3125>; };
        sw3a { regulator-ramp-delay = <1562>; };
        sw3b { regulator-ramp-delay = <1000>; };
        sw4 { };
        swbst_reg: swbst { regulator-min-microvolt = <5000000>; regulator-max-microvolt = <5150000>; };
        vsnvs_reg: vsnvs { };
        vref_reg: vrefddr { regulator-name = "vref-ddr"; };
        vgen1_reg: vgen1 { regulator-min-microvolt = <800000>; regulator-max-microvolt = <1550000>; };
        vgen2 { }; vgen3 { }; vgen4 { }; vgen5 { }; vgen6 { };
      };
    };
  };
  consumer { compatible = "test,consumer"; sw1-supply = <&sw1a_reg>; sw2-supply = <&sw2_reg>;
    bst-supply = <&swbst_reg>; snvs-supply = <&vsnvs_reg>; vref-supply = <&vref_reg>; ldo-supply = <&vgen1_reg>; };
};)";

struct Pfuze : testing::Test {
	i2c_bus bus;
	pfuze100_model chip;
	struct platform_device *consumer = nullptr;
	void SetUp() override { ASSERT_TRUE(bus.attach(0x08, chip)); }
	void boot()
	{
		ASSERT_EQ(vboard::dt_load_source(dts), 0) << vboard::log_text();
		ASSERT_EQ(of_platform_populate(NULL, of_default_bus_match_table, NULL, NULL), 0);
		ASSERT_EQ(__initcall_pfuze_driver_init.fn(), 0);
		// Adding the adapter creates the PMIC's client from the children of /i2c; the driver is
		// registered by then, so the probe runs here.
		ASSERT_NE(vboard::add_test_i2c_adapter(bus, of_find_node_by_path("/i2c")), nullptr);
		consumer = of_find_device_by_node(of_find_node_by_path("/consumer"));
		ASSERT_NE(consumer, nullptr);
	}
	// The id is matched against the consumer node's "<id>-supply" property: "sw1" leads through
	// sw1-supply to sw1ab.
	struct regulator *get(const char *id)
	{
		struct regulator *r = regulator_get(&consumer->dev, id);
		EXPECT_FALSE(IS_ERR(r)) << id;
		return r;
	}
};

} // namespace

TEST_F(Pfuze, SwitcherRangesTablesAndFixedReference)
{
	boot();
	EXPECT_TRUE(vboard::log_contains("Full lay: 2, Metal lay: 1"));
	struct regulator *sw1 = get("sw1"), *sw2 = get("sw2");
	// 300 mV to 1875 mV in 25 mV steps: 1575 / 25 = 63 steps, so 64 voltages.
	EXPECT_EQ(regulator_count_voltages(sw1), 64);
	// Nothing has set SW1 yet, so this is the chip's starting selector, 43: 1375 mV.
	EXPECT_EQ(regulator_get_voltage(sw1), 300000 + 43 * 25000);

	// SW2 was left in the high range: 51 steps of 50 mV from 800 mV.
	EXPECT_EQ(regulator_count_voltages(sw2), 51);
	EXPECT_EQ(regulator_list_voltage(sw2, 50), 3300000);
	EXPECT_EQ(regulator_get_voltage(sw2), 3300000);
	EXPECT_EQ(regulator_set_voltage(sw2, 1800000, 1800000), 0);
	// The selector is (1800 - 800) / 50 = 20. Bit 6 chooses the high range; losing it would make
	// the same selector mean another voltage.
	EXPECT_EQ(chip.peek(pfuze100_model::SW2VOL), 0x40 | 20) << "the range bit stays";

	struct regulator *bst = get("bst"), *snvs = get("snvs"), *vref = get("vref"), *ldo = get("ldo");
	EXPECT_EQ(regulator_set_voltage(bst, 5060000, 5150000), 0);
	// Entries 0 and 1 lie below the requested 5060000 uV.
	EXPECT_EQ(chip.peek(pfuze100_model::SWBSTCON1) & 3, 2) << "the lowest table entry in range";
	EXPECT_EQ(regulator_get_voltage(snvs), 3000000);
	EXPECT_EQ(regulator_get_voltage(vref), 750000);
	EXPECT_EQ(regulator_get_voltage(ldo), 800000);
	EXPECT_EQ(regulator_enable(ldo), 0);
	// 800 mV is the bottom of the range, selector 0, so the enable bit alone is set.
	EXPECT_EQ(chip.peek(pfuze100_model::VGEN1VOL), 0x10);

	std::vector<std::string> rails;
	ASSERT_EQ(vboard::list_dir("/sys/class/regulator", rails), 0);
	// Guards against the loop passing without having met the rail. The directories don't carry the
	// rail's name, so each name attribute is read, with its trailing newline.
	bool found = false;
	for (auto &r : rails) {
		std::string name, uv;
		vboard::read_file("/sys/class/regulator/" + r + "/name", name);
		if (name == "vref-ddr\n") {
			found = true;
			EXPECT_EQ(vboard::read_file("/sys/class/regulator/" + r + "/microvolts", uv), 0);
			EXPECT_EQ(uv, "750000\n");
		}
	}
	EXPECT_TRUE(found);
}

// SW1AB in the low range, SW2 in the high one.
TEST_F(Pfuze, RampRatesReachTheChipAndTimeTheChanges)
{
	boot();
	// The configuration register sits 4 above each switcher's voltage register, with the ramp rate
	// in its top two bits. Each step of the field halves the rate. Field 5 is binary 101, and its
	// low two bits leave 1.
	struct { uint8_t conf; unsigned field; } rates[] = {
		{ pfuze100_model::SW1ABVOL + 4, 0 }, // 12500 uV/us
		{ pfuze100_model::SW1CVOL + 4, 1 },  // 6250
		{ pfuze100_model::SW2VOL + 4, 2 },   // 3125
		{ pfuze100_model::SW3AVOL + 4, 3 },  // 1562
		{ pfuze100_model::SW3BVOL + 4, 1 },  // 1000: field 5, of which two bits fit
	};
	for (auto &r : rates)
		EXPECT_EQ(chip.peek(r.conf) >> 6, r.field) << "register 0x" << std::hex << (int)r.conf;

	// 100000 uV at 12500 uV/us takes 8 us; below, 500000 uV at 3125 uV/us takes 160 us.
	EXPECT_EQ(regulator_set_voltage_time(get("sw1"), 1000000, 1100000), 8);
	EXPECT_EQ(regulator_set_voltage_time(get("sw2"), 2000000, 2500000), 160);
}

TEST_F(Pfuze, IllegalIdIsRefused)
{
	// The ID has to change before boot, since the probe reads it there. boot's own checks still
	// pass, because a refused device does not fail the driver's registration.
	chip.set_device_id(0x11);
	boot();
	EXPECT_TRUE(vboard::log_contains("Illegal ID: 11"));
	EXPECT_TRUE(vboard::log_contains("unrecognized pfuze chip ID!"));
	// The supply property exists but no regulator was registered behind it, so the lookup asks the
	// caller to try again later.
	EXPECT_EQ(PTR_ERR(regulator_get(&consumer->dev, "sw1")), -EPROBE_DEFER);
}
