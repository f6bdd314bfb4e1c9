// The clock framework on a toy clock controller: one gate register, one divider register,
// one selector register.
#include <gtest/gtest.h>

#include <linux/clk.h>
#include <linux/clk-provider.h>
#include <linux/clkdev.h>
#include <linux/err.h>
#include <linux/io.h>
#include <linux/of.h>

#include <hw/bus.h>
#include <hw/recorder.h>
#include <hw/regs.h>
#include <vboard/clk.h>
#include <vboard/dt.h>
#include <vboard/log.h>
#include <vboard/user.h>

#include <linux/init.h>

#include <string>

using namespace vboard::hw;

namespace {

constexpr uint32_t BASE = 0x02500000;
constexpr uint32_t GATE = 0x00, DIV = 0x04, MUX = 0x08;

constexpr reg toy_regs[] = {
	{ GATE, "GATE", 0 },
	{ DIV, "DIV", 0 },
	{ MUX, "MUX", 0 },
};

struct toy_ccm : reg_block {
	toy_ccm() : reg_block("toy-ccm", toy_regs) {}
};

DEFINE_SPINLOCK(toy_lock);

struct Clk : testing::Test {
	toy_ccm regs;
	void __iomem *base = nullptr;
	void SetUp() override
	{
		ASSERT_TRUE(attach(BASE, 0x1000, regs));
		base = ioremap(BASE, 0x1000);
		ASSERT_NE(base, nullptr);
	}
	struct clk *fixed(const char *name, unsigned long rate)
	{
		struct clk *c = clk_register_fixed_rate(NULL, name, NULL, CLK_IS_ROOT, rate);
		EXPECT_FALSE(IS_ERR(c)) << name;
		return c;
	}
	const char *parent_of(struct clk *c) { return __clk_get_name(clk_get_parent(c)); }
};

} // namespace

TEST_F(Clk, OrphanIsAdoptedWhenItsParentRegisters)
{
	struct clk *div = clk_register_divider(NULL, "div", "osc", CLK_SET_RATE_PARENT, base + DIV, 0, 4, 0, &toy_lock);
	ASSERT_FALSE(IS_ERR(div));
	EXPECT_EQ(clk_get_rate(div), 0u);
	EXPECT_EQ(clk_get_parent(div), nullptr);
	EXPECT_NE(vboard::clk_summary().find("(orphan)"), std::string::npos);

	regs.poke(DIV, 3); // divide by 4
	struct clk *osc = fixed("osc", 24000000);
	EXPECT_EQ(clk_get_parent(div), osc);
	EXPECT_EQ(clk_get_rate(div), 6000000u);
	EXPECT_EQ(vboard::clk_summary().find("(orphan)"), std::string::npos);
}

TEST_F(Clk, RegistrationRefusesDuplicatesAndIncompleteDescriptions)
{
	fixed("osc", 24000000);
	EXPECT_EQ(PTR_ERR(clk_register_fixed_rate(NULL, "osc", NULL, CLK_IS_ROOT, 1)), -EEXIST);
	struct clk_hw hw = {};
	struct clk_init_data init = { .name = "noops", .ops = NULL, .parent_names = NULL, .num_parents = 0, .flags = 0 };
	hw.init = &init;
	EXPECT_EQ(PTR_ERR(clk_register(NULL, &hw)), -EINVAL);
	EXPECT_EQ(PTR_ERR(clk_register_fixed_factor(NULL, "ff", "osc", 0, 1, 0)), -EINVAL);
}

