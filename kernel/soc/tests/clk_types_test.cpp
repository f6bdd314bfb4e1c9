// The i.MX clock types on the ANATOP and CCM models, each registered alone over an
// oscillator.
#include <gtest/gtest.h>

#include <soc/clk.h>

#include <linux/clk.h>
#include <linux/clk-provider.h>
#include <linux/err.h>
#include <linux/io.h>

#include <hw/anatop.h>
#include <hw/bus.h>
#include <hw/ccm.h>
#include <hw/recorder.h>
#include <vboard/clock.h>
#include <vboard/log.h>

using namespace vboard::hw;

// Clock names must outlive the clocks; kept reachable so leak checks stay quiet.
static const char *keep_name(const std::string &n)
{
	static auto *names = new std::vector<char *>;
	names->push_back(strdup(n.c_str()));
	return names->back();
}

namespace {

// Gives each test fresh ANATOP and CCM models with a 24 MHz oscillator as parent. The models are
// attached before ioremap and before any clock is registered, because registering a clock already
// reads its rate from the registers.
struct ClkTypes : testing::Test {
	anatop_model ana;
	ccm cm;
	void __iomem *anatop = nullptr;
	void __iomem *ccmb = nullptr;
	struct clk *osc = nullptr;

	void SetUp() override
	{
		ASSERT_TRUE(attach(anatop_model::phys, anatop_model::size, ana));
		ASSERT_TRUE(attach(ccm::phys, ccm::size, cm));
		anatop = ioremap(anatop_model::phys, anatop_model::size);
		ccmb = ioremap(ccm::phys, ccm::size);
		osc = imx_clk_fixed("osc", 24000000);
		ASSERT_FALSE(IS_ERR(osc));
	}
	struct clk *pll(enum imx_pllv3_type type, uint32_t off, u32 mask)
	{
		// The clock framework refuses a second clock of the same name, so a running number makes
		// each one unique.
		static int n;
		std::string name = "pll" + std::to_string(n++);
		struct clk *c = imx_clk_pllv3(type, keep_name(name), "osc", anatop + off, mask, false);
		EXPECT_FALSE(IS_ERR(c));
		return c;
	}
};

} // namespace

TEST_F(ClkTypes, GenericPllRoundsToItsTwoMultipliers)
{
	struct clk *p = pll(IMX_PLLV3_GENERIC, anatop_model::PLL_SYS, 0x1);
	EXPECT_EQ(clk_get_rate(p), 528000000u); // reset: DIV_SELECT 1
	// The multipliers are 20 and 22, giving 480 and 528 MHz. A request below 528 MHz falls to 480
	// MHz, even 1 Hz, except for exactly the parent's 24 MHz, which stands for bypass.
	struct {
		unsigned long ask;
		long got;
	} cases[] = { { 500000000, 480000000 }, { 528000000, 528000000 }, { 600000000, 528000000 },
		      { 24000000, 24000000 },   { 1, 480000000 } };
	for (auto &t : cases)
		EXPECT_EQ(clk_round_rate(p, t.ask), t.got) << t.ask;
	// The framework rounds a request before it sets it: 500 MHz becomes 480 MHz.
	EXPECT_EQ(clk_set_rate(p, 500000000), 0);
	EXPECT_EQ(ana.peek(anatop_model::PLL_SYS) & 1u, 0u);
	EXPECT_EQ(clk_get_rate(p), 480000000u);
}

TEST_F(ClkTypes, SystemPllClampsAndSetsTheMultiplier)
{
	struct clk *p = pll(IMX_PLLV3_SYS, anatop_model::PLL_ARM, 0x7f);
	// The rate is 24 MHz * multiplier / 2, so 66 gives 792 MHz.
	EXPECT_EQ(clk_get_rate(p), 792000000u);
	// Out-of-range requests are clamped to the multipliers 54 and 108: 24 * 54 / 2 = 648 MHz and
	// 24 * 108 / 2 = 1296 MHz.
	EXPECT_EQ(clk_round_rate(p, 100000000), 648000000);
	EXPECT_EQ(clk_round_rate(p, 2000000000), 1296000000);
	uint64_t t0 = vboard::now_ns();
	ASSERT_EQ(clk_set_rate(p, 996000000), 0);
	EXPECT_GE(vboard::now_ns() - t0, 50000u); // waited for the relock
	// 996 * 2 / 24 = 83.
	EXPECT_EQ(ana.peek(anatop_model::PLL_ARM) & 0x7f, 83u);
	EXPECT_EQ(clk_get_rate(p), 996000000u);
}

