// GPIO banks on the i.MX35 layout: numbers from the "gpio" aliases, the lines through the
// bank's registers, and edge and level interrupts per trigger type through the chained
// handler behind the GIC.
#include <gtest/gtest.h>
#include <linux/gpio.h>
#include <linux/init.h>
#include <linux/interrupt.h>
#include <linux/irq.h>
#include <linux/irqchip.h>
#include <linux/of.h>
#include <linux/of_gpio.h>
#include <linux/of_platform.h>
#include <hw/gic.h>
#include <hw/gpio.h>
#include <vboard/dt.h>
#include <vboard/gpio.h>
#include <vboard/irq.h>
#include <vboard/log.h>
#include <vboard/sched.h>
#include <vboard/user.h>

#include <string>
#include <vector>

// Boots a two-bank board from a device-tree string for each test, drives inputs through the bank
// model and checks what the GPIO and interrupt APIs make of them. SetUp loads the tree, brings up
// the interrupt controller, creates the platform devices and then runs the GPIO initcall, in that
// order. Interrupt tests request their lines through line_irq, whose handler on_line appends each
// IRQ number to the global `served`. The tests let simulated time pass and then compare `served`,
// the model's registers and the GIC line state.
extern const struct initcall_record __initcall_gpio_dod_init;

using namespace vboard::hw;