TEST_F(Clk, EnableRunsTheParentsFirstAndCountsUses)
{
	fixed("osc", 24000000);
	struct clk *g0 = clk_register_gate(NULL, "g0", "osc", 0, base + GATE, 0, 0, &toy_lock);
	struct clk *g1 = clk_register_gate(NULL, "g1", "g0", 0, base + GATE, 1, 0, &toy_lock);
	struct clk *inv = clk_register_gate(NULL, "inv", "osc", 0, base + GATE, 4, CLK_GATE_SET_TO_DISABLE, &toy_lock);

	// Enabling before preparing is refused.
	EXPECT_EQ(clk_enable(g1), -ESHUTDOWN);
	EXPECT_EQ(regs.peek(GATE), 0u);

	ASSERT_EQ(clk_prepare_enable(g1), 0);
	EXPECT_EQ(regs.peek(GATE), 0x3u);
	EXPECT_EQ(__clk_get_enable_count(g0), 1u);
	EXPECT_EQ(__clk_get_prepare_count(g0), 1u);
	ASSERT_EQ(clk_prepare_enable(g1), 0);
	EXPECT_EQ(__clk_get_enable_count(g1), 2u);
	EXPECT_EQ(__clk_get_enable_count(g0), 1u); // the parent counts its child once

	clk_disable_unprepare(g1);
	EXPECT_EQ(regs.peek(GATE), 0x3u); // still in use once
	clk_disable_unprepare(g1);
	EXPECT_EQ(regs.peek(GATE), 0x0u);
	EXPECT_EQ(__clk_get_prepare_count(g0), 0u);

	ASSERT_EQ(clk_prepare_enable(inv), 0);
	EXPECT_EQ(regs.peek(GATE), 0x0u);
	EXPECT_TRUE(__clk_is_enabled(inv));
	clk_disable_unprepare(inv);
	EXPECT_EQ(regs.peek(GATE), 0x10u);

	// A NULL clock is "no clock": everything succeeds.
	EXPECT_EQ(clk_prepare_enable(NULL), 0);
	EXPECT_EQ(clk_get_rate(NULL), 0u);
	EXPECT_EQ(clk_set_rate(NULL, 5), 0);
}

// Without CLK_SET_RATE_PARENT the divisor is the smallest that does not exceed the rate
// asked for; a table divider uses only the divisors of its table.
TEST_F(Clk, DividerRoundsDownToARateTheFieldCanMake)
{
	fixed("pll", 528000000);
	struct clk *div = clk_register_divider(NULL, "div", "pll", 0, base + DIV, 4, 3, 0, &toy_lock);
	static const struct clk_div_table table[] = { { 0, 1 }, { 1, 2 }, { 3, 4 }, { 0, 0 } };
	struct clk *tdiv = clk_register_divider_table(NULL, "tdiv", "pll", 0, base + DIV, 8, 2, 0, table, &toy_lock);

	struct {
		struct clk *c;
		unsigned long ask, got;
		uint32_t field; // DIV register after set_rate
	} cases[] = {
		{ div, 528000000, 528000000, 0x000 },
		{ div, 264000000, 264000000, 0x010 },
		{ div, 200000000, 176000000, 0x020 }, // 528/3
		{ div, 1000, 66000000, 0x070 },      // the largest divisor
		{ div, 600000000, 528000000, 0x000 },
		{ tdiv, 180000000, 132000000, 0x300 }, // 3 is no divisor of the table: 4
		{ tdiv, 264000000, 264000000, 0x100 },
	};
	for (auto &t : cases) {
		regs.poke(DIV, 0);
		EXPECT_EQ(clk_round_rate(t.c, t.ask), (long)t.got) << __clk_get_name(t.c) << " " << t.ask;
		clk_set_rate(t.c, 1); // away from the case's rate, so the request is not a no-op
		EXPECT_EQ(clk_set_rate(t.c, t.ask), 0);
		EXPECT_EQ(clk_get_rate(t.c), t.got) << __clk_get_name(t.c) << " " << t.ask;
		EXPECT_EQ(regs.peek(DIV) & (__clk_get_name(t.c)[0] == 't' ? 0x300u : 0x070u), t.field)
			<< __clk_get_name(t.c) << " " << t.ask;
	}
	EXPECT_EQ(clk_set_rate(div, 0), 0); // 0 Hz asks for the largest divisor
	EXPECT_EQ(clk_get_rate(div), 66000000u);
}