TEST_F(ClkTypes, PllThatNeverLocksTimesOutAfterWritingTheMultiplier)
{
	struct clk *p = pll(IMX_PLLV3_SYS, anatop_model::PLL_ARM, 0x7f);
	ana.pll_never_locks(anatop_model::PLL_ARM);
	uint64_t t0 = vboard::now_ns();
	EXPECT_EQ(clk_set_rate(p, 996000000), -ETIMEDOUT);
	uint64_t waited = vboard::now_ns() - t0;
	EXPECT_GE(waited, 10000000u);
	EXPECT_LT(waited, 30000000u);
	// The multiplier is written before the wait for the lock, so a timeout does not undo it.
	EXPECT_EQ(ana.peek(anatop_model::PLL_ARM) & 0x7f, 83u);

	// Enable reports nothing of the lock, but still turns the output on.
	ana.poke(anatop_model::PLL_ARM, ana.peek(anatop_model::PLL_ARM) | anatop_model::PLL_POWER);
	EXPECT_EQ(clk_prepare_enable(p), 0);
	uint32_t v = ana.peek(anatop_model::PLL_ARM);
	EXPECT_TRUE(v & anatop_model::PLL_ENABLE);
	// For this PLL type a set POWER bit means powered down, so switching on clears it.
	EXPECT_FALSE(v & anatop_model::PLL_POWER);
	EXPECT_FALSE(v & anatop_model::PLL_LOCK);
}

TEST_F(ClkTypes, PllAskedForTheBypassRatePowersDownAndEnableOnlySetsEnable)
{
	struct clk *p = pll(IMX_PLLV3_SYS, anatop_model::PLL_ARM, 0x7f);
	// Asking for exactly the parent's rate selects bypass instead of a multiplier.
	ASSERT_EQ(clk_set_rate(p, 24000000), 0);
	uint32_t v = ana.peek(anatop_model::PLL_ARM);
	EXPECT_TRUE(v & anatop_model::PLL_BYPASS);
	EXPECT_TRUE(v & anatop_model::PLL_POWER);
	EXPECT_EQ(clk_get_rate(p), 24000000u);

	// Recording begins after the rate change, so the list holds only what enabling writes: a
	// single write that adds ENABLE and leaves bypass and power-down as they are.
	vboard::hw::recorder rec(anatop_model::phys + anatop_model::PLL_ARM, 4);
	ASSERT_EQ(clk_prepare_enable(p), 0);
	EXPECT_EQ(rec.writes(), (std::vector<bus_access>{ W32(anatop_model::phys, v | anatop_model::PLL_ENABLE) }));

	// USB flavour: POWER set means powered; the bypass state clears it.
	struct clk *u = pll(IMX_PLLV3_USB, anatop_model::PLL_USB1, 0x3);
	EXPECT_EQ(clk_get_rate(u), 480000000u);
	ASSERT_EQ(clk_set_rate(u, 24000000), 0);
	EXPECT_FALSE(ana.peek(anatop_model::PLL_USB1) & anatop_model::PLL_POWER);
}