namespace {

constexpr uint64_t MS = 1000000;
constexpr unsigned BANK2 = 32; // the second bank's first GPIO number (alias gpio1)

const char *const dts = R"(/dts-v1/;
/ { #address-cells = <1>; #size-cells = <1>; interrupt-parent = <&intc>;
  aliases { gpio0 = &gpio1; gpio1 = &gpio2; };
  intc: interrupt-controller@00a01000 { compatible = "arm,cortex-a9-gic"; #interrupt-cells = <3>;
    interrupt-controller; reg = <0x00a01000 0x1000>, <0x00a00100 0x100>; };
  gpio1: gpio@0209c000 { compatible = "dez,vav6u-gpio", "dez,imx35-gpio"; reg = <0x0209c000 0x4000>;
    interrupts = <0 66 4>, <0 67 4>; gpio-controller; #gpio-cells = <2>; interrupt-controller; #interrupt-cells = <2>; };
  gpio2: gpio@020a0000 { compatible = "dez,vav6u-gpio", "dez,imx35-gpio"; reg = <0x020a0000 0x4000>;
    interrupts = <0 68 4>, <0 69 4>; gpio-controller; #gpio-cells = <2>; interrupt-controller; #interrupt-cells = <2>; };
  user { led-gpios = <&gpio2 3 0>; };
};)";

// IRQ numbers in the order on_line saw them. SetUp empties the list for each test.
std::vector<int> served;
// A level source that lets go after this many services (0: never).
gpio_model *level_source;
unsigned level_line, level_services;
irqreturn_t on_line(int irq, void *)
{
	served.push_back(irq);
	// The equality holds on one service only: with level_services at 3, the source lets go during
	// the third call, before the handler returns.
	if (level_source && served.size() == level_services)
		level_source->set_input(level_line, false);
	return IRQ_HANDLED;
}

struct GpioBanks : testing::Test {
	gpio_model *bank;
	void SetUp() override
	{
		vboard::set_task_name("main");
		// Index 1 is gpio@020a0000, which alias gpio1 gives the numbers 32 to 63.
		bank = &board_gpio()[1];
		ASSERT_EQ(vboard::dt_load_source(dts), 0) << vboard::log_text();
		irqchip_init();
		ASSERT_EQ(of_platform_populate(NULL, of_default_bus_match_table, NULL, NULL), 0);
		ASSERT_EQ(__initcall_gpio_dod_init.fn(), 0);
		served.clear();
	}
	// Requests line n of the second bank with the given trigger.
	unsigned line_irq(unsigned n, unsigned long type)
	{
		EXPECT_EQ(gpio_request_one(BANK2 + n, GPIOF_IN, "irq line"), 0);
		int irq = gpio_to_irq(BANK2 + n);
		// A negative error from gpio_to_irq fails this check too.
		EXPECT_GT(irq, 160);
		EXPECT_EQ(request_irq(irq, on_line, type, "line", NULL), 0);
		return irq;
	}
	void settle() { vboard::advance(1 * MS); }
};

} // namespace

TEST_F(GpioBanks, NumbersFollowTheAliasesAndLinesReachTheBank)
{
	EXPECT_EQ(of_get_named_gpio(of_find_node_by_path("/user"), "led-gpios", 0), (int)BANK2 + 3);
	ASSERT_EQ(gpio_request_one(BANK2 + 3, GPIOF_OUT_INIT_HIGH, "led"), 0);
	EXPECT_EQ(bank->peek(gpio_model::GDIR), 1u << 3);
	EXPECT_TRUE(bank->pad(3));
	EXPECT_EQ(gpio_get_value(BANK2 + 3), 1) << "an output reads back through PSR";

	ASSERT_EQ(gpio_request_one(BANK2 + 9, GPIOF_IN, "button"), 0);
	bank->set_input(9, true);
	EXPECT_EQ(gpio_get_value(BANK2 + 9), 1);
	EXPECT_NE(gpio_to_irq(0), gpio_to_irq(BANK2)) << "each bank has its own domain";

	std::string listing;
	ASSERT_EQ(vboard::read_file("/sys/kernel/debug/gpio", listing), 0);
	EXPECT_NE(listing.find("GPIOs 0-31, platform/209c000.gpio, 209c000.gpio:"), std::string::npos) << listing;
	EXPECT_NE(listing.find("GPIOs 32-63, platform/20a0000.gpio"), std::string::npos) << listing;
	EXPECT_NE(listing.find(" gpio-35  (led                 ) out hi"), std::string::npos) << listing;
	EXPECT_NE(listing.find(" gpio-41  (button              ) in  hi"), std::string::npos) << listing;
}

struct trigger_case {
	// Becomes the test name's suffix, so it must be alphanumeric and unique.
	const char *name;
	unsigned long type;
	bool start_high;
	std::vector<bool> levels; // driven one after another
	unsigned interrupts;      // expected
};

struct GpioTriggers : GpioBanks, testing::WithParamInterface<trigger_case> {};

TEST_P(GpioTriggers, InterruptsPerTriggerType)
{
	const trigger_case &c = GetParam();
	// The starting level is driven before the IRQ is requested, so that it doesn't count as an
	// edge.
	bank->set_input(20, c.start_high);
	unsigned irq = line_irq(20, c.type);
	settle();
	for (bool level : c.levels) {
		bank->set_input(20, level);
		// Time passes after each level, so that one edge is served before the next is driven.
		settle();
	}
	EXPECT_EQ(served.size(), c.interrupts);
	for (int s : served)
		EXPECT_EQ(s, (int)irq);
	EXPECT_FALSE(vboard::board_gic().line_high(32 + 69)) << "the bank line drops once served";
}

// The counts follow from start_high and the levels: Rising goes 0, 1, 0, 1 and has two rises;
// Falling goes 1, 0, 1, 0, 1 and has two falls; BothEdges goes 0, 1, 0, 1 and has three changes.
INSTANTIATE_TEST_SUITE_P(
	GpioBanks, GpioTriggers,
	testing::Values(trigger_case{ "Rising", IRQ_TYPE_EDGE_RISING, false, { true, false, true }, 2 },
			trigger_case{ "Falling", IRQ_TYPE_EDGE_FALLING, true, { false, true, false, true }, 2 },
			trigger_case{ "BothEdges", IRQ_TYPE_EDGE_BOTH, false, { true, false, true }, 3 },
			// A level line keeps interrupting while it holds; released, it is quiet.
			trigger_case{ "HighLevelQuietWhileLow", IRQ_TYPE_LEVEL_HIGH, false, { false }, 0 }),
	[](const auto &info) { return std::string(info.param.name); });

TEST_F(GpioBanks, BothEdgesUseEdgeSelectAndLeaveIcr)
{
	bank->set_input(4, false);
	unsigned irq = line_irq(4, IRQ_TYPE_EDGE_BOTH);
	EXPECT_EQ(bank->peek(gpio_model::EDGE_SEL), 1u << 4);
	EXPECT_EQ(bank->peek(gpio_model::ICR1), 0u);
	EXPECT_EQ(irq_set_irq_type(irq, IRQ_TYPE_EDGE_FALLING), 0);
	// Changing to a single edge has to clear the select bit, as it takes precedence over the
	// line's ICR field.
	EXPECT_EQ(bank->peek(gpio_model::EDGE_SEL), 0u);
	EXPECT_EQ(bank->peek(gpio_model::ICR1), 3u << 8);
	EXPECT_EQ(irq_set_irq_type(irq, IRQ_TYPE_NONE), -EINVAL);
}

// A high-level line interrupts once per service while it stays high; lines are served from
// the highest down.
TEST_F(GpioBanks, LevelLinesAndPendingOrder)
{
	unsigned low = line_irq(2, IRQ_TYPE_EDGE_RISING);
	unsigned high = line_irq(7, IRQ_TYPE_EDGE_RISING);
	// Both lines rise in one call, so the order in `served` comes from the handler and not from
	// the order of the edges.
	bank->set_inputs((1u << 2) | (1u << 7), ~0u);
	ASSERT_TRUE(vboard::run_until([] { return served.size() == 2; }, 100 * MS));
	EXPECT_EQ(served, (std::vector<int>{ (int)high, (int)low }));

	// level_services is compared with the size of `served`, so the two edge services must go
	// first.
	served.clear();
	unsigned lvl = line_irq(12, IRQ_TYPE_LEVEL_HIGH);
	// The release is set up before the line goes high; otherwise nothing would end the level and
	// its interrupts.
	level_source = bank;
	level_line = 12;
	level_services = 3;
	bank->set_input(12, true);
	ASSERT_TRUE(vboard::run_until([] { return served.size() >= 3; }, 100 * MS)) << "it keeps interrupting";
	settle();
	size_t n = served.size();
	settle();
	EXPECT_EQ(served.size(), n) << "and stops once the source lets go";
	EXPECT_EQ(served.back(), (int)lvl);
	EXPECT_FALSE(vboard::board_gic().line_high(32 + 66));
}