// A rate request walks up through the clocks that pass it on, each asking its parent for
// the rate that serves it best, and the children follow the new rates.
TEST_F(Clk, SetRatePropagatesToTheParentAndRecalculatesTheChildren)
{
	fixed("osc", 24000000);
	struct clk *pdiv = clk_register_divider(NULL, "pdiv", "osc", 0, base + DIV, 0, 4, 0, &toy_lock);
	struct clk *ff = clk_register_fixed_factor(NULL, "x2", "pdiv", CLK_SET_RATE_PARENT, 2, 1);
	struct clk *leaf = clk_register_gate(NULL, "leaf", "x2", CLK_SET_RATE_PARENT, base + GATE, 0, 0, &toy_lock);
	struct clk *other = clk_register_fixed_factor(NULL, "half", "pdiv", 0, 1, 2);
	EXPECT_EQ(clk_get_rate(leaf), 48000000u);

	// leaf 8 MHz = x2 8 MHz = pdiv 4 MHz = 24 MHz / 6.
	ASSERT_EQ(clk_set_rate(leaf, 8000000), 0);
	EXPECT_EQ(regs.peek(DIV), 5u);
	EXPECT_EQ(clk_get_rate(pdiv), 4000000u);
	EXPECT_EQ(clk_get_rate(ff), 8000000u);
	EXPECT_EQ(clk_get_rate(leaf), 8000000u);
	EXPECT_EQ(clk_get_rate(other), 2000000u); // a sibling follows its parent

	// Without CLK_SET_RATE_PARENT the request stops at the clock.
	EXPECT_EQ(clk_set_rate(other, 6000000), 0);
	EXPECT_EQ(regs.peek(DIV), 5u);
	EXPECT_EQ(clk_get_rate(other), 2000000u);
}

TEST_F(Clk, SearchingDividerPicksTheParentRateThatComesClosest)
{
	// The parent can be 100 MHz or 300 MHz (a selector-like divider); the child divides
	// by up to 4 and passes requests on.
	fixed("src", 300000000);
	static const struct clk_div_table pt[] = { { 0, 3 }, { 1, 1 }, { 0, 0 } };
	struct clk *p = clk_register_divider_table(NULL, "p", "src", 0, base + DIV, 0, 1, 0, pt, &toy_lock);
	struct clk *c = clk_register_divider(NULL, "c", "p", CLK_SET_RATE_PARENT, base + DIV, 4, 2, 0, &toy_lock);
	EXPECT_EQ(clk_get_rate(c), 100000000u);

	ASSERT_EQ(clk_set_rate(c, 75000000), 0); // 300 / 4
	EXPECT_EQ(clk_get_rate(p), 300000000u);
	EXPECT_EQ(clk_get_rate(c), 75000000u);
	EXPECT_EQ(regs.peek(DIV), 0x31u);
	ASSERT_EQ(clk_set_rate(c, 60000000), 0); // no exact rate: 300/4 > 60, 100/2 = 50 is closest below
	EXPECT_EQ(clk_get_rate(c), 50000000u);
}