TEST_F(ClkTypes, AudioVideoPllWritesTheFraction)
{
	struct clk *p = pll(IMX_PLLV3_AV, anatop_model::PLL_AUDIO, 0x7f);
	EXPECT_EQ(clk_get_rate(p), 144000000u); // reset: x6, fraction 0/18
	// 24 MHz * 45 = 1080 MHz leaves 3801600 Hz. Over a denominator of 1000000 that is 3801600 / 24
	// = 158400 for the numerator.
	ASSERT_EQ(clk_set_rate(p, 1083801600), 0);
	EXPECT_EQ(ana.peek(anatop_model::PLL_AUDIO) & 0x7f, 45u);
	EXPECT_FALSE(ana.peek(anatop_model::PLL_AUDIO) & anatop_model::PLL_BYPASS);
	EXPECT_EQ(ana.peek(anatop_model::PLL_AUDIO_NUM), 158400u);
	EXPECT_EQ(ana.peek(anatop_model::PLL_AUDIO_DENOM), 1000000u);
	EXPECT_EQ(clk_get_rate(p), 24000000u * 45 + 158400u * 24);
	ASSERT_EQ(clk_set_rate(p, 2000000000), 0); // clamped to 54 x 24 MHz
	EXPECT_EQ(clk_get_rate(p), 1296000000u);

	// A zero denominator (left by firmware) has no rate instead of a division by zero.
	ana.poke(anatop_model::PLL_AUDIO_DENOM, 0);
	// A second clock is registered on the same registers because the framework caches the rate of
	// p and would not notice the poke.
	struct clk *again = imx_clk_pllv3(IMX_PLLV3_AV, "again", "osc", anatop + anatop_model::PLL_AUDIO, 0x7f, false);
	EXPECT_EQ(clk_get_rate(again), 0u);

	// A PLL without a parent rate refuses rates instead of dividing by 0.
	struct clk *zero = clk_register_fixed_rate(NULL, "zero", NULL, CLK_IS_ROOT, 0);
	struct clk *v = imx_clk_pllv3(IMX_PLLV3_AV, "vpll", "zero", anatop + anatop_model::PLL_VIDEO, 0x7f, false);
	ASSERT_FALSE(IS_ERR(v)) << zero;
	EXPECT_EQ(clk_round_rate(v, 650000000), -EINVAL);
	EXPECT_EQ(clk_set_rate(v, 650000000), -EINVAL);
	struct clk *s = imx_clk_pllv3(IMX_PLLV3_SYS, "spll", "zero", anatop + anatop_model::PLL_ARM, 0x7f, false);
	EXPECT_EQ(clk_set_rate(s, 996000000), -EINVAL);
}

TEST_F(ClkTypes, PfdRatesFromTheFractionByte)
{
	struct clk *p528 = clk_register_fixed_rate(NULL, "p528", NULL, CLK_IS_ROOT, 528000000);
	struct clk *p480 = clk_register_fixed_rate(NULL, "p480", NULL, CLK_IS_ROOT, 480000000);
	ASSERT_FALSE(IS_ERR(p528) || IS_ERR(p480));
	struct clk *a0 = imx_clk_pfd("a0", "p528", anatop + anatop_model::PFD_528, 0);
	struct clk *a1 = imx_clk_pfd("a1", "p528", anatop + anatop_model::PFD_528, 1);
	struct clk *a2 = imx_clk_pfd("a2", "p528", anatop + anatop_model::PFD_528, 2);
	// A PFD's rate is parent * 18 / FRAC: 528 * 18 / 27 = 352 MHz, with 16 giving 594 MHz and 24
	// giving 396 MHz.
	EXPECT_EQ(clk_get_rate(a0), 352000000u);
	EXPECT_EQ(clk_get_rate(a1), 594000000u);
	EXPECT_EQ(clk_get_rate(a2), 396000000u);
	struct clk *b[4];
	// FRAC 12, 16, 17 and 19 on 480 MHz, with fractions of a hertz cut off.
	unsigned long want[4] = { 720000000, 540000000, 508235294, 454736842 };
	for (u8 i = 0; i < 4; i++) {
		std::string n = "b" + std::to_string(i);
		b[i] = imx_clk_pfd(keep_name(n), "p480", anatop + anatop_model::PFD_480, i);
		EXPECT_EQ(clk_get_rate(b[i]), want[i]) << i;
	}
	// FRAC is held between 12 and 35, so these two requests end at the limits.
	EXPECT_EQ(clk_round_rate(b[2], 2000000000), 720000000); // FRAC 12
	EXPECT_EQ(clk_round_rate(b[2], 100000000), 246857142);  // FRAC 35
	EXPECT_EQ(clk_round_rate(b[2], 0), -EINVAL);

	// set_rate goes through the aliases and leaves the other bytes alone.
	vboard::hw::recorder rec(anatop_model::phys + anatop_model::PFD_480, 0x10);
	ASSERT_EQ(clk_set_rate(b[2], 432000000), 0); // FRAC 20
	// The first write clears the six-bit field at bit 16 through the clear alias at +8, the second
	// sets 20 through the set alias at +4. No read-modify-write can then disturb the other three
	// PFDs.
	EXPECT_EQ(rec.writes(), (std::vector<bus_access>{ W32(anatop_model::phys + anatop_model::PFD_480 + 8, 0x3f0000),
							   W32(anatop_model::phys + anatop_model::PFD_480 + 4, 20u << 16) }));
	EXPECT_EQ(ana.peek(anatop_model::PFD_480), 0x1314100Cu);

	ASSERT_EQ(clk_prepare_enable(b[1]), 0);
	EXPECT_TRUE(__clk_is_enabled(b[1]));
	clk_disable_unprepare(b[1]);
	// Bit 15 is the gate in the byte of PFD 1, and a set bit means off. Only 0x10 has become 0x90.
	EXPECT_EQ(ana.peek(anatop_model::PFD_480), 0x1314900Cu);
	EXPECT_FALSE(__clk_is_enabled(b[1]));

	// FRAC 0 (firmware) reports 0 Hz.
	ana.poke(anatop_model::PFD_528, 0);
	struct clk *z = imx_clk_pfd("z", "p528", anatop + anatop_model::PFD_528, 3);
	EXPECT_EQ(clk_get_rate(z), 0u);
}

