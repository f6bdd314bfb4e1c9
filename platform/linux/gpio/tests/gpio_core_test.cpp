// The GPIO core over basic memory-mapped chips: number ranges, requests, direction and
// value through the chip's registers, numbers from device-tree properties, the listing.
#include <gtest/gtest.h>

#include <linux/basic_mmio_gpio.h>
#include <linux/gpio.h>
#include <linux/io.h>
#include <linux/of.h>
#include <linux/of_gpio.h>
#include <hw/bus.h>
#include <hw/regs.h>
#include <vboard/dt.h>
#include <vboard/gpio.h>
#include <vboard/log.h>

using namespace vboard::hw;

namespace {

// Runs the GPIO core against a 32-line chip whose two registers sit in a modelled register block,
// so that calls on GPIO numbers can be checked as register bits and a poke can stand in for an
// outside signal. The fixture attaches and maps the model and fills in the chip, but each test
// adds the chip itself, because the device-tree test first needs a lookup while it is absent. Line
// n of the chip is GPIO 64 + n throughout.
constexpr uint32_t BANK = 0x03000000;
constexpr uint32_t DAT = 0x0, DIR = 0x4;

constexpr reg bank_regs[] = { { DAT, "DAT" }, { DIR, "DIR" } };
struct bank_model : reg_block {
	bank_model() : reg_block("test-gpio", bank_regs) {}
};

const char *const dts = R"(/dts-v1/;
/ { #address-cells = <1>; #size-cells = <1>;
  g0: gpio@3000000 { reg = <0x03000000 0x8>; gpio-controller; #gpio-cells = <2>; };
  g1: other { gpio-controller; #gpio-cells = <2>; };
  user { reset-gpios = <&g0 5 1>, <&g0 40 0>, <&g1 0 0>; };
};)";

struct GpioCore : testing::Test {
	bank_model m;
	struct bgpio_chip bgc = {};
	void SetUp() override
	{
		ASSERT_TRUE(attach(BANK, 0x8, m));
		m.poke(DAT, 0x4); // line 2 drives high at start
		void __iomem *base = ioremap(BANK, 8);
		// Four bytes per register give 32 lines. Without set or clear registers, outputs are
		// written to DAT itself, and DIR is passed as the register where a 1 bit means output.
		ASSERT_EQ(bgpio_init(&bgc, nullptr, 4, base + DAT, nullptr, nullptr, base + DIR, nullptr, 0), 0);
		bgc.gc.base = 64;
		bgc.gc.label = "bank2";
	}
};

} // namespace

TEST_F(GpioCore, NumberRangesDoNotOverlap)
{
	ASSERT_EQ(gpiochip_add(&bgc.gc), 0);
	struct gpio_chip other = {};
	// 80-87 falls inside the 64-95 already taken by the first chip.
	other.base = 80;
	other.ngpio = 8;
	EXPECT_EQ(gpiochip_add(&other), -EBUSY);
	other.base = 508;
	EXPECT_EQ(gpiochip_add(&other), -EINVAL) << "past the last GPIO number";
	// A base of -1 asks the core to choose one, and the core writes its choice back into the
	// struct.
	other.base = -1;
	EXPECT_EQ(gpiochip_add(&other), 0);
	EXPECT_EQ(other.base, ARCH_NR_GPIOS - 8) << "dynamic bases come from the top";
	EXPECT_EQ(gpio_request(63, "x"), -EPROBE_DEFER) << "no chip serves 63 (yet)";
	EXPECT_EQ(gpio_request(ARCH_NR_GPIOS, "x"), -EINVAL);
}

TEST_F(GpioCore, RequestDirectionAndValueReachTheRegisters)
{
	ASSERT_EQ(gpiochip_add(&bgc.gc), 0);
	EXPECT_EQ(gpio_request_one(64 + 3, GPIOF_OUT_INIT_HIGH, "led"), 0);
	EXPECT_EQ(m.peek(DIR), 0x8u);
	EXPECT_EQ(m.peek(DAT), 0xCu) << "the shadow started from what the chip drove";
	EXPECT_EQ(gpio_request(64 + 3, "again"), -EBUSY);
	gpio_set_value(64 + 3, 0);
	EXPECT_EQ(m.peek(DAT), 0x4u);

	EXPECT_EQ(gpio_request_one(64 + 7, GPIOF_IN, "button"), 0);
	// Changes the level from the chip's side; the OR keeps the bits that are already driven.
	m.poke(DAT, m.peek(DAT) | 0x80);
	EXPECT_EQ(gpio_get_value(64 + 7), 1);
	EXPECT_EQ(gpio_to_irq(64 + 7), -ENXIO) << "the chip has no interrupts";

	EXPECT_EQ(gpiochip_remove(&bgc.gc), -EBUSY) << "lines are still requested";
	EXPECT_EQ(vboard::gpio_debug_listing(), "GPIOs 64-95, bank2:\n"
						" gpio-67  (led                 ) out lo\n"
						" gpio-71  (button              ) in  hi\n");
	gpio_free(64 + 3);
	gpio_free(64 + 7);
	EXPECT_EQ(gpiochip_remove(&bgc.gc), 0);
	EXPECT_EQ(vboard::gpio_debug_listing(), "");
}

TEST_F(GpioCore, NumbersFromTheDeviceTree)
{
	ASSERT_EQ(vboard::dt_load_source(dts), 0) << vboard::log_text();
	struct device_node *user = of_find_node_by_path("/user");
	EXPECT_EQ(of_get_named_gpio(user, "reset-gpios", 0), -EPROBE_DEFER) << "chip not there yet";
	bgc.gc.of_node = of_find_node_by_path("/gpio@3000000");
	ASSERT_EQ(gpiochip_add(&bgc.gc), 0);

	enum of_gpio_flags flags;
	EXPECT_EQ(of_get_named_gpio_flags(user, "reset-gpios", 0, &flags), 64 + 5);
	EXPECT_EQ(flags, OF_GPIO_ACTIVE_LOW);
	EXPECT_EQ(of_get_named_gpio(user, "reset-gpios", 1), -EINVAL) << "line 40 of a 32-line chip";
	// The g1 node has no chip behind it, so its entry defers just as g0's did earlier. Index 3 is
	// past the end of the list, which is a different error.
	EXPECT_EQ(of_get_named_gpio(user, "reset-gpios", 2), -EPROBE_DEFER);
	EXPECT_EQ(of_get_named_gpio(user, "reset-gpios", 3), -ENOENT);
	// The count covers entries that do not resolve to a number as well.
	EXPECT_EQ(of_gpio_named_count(user, "reset-gpios"), 3);
}