TEST_F(Clk, ReparentingMovesRateAndEnableCountToTheNewParent)
{
	struct clk *a = fixed("a", 100000000);
	struct clk *b = fixed("b", 200000000);
	static const char *const sels[] = { "a", "b", "missing" };
	struct clk *mux = clk_register_mux(NULL, "mux", sels, 3, 0, base + MUX, 2, 2, 0, &toy_lock);
	struct clk *div = clk_register_divider(NULL, "div", "mux", 0, base + DIV, 0, 2, 0, &toy_lock);
	regs.poke(DIV, 1);
	clk_set_rate(div, 1); // recompute from the register
	EXPECT_EQ(clk_get_parent(mux), a);

	ASSERT_EQ(clk_prepare_enable(div), 0);
	EXPECT_EQ(__clk_get_enable_count(a), 1u);
	ASSERT_EQ(clk_set_parent(mux, b), 0);
	EXPECT_EQ(regs.peek(MUX), 1u << 2);
	EXPECT_EQ(clk_get_rate(mux), 200000000u);
	EXPECT_EQ(clk_get_rate(div), 50000000u); // 200 / 4: the divider kept its field
	EXPECT_EQ(__clk_get_enable_count(a), 0u);
	EXPECT_EQ(__clk_get_prepare_count(a), 0u);
	EXPECT_EQ(__clk_get_enable_count(b), 1u);

	EXPECT_EQ(clk_set_parent(mux, div), -EINVAL); // not one of its parents
	EXPECT_EQ(clk_set_parent(div, a), -ENOSYS);   // a divider has no selector
	clk_disable_unprepare(div);
	EXPECT_EQ(__clk_get_enable_count(b), 0u);

	// A selector value naming a parent that never registered leaves the clock an orphan.
	regs.poke(MUX, 2u << 2);
	static const char *const sels2[] = { "a", "b", "missing" };
	struct clk *mux2 = clk_register_mux(NULL, "mux2", sels2, 3, 0, base + MUX, 2, 2, 0, &toy_lock);
	EXPECT_EQ(clk_get_parent(mux2), nullptr);
	EXPECT_EQ(clk_set_parent(mux2, a), 0);
	EXPECT_EQ(clk_get_rate(mux2), 100000000u);
}

TEST_F(Clk, LookupTablePicksTheBestMatch)
{
	struct clk *any = fixed("any", 1);
	struct clk *by_con = fixed("by_con", 2);
	struct clk *by_dev = fixed("by_dev", 3);
	struct clk *both = fixed("both", 4);
	ASSERT_EQ(clk_register_clkdev(by_con, "ipg", NULL), 0);
	ASSERT_EQ(clk_register_clkdev(by_dev, NULL, "uart.%d", 0), 0);
	ASSERT_EQ(clk_register_clkdev(both, "ipg", "uart.0"), 0);
	ASSERT_EQ(clk_register_clkdev(any, "per", NULL), 0);

	EXPECT_EQ(clk_get_sys("uart.0", "ipg"), both);
	EXPECT_EQ(clk_get_sys("uart.0", "per"), by_dev); // the device outranks the connection
	EXPECT_EQ(clk_get_sys("uart.1", "ipg"), by_con);
	EXPECT_EQ(clk_get_sys("uart.0", NULL), by_dev);
	EXPECT_EQ(PTR_ERR(clk_get_sys("spi.0", "baud")), -ENOENT);
	EXPECT_EQ(clk_register_clkdev((struct clk *)ERR_PTR(-EIO), "x", NULL), -EIO);

	ASSERT_EQ(clk_add_alias("baud", "spi.0", "per", NULL), 0);
	EXPECT_EQ(clk_get_sys("spi.0", "baud"), any);
	EXPECT_EQ(clk_get(NULL, "per"), any);
}