TEST_F(ClkTypes, SharedGate2FieldStaysOnWhileEitherUserRuns)
{
	// Both gates count their users here. The field is written on the first enable and cleared on
	// the last disable, so clocks on the same bits must be given the same counter.
	static unsigned int share;
	struct clk *a = imx_clk_gate2_shared("ssi", "osc", ccmb + ccm::CCGR(5), 18, &share);
	struct clk *b = imx_clk_gate2_shared("ssi_ipg", "osc", ccmb + ccm::CCGR(5), 18, &share);
	struct clk *g = imx_clk_gate2("plain", "osc", ccmb + ccm::CCGR(5), 24);
	// Starts from all gates off, so each later value shows exactly the bits the test switched.
	cm.poke(ccm::CCGR(5), 0);

	ASSERT_EQ(clk_prepare_enable(a), 0);
	ASSERT_EQ(clk_prepare_enable(b), 0);
	EXPECT_EQ(cm.peek(ccm::CCGR(5)), 3u << 18);
	clk_disable_unprepare(a);
	EXPECT_EQ(cm.peek(ccm::CCGR(5)), 3u << 18);
	EXPECT_TRUE(__clk_is_enabled(b));
	clk_disable_unprepare(b);
	EXPECT_EQ(cm.peek(ccm::CCGR(5)), 0u);

	ASSERT_EQ(clk_prepare_enable(g), 0);
	EXPECT_EQ(cm.peek(ccm::CCGR(5)), 3u << 24);
	cm.poke(ccm::CCGR(5), 2u << 24); // only the high bit: the field reads as off
	EXPECT_FALSE(__clk_is_enabled(g));
}

TEST_F(ClkTypes, BusyDividerWaitsForTheHandshake)
{
	struct clk *d = imx_clk_busy_divider("ahb", "osc", ccmb + ccm::CBCDR, 10, 3, ccmb + ccm::CDHIPR, 1);
	// The field holds the divider minus one: 3 for /4, then 1 for 12 MHz and 0 for 24 MHz.
	EXPECT_EQ(clk_get_rate(d), 6000000u); // reset CBCDR: /4
	cm.set_handshake_time(5000);
	uint64_t t0 = vboard::now_ns();
	ASSERT_EQ(clk_set_rate(d, 12000000), 0);
	EXPECT_GE(vboard::now_ns() - t0, 5000u);
	EXPECT_EQ((cm.peek(ccm::CBCDR) >> 10) & 7, 1u);
	// The busy bit is clear again when clk_set_rate returns, so a caller may rely on the new rate
	// at once.
	EXPECT_EQ(cm.peek(ccm::CDHIPR), 0u);

	cm.stall_handshake();
	EXPECT_EQ(clk_set_rate(d, 24000000), -ETIMEDOUT);
	EXPECT_EQ((cm.peek(ccm::CBCDR) >> 10) & 7, 0u); // the write was made
	EXPECT_EQ(cm.peek(ccm::CDHIPR), 1u << 1);
	cm.release_handshake();
	EXPECT_EQ(cm.peek(ccm::CDHIPR), 0u);
}

TEST_F(ClkTypes, BusyMuxWaitsForTheHandshake)
{
	clk_register_fixed_rate(NULL, "alt", NULL, CLK_IS_ROOT, 48000000);
	static const char *const sels[] = { "osc", "alt" };
	// The field value is the index into sels, so choosing "alt" sets bit 25.
	struct clk *m = imx_clk_busy_mux("periph", ccmb + ccm::CBCDR, 25, 1, ccmb + ccm::CDHIPR, 5, sels, 2);
	cm.stall_handshake();
	// As with the divider, the selector is already written when the wait gives up.
	EXPECT_EQ(clk_set_parent(m, __clk_lookup("alt")), -ETIMEDOUT);
	EXPECT_TRUE(cm.peek(ccm::CBCDR) & (1u << 25));
	cm.release_handshake();
	EXPECT_EQ(clk_set_parent(m, osc), 0);
	EXPECT_EQ(clk_get_rate(m), 24000000u);
}

TEST_F(ClkTypes, FixupWritesInvertTheEmiBitsOfWhatWasRead)
{
	clk_register_fixed_rate(NULL, "alt", NULL, CLK_IS_ROOT, 48000000);
	static const char *const sels[] = { "osc", "alt" };
	struct clk *m = imx_clk_fixup_mux("usdhc1_sel", ccmb + ccm::CSCMR1, 16, 1, sels, 2, imx_cscmr1_fixup);
	struct clk *d = imx_clk_fixup_divider("ipg_per", "osc", ccmb + ccm::CSCMR1, 0, 6, imx_cscmr1_fixup);
	// A fixup clock without a fixup function is refused at registration, not at its first write.
	EXPECT_EQ(PTR_ERR(imx_clk_fixup_mux("bad", ccmb + ccm::CSCMR1, 0, 1, sels, 2, NULL)), -EINVAL);
	EXPECT_EQ(PTR_ERR(imx_clk_fixup_divider("bad", "osc", ccmb + ccm::CSCMR1, 0, 6, NULL)), -EINVAL);

	vboard::hw::recorder rec(ccm::phys + ccm::CSCMR1, 4);
	ASSERT_EQ(clk_set_parent(m, __clk_lookup("alt")), 0);
	ASSERT_EQ(clk_set_rate(d, 8000000), 0);
	ASSERT_EQ(clk_set_parent(m, osc), 0);
	uint32_t seen = readl(ccmb + ccm::CSCMR1); // the register reads 0x00F00000 at reset
	// Each write is the wanted value with bits 21 and 22 flipped: bit 16 set for "alt", then 2 in
	// the low field for 24 / 8 = 3, then bit 16 cleared. The register reads those two bits back
	// inverted, so without the flip each read-modify-write would change them.
	EXPECT_EQ(rec.writes(),
		  (std::vector<bus_access>{ W32(ccm::phys + ccm::CSCMR1, 0x00F10000 ^ 0x00600000),
					    W32(ccm::phys + ccm::CSCMR1, 0x00F10002 ^ 0x00600000),
					    W32(ccm::phys + ccm::CSCMR1, 0x00F00002 ^ 0x00600000) }));
	EXPECT_EQ(seen, 0x00F00002u); // stable across the writes
	EXPECT_EQ(clk_get_rate(d), 8000000u);
	EXPECT_EQ(clk_set_rate(d, 100000000), 0); // above the parent: divide by 1, not by 64
	EXPECT_EQ(clk_get_rate(d), 24000000u);
}

TEST(ClkObtain, BoardClockWithoutANodeIsAFixedClockOfTheGivenRate)
{
	// No tree is loaded and no clock node describes "ckil", so the rate passed in is the one used.
	struct clk *c = imx_obtain_fixed_clock("ckil", 32768);
	ASSERT_FALSE(IS_ERR(c));
	EXPECT_STREQ(__clk_get_name(c), "ckil");
	EXPECT_EQ(clk_get_rate(c), 32768u);
}