TEST(ClkOf, ProvidersResolveConsumersClocksByName)
{
	ASSERT_EQ(vboard::dt_load_source(R"(/dts-v1/;
/ {
	clocks {
		osc { compatible = "fixed-clock"; #clock-cells = <0>; clock-frequency = <24000000>; };
	};
	ccm: ccm { compatible = "toy,ccm"; #clock-cells = <1>; };
	half { compatible = "fixed-factor-clock"; #clock-cells = <0>; clocks = <&ccm 1>;
	       clock-div = <2>; clock-mult = <1>; clock-output-names = "half"; };
	uart { clocks = <&ccm 0>, <&ccm 1>, <&ccm 2>, <&ccm 7>; clock-names = "ipg", "per", "none", "bad"; };
	late { clocks = <&late_ccm 0>; clock-names = "ipg"; };
	late_ccm: late-ccm { #clock-cells = <1>; };
};
)"),
		  0);
	static struct clk *table[3];
	static struct clk_onecell_data data = { table, 3 };
	static struct device_node *ccm_np;
	static const struct of_device_id matches[] = {
		{ .compatible = "fixed-clock", .data = (const void *)(of_clk_init_cb_t)of_fixed_clk_setup },
		{ .compatible = "toy,ccm", .data = (const void *)(of_clk_init_cb_t)[](struct device_node *np) {
			  table[0] = clk_register_fixed_factor(NULL, "ccm_ipg", "osc", 0, 1, 4);
			  table[1] = clk_register_fixed_factor(NULL, "ccm_per", "osc", 0, 1, 1);
			  ccm_np = np;
			  of_clk_add_provider(np, of_clk_src_onecell_get, &data);
		  } },
		{ .compatible = "fixed-factor-clock",
		  .data = (const void *)(of_clk_init_cb_t)of_fixed_factor_clk_setup },
		{},
	};
	of_clk_init(matches);
	ASSERT_NE(ccm_np, nullptr);

	struct device_node *uart = of_find_node_by_path("/uart");
	EXPECT_EQ(clk_get_rate(of_clk_get_by_name(uart, "ipg")), 6000000u);
	EXPECT_EQ(clk_get_rate(of_clk_get_by_name(uart, "per")), 24000000u);
	EXPECT_EQ(of_clk_get_by_name(uart, "none"), nullptr); // an empty slot is a null clock
	EXPECT_EQ(PTR_ERR(of_clk_get_by_name(uart, "bad")), -EINVAL);
	EXPECT_TRUE(IS_ERR(of_clk_get_by_name(uart, "baud")));
	EXPECT_EQ(clk_get_rate(__clk_lookup("half")), 12000000u);

	// A provider that has not registered yet defers its consumers.
	struct device_node *late = of_find_node_by_path("/late");
	EXPECT_EQ(PTR_ERR(of_clk_get_by_name(late, "ipg")), -EPROBE_DEFER);
}

TEST_F(Clk, SummaryListsEveryClockUnderItsParent)
{
	fixed("osc", 24000000);
	struct clk *g = clk_register_gate(NULL, "uart_gate", "osc", 0, base + GATE, 0, 0, &toy_lock);
	clk_register_gate(NULL, "lost", "nowhere", 0, base + GATE, 1, 0, &toy_lock);
	ASSERT_EQ(clk_prepare_enable(g), 0);

	std::string s = vboard::clk_summary();
	size_t osc = s.find("\n osc ");
	size_t gate = s.find("\n    uart_gate ");
	ASSERT_NE(osc, std::string::npos) << s;
	ASSERT_NE(gate, std::string::npos) << s;
	EXPECT_LT(osc, gate);
	std::string line = s.substr(gate + 1, s.find('\n', gate + 1) - gate - 1);
	EXPECT_NE(line.find(" 1           1     24000000  osc"), std::string::npos) << line;
	EXPECT_NE(s.find("(orphan)"), std::string::npos) << s;
}

extern const struct initcall_record __initcall_clk_debug_init;

TEST_F(Clk, SummaryIsReadableInDebugfs)
{
	fixed("osc", 24000000);
	ASSERT_EQ(__initcall_clk_debug_init.fn(), 0);
	clk_register_fixed_factor(NULL, "late_half", "osc", 0, 1, 2); // after the file exists
	std::string text;
	ASSERT_EQ(vboard::read_file("/sys/kernel/debug/clk/clk_summary", text), 0);
	EXPECT_EQ(text, vboard::clk_summary());
	EXPECT_NE(text.find("late_half"), std::string::npos) << text;
	EXPECT_NE(text.find("12000000  osc"), std::string::npos) << text;
}
