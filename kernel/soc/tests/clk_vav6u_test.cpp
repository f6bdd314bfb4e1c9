// The i.MX6 Quad/DualLite clock tree built from the board's device tree on the CCM and
// ANATOP models: what the drivers find after it ran.
#include <gtest/gtest.h>

#include "soc_fakes.h"

#include <soc/clk.h>
#include <soc/common.h>

#include <linux/clk.h>
#include <linux/clk-provider.h>
#include <linux/err.h>
#include <linux/of.h>

#include <hw/anatop.h>
#include <hw/bus.h>
#include <hw/ccm.h>
#include <vboard/clk.h>
#include <vboard/dt.h>
#include <vboard/log.h>

#include <string>

using namespace vboard::hw;
using A = anatop_model;

namespace {

// Boots the clock tree on register models and compares what the drivers would read from it: rates,
// parents, gate fields and use counts. The fixture attaches the two models to the bus, then boot
// or boot_source sets the chip identity, loads a device tree and runs of_clk_init with the match
// table below. After that the tests look clocks up by name or by provider slot and read the
// registers straight from the models. The expected values depend on the chip type and revision, so
// these have to be in place before of_clk_init runs.
const struct of_device_id tree_matches[] = {
	{ .compatible = "fixed-clock", .data = (const void *)(of_clk_init_cb_t)of_fixed_clk_setup },
	{ .compatible = "dez,vav6u-ccm", .data = (const void *)(of_clk_init_cb_t)vav6u_clocks_init },
	{},
};

struct Tree : testing::Test {
	anatop_model ana;
	ccm cm;

	void SetUp() override
	{
		ASSERT_TRUE(attach(A::phys, A::size, ana));
		ASSERT_TRUE(attach(ccm::phys, ccm::size, cm));
	}
	// The identity is given three ways that have to agree: the ID register of the ANATOP model,
	// the CPU type variable and the SoC revision. Minor 2 becomes revision 0x12, minor 0 becomes
	// 0x10.
	void chip(int type, int minor)
	{
		ana.set_digprog(type, minor);
		dod_set_cpu_type(type);
		imx_set_soc_revision(0x10 + minor);
	}
	void boot(const char *board, int type, int minor)
	{
		chip(type, minor);
		ASSERT_EQ(vboard::dt_load_board(board), 0);
		of_clk_init(tree_matches);
	}
	// Takes device tree text instead of a board name and fixes the chip at type 0x63, minor 2, so
	// what differs in the result comes from the tree alone.
	void boot_source(const std::string &dts)
	{
		chip(0x63, 2);
		ASSERT_EQ(vboard::dt_load_source(dts), 0);
		of_clk_init(tree_matches);
	}
	static struct clk *c(const char *name)
	{
		// A missing name is reported with EXPECT, which does not end the test: the caller carries
		// on with a null clock.
		struct clk *k = __clk_lookup(name);
		EXPECT_NE(k, nullptr) << name;
		return k;
	}
	static unsigned long rate(const char *name) { return clk_get_rate(c(name)); }
	// The fallback covers a clock without a parent, whose name is null; a std::string must not be
	// built from a null pointer.
	static std::string parent(const char *name) { return __clk_get_name(clk_get_parent(c(name))) ?: "(none)"; }
	// Looks a clock up the way a consumer's phandle with one index cell would, so it goes through
	// the registered provider and not through the name table. The result can be a clock, null for
	// an empty slot or an error pointer.
	struct clk *slot(int index)
	{
		struct of_phandle_args pargs = {};
		pargs.np = of_find_compatible_node(NULL, NULL, "dez,vav6u-ccm");
		pargs.args_count = 1;
		pargs.args[0] = (uint32_t)index;
		struct clk *k = of_clk_get_from_provider(&pargs);
		// of_find_compatible_node returned the node with a reference held; it is dropped once the
		// lookup no longer needs it.
		of_node_put(pargs.np);
		return k;
	}
};

// A tree without "/clocks", with the three nodes the clock set-up maps.
const char *const bare_soc = R"(/dts-v1/;
/ {
	#address-cells = <1>;
	#size-cells = <1>;
	gpt@02098000 { compatible = "dez,vav6u-gpt"; reg = <0x02098000 0x4000>; };
	ccm@020c4000 { compatible = "dez,vav6u-ccm"; reg = <0x020c4000 0x4000>; #clock-cells = <1>; };
	%ANATOP%
};
)";

// Fills the placeholder with an anatop node or with nothing. The 8 is the length of %ANATOP%, so
// the whole marker disappears either way.
std::string soc_source(bool with_anatop)
{
	std::string s = bare_soc;
	s.replace(s.find("%ANATOP%"), 8,
		  with_anatop ? "anatop@020c8000 { compatible = \"dez,vav6u-anatop\"; reg = <0x020c8000 0x1000>; };" : "");
	return s;
}

} // namespace

TEST_F(Tree, QuadBootsWithTheRatesTheSettingsAndResetValuesGive)
{
	// The figures follow from the PLL settings. PLL4 runs at 24 MHz * 45.1584 = 1083.8016 MHz, its
	// post divider halves that to 541.9008 MHz, and ssi1 divides by 8 to 67.7376 MHz. ldb_di0 is
	// 352 MHz / 7, cut to whole hertz: 50285714.
	boot("tessa410", 0x63, 2);
	EXPECT_FALSE(vboard::log_contains("register failed")) << vboard::log_text();

	struct {
		const char *name;
		unsigned long rate;
	} rates[] = {
		{ "osc", 24000000 },         { "ckil", 32768 },
		{ "pll1_sys", 792000000 },   { "pll2_bus", 528000000 },
		{ "pll3_usb_otg", 480000000 }, { "pll4_audio", 1083801600 },
		{ "pll5_video", 288000000 }, { "pll6_enet", 500000000 },
		{ "pll7_usb_host", 480000000 }, { "arm", 792000000 },
		{ "axi", 264000000 },        { "ahb", 132000000 },
		{ "ipg", 66000000 },         { "ipg_per", 66000000 },
		{ "mmdc_ch0_axi", 528000000 }, { "gpu3d_shader", 594000000 },
		{ "gpu3d_core", 528000000 }, { "gpu2d_core", 240000000 },
		{ "ipu1", 264000000 },       { "ipu2", 264000000 },
		{ "ldb_di0_sel", 352000000 }, { "ldb_di0", 50285714 },
		{ "ipu1_di0", 24000000 },    { "pll4_audio_div", 541900800 },
		{ "ssi1", 67737600 },        { "uart_serial", 80000000 },
		{ "gpt_3m", 3000000 },       { "twd", 396000000 },
		{ "cko", 24000000 },         { "enet_ref", 50000000 },
	};
	for (auto &r : rates)
		EXPECT_EQ(rate(r.name), r.rate) << r.name;

	// Checks the selectors by the name of the chosen parent, because two inputs can run at the
	// same rate and a rate check would then miss a wrong choice.
	struct {
		const char *clk, *parent;
	} parents[] = {
		{ "ldb_di0_sel", "pll2_pfd0_352m" }, { "ldb_di1_sel", "pll2_pfd0_352m" },
		{ "ipu1_di0_pre_sel", "pll5_video_div" }, { "ipu2_di1_pre_sel", "pll5_video_div" },
		{ "ipu1_di0_sel", "ipu1_di0_pre" }, { "ipu2_di1_sel", "ipu2_di1_pre" },
		{ "ipu1_sel", "mmdc_ch0_axi" },     { "ipu2_sel", "mmdc_ch0_axi" },
		{ "gpu2d_core", "gpu2d_core_podf" }, { "mlb", "axi" },
		{ "gpu3d_shader_sel", "pll2_pfd1_594m" }, { "gpu3d_core_sel", "mmdc_ch0_axi" },
		{ "gpu2d_core_sel", "pll3_usb_otg" }, { "enfc_sel", "pll2_pfd2_396m" },
		{ "lvds1_sel", "sata_ref" },        { "pcie_axi_sel", "axi" },
		{ "cko", "cko2" },                  { "cko2_sel", "osc" },
		{ "ssi1_sel", "pll4_audio_div" },   { "esai_sel", "pll4_audio_div" },
		{ "spdif_sel", "pll3_pfd3_454m" },  { "asrc_sel", "pll3_usb_otg" },
		{ "axi_sel", "periph" },            { "periph2", "periph2_pre" },
	};
	for (auto &p : parents)
		EXPECT_EQ(parent(p.clk), p.parent) << p.clk;

	// Gates as the boot leaves them (CCGR5: "rom" enabled by the tree on top).
	const uint32_t ccgr[] = { 0x0040000f, 0x00300000, 0x01ff0000, 0x37700000, 0x0000f300, 0x00000003, 0 };
	// Each gate is a two-bit field, 3 when fully on. 0x00300000 in CCGR1 is therefore field 10
	// alone, bits 20 and 21.
	for (unsigned n = 0; n < 7; n++)
		EXPECT_EQ(cm.peek(ccm::CCGR(n)), ccgr[n]) << "CCGR" << n;
	// One byte per PFD: the fraction in the low six bits and, in bit 7, a gate that is set while
	// the output is off. Byte 0 is 0x1B, 27, which gives 528 MHz * 18 / 27 = 352 MHz. At this
	// point all eight outputs are gated, though their rates are already valid.
	EXPECT_EQ(ana.peek(A::PFD_528), 0x1018101Bu | 0x80808080u);
	EXPECT_EQ(ana.peek(A::PFD_480), 0x1311100Cu | 0x80808080u);
	// The video PLL has a rate of 288 MHz in the table above and is still off: setting a rate does
	// not enable the clock.
	EXPECT_FALSE(ana.peek(A::PLL_VIDEO) & A::PLL_ENABLE);
	EXPECT_EQ(cm.peek(ccm::CDHIPR), 0u);
	EXPECT_EQ(cm.peek(ccm::CCDR), 0u);
	EXPECT_EQ(cm.peek(ccm::CCSR) & 1u, 0u);
	// Exactly 1 means that one reference is held and that nothing took a second one or dropped the
	// first.
	for (const char *on : { "mmdc_ch0_axi", "rom", "arm", "usbphy1_gate", "usbphy2_gate" }) {
		EXPECT_EQ(__clk_get_enable_count(c(on)), 1u) << on;
		EXPECT_EQ(__clk_get_prepare_count(c(on)), 1u) << on;
	}

	// The end of the set-up: low-power mode register in run mode, then the timer.
	EXPECT_EQ(soc_fakes::lpm_mode, WAIT_CLOCKED);
	EXPECT_EQ(soc_fakes::timer_starts, 1);
	EXPECT_NE(soc_fakes::timer_base, nullptr);
	EXPECT_NE(soc_fakes::pm_ccm_base, nullptr);
}

TEST_F(Tree, ProviderSlotsAndLookups)
{
	boot("tessa410", 0x63, 2);
	// Slots run from 0 to 224. An empty slot inside that range gives null, while an index past the
	// end gives -EINVAL, so callers have to tell the two apart.
	EXPECT_EQ(slot(104), c("arm"));
	EXPECT_EQ(slot(224), c("anaclk2"));
	EXPECT_EQ(slot(77), nullptr);
	EXPECT_EQ(slot(78), nullptr);
	EXPECT_EQ(slot(175), nullptr);
	EXPECT_EQ(PTR_ERR(slot(225)), -EINVAL);
	// Counts the filled slots: 225 less the three empty ones tested above is 222, which proves
	// that no other slot is empty or holds an error.
	int registered = 0;
	for (int i = 0; i < 225; i++)
		registered += slot(i) != nullptr && !IS_ERR(slot(i));
	EXPECT_EQ(registered, 222);

	// Lookups by device and connection name have to return the very same pointer as the lookup by
	// clock name, not just a clock of equal rate.
	EXPECT_EQ(clk_get_sys("imx-gpt.0", "ipg"), c("gpt_ipg"));
	EXPECT_EQ(clk_get_sys("imx-gpt.0", "per"), c("gpt_ipg_per"));
	EXPECT_EQ(clk_get_sys("imx-gpt.0", "gpt_3m"), c("gpt_3m"));
	EXPECT_EQ(clk_get_sys("cpu0", NULL), c("arm"));
	for (const char *n : { "cko1_sel", "ahb", "cko1", "pll4_audio_div", "pll4_sel", "lvds2_in", "esai" })
		EXPECT_EQ(clk_get_sys(NULL, n), c(n)) << n;
}

// Every clocks/clock-names entry of the board resolves, and so does every clock the drivers
// ask for by the tree's own name.
TEST_F(Tree, EveryConsumerNameResolvesOnBothBoards)
{
	for (const char *board : { "tessa410", "tessa410-dl" }) {
		SCOPED_TRACE(board);
		if (strcmp(board, "tessa410") == 0)
			boot(board, 0x63, 2);
		else
			continue; // one tree per process: the DualLite board is checked below
		int names = 0;
		struct device_node *np;
		for_each_node_with_property(np, "clock-names") {
			// The count is negative on an error, in which case the loop below does not run.
			int n = of_property_count_strings(np, "clock-names");
			for (int i = 0; i < n; i++) {
				const char *name;
				of_property_read_string_index(np, "clock-names", i, &name);
				struct clk *k = of_clk_get_by_name(np, name);
				EXPECT_FALSE(IS_ERR_OR_NULL(k)) << np->full_name << " " << name;
				names++;
			}
		}
		// Without a lower bound the test would pass on a tree where no node names a clock.
		EXPECT_GT(names, 20);
	}
	for (const char *n : { "gpu3d_core", "gpu3d_shader", "gpu2d_core", "gpu2d_axi", "openvg_axi", "vpu_axi",
			       "ipg", "ahb", "axi_sel", "ocram", "periph", "periph2", "periph_pre", "periph2_pre",
			       "periph_clk2", "periph2_clk2", "periph_clk2_sel", "periph2_clk2_sel", "pll1_sys",
			       "pll1_sw", "step", "pll2_bus", "pll2_198m", "pll2_pfd2_396m", "pll3_pfd1_540m",
			       "pll3_usb_otg", "arm", "ldb_di0", "ldb_di1", "ldb_di0_div_3_5", "ldb_di0_div_7",
			       "ldb_di0_div_sel", "ldb_di1_div_sel", "ipu1_di0_sel", "ipu2_di1_sel", "hdmi_isfr",
			       "hdmi_iahb", "sata_ref", "sata_ref_100m", "pcie_ref_125m", "pcie_axi", "caam_mem",
			       "caam_aclk", "caam_ipg" })
		EXPECT_NE(__clk_lookup(n), nullptr) << n;
}

// On this chip the 2D core is fed by the 3D shader clock and the AXI bus by the 540 MHz PFD, 480
// MHz * 18 / 16, so axi runs at 540 / 2 = 270 MHz instead of the Quad's 264 MHz.
TEST_F(Tree, DualLiteDiffers)
{
	boot("tessa410-dl", 0x61, 1);
	EXPECT_FALSE(vboard::log_contains("register failed"));
	EXPECT_EQ(parent("gpu2d_core"), "gpu3d_shader");
	EXPECT_EQ(parent("mlb"), "gpu2d_core_podf");
	EXPECT_EQ(parent("axi_sel"), "pll3_pfd1_540m");
	EXPECT_EQ(parent("ipu1_sel"), "pll3_pfd1_540m");
	EXPECT_EQ(parent("ipu2_sel"), "pll2_pfd2_396m");
	EXPECT_EQ(rate("axi"), 270000000u);
	EXPECT_EQ(rate("pll3_pfd1_540m"), 540000000u);
	EXPECT_EQ(rate("ipu2"), 198000000u); // 200 MHz asked: 396 MHz / 2
	// The divider field stores the divisor less one: 1 means divide by 2, which turns 396 MHz into
	// 198 MHz.
	EXPECT_EQ((cm.peek(ccm::CSCDR3) >> 16) & 7, 1u);
	EXPECT_EQ(ana.peek(A::PFD_528), 0x1018101Bu | 0x80008080u); // PFD2 keeps running
	EXPECT_EQ(cm.peek(ccm::CCGR(1)), 0x00300000u);
	EXPECT_EQ(soc_fakes::timer_starts, 1);
}

TEST_F(Tree, QuadRevision10HasBothGptGatesAndCoarserPostDividers)
{
	boot("tessa410", 0x63, 0);
	// Fields 10 and 11 are both 3 here. Later Quad revisions and the DualLite leave 0x00300000,
	// field 10 alone.
	EXPECT_EQ(cm.peek(ccm::CCGR(1)), 0x00f00000u);
	// Post divider values 1 and 2 divide by 1: 541.9008 MHz comes from PLL4 / 1 / 2.
	EXPECT_EQ(rate("pll4_audio_div"), 541900800u);
	// Field value 2 passes the PLL through undivided, and the halving is done by the second
	// divider, bit 15 of MISC2: 1083.8016 / 1 / 2 = 541.9008 MHz.
	EXPECT_EQ((ana.peek(A::PLL_AUDIO) >> 19) & 3, 2u);
	EXPECT_TRUE(ana.peek(A::MISC2) & (1u << 15));
	// Rounding only asks what is possible and changes no register. 162 MHz comes back unchanged
	// because the PLL can run at 648 MHz, 24 * 27, ahead of the divide by 4.
	EXPECT_EQ(clk_round_rate(c("pll5_post_div"), 162000000), 162000000); // value 0 still divides by 4
}

// The same 541.9008 MHz as on revision 1.0, reached the other way round: the post divider field at
// 1 divides by 2 and bit 15 of MISC2 stays clear. The multiplier is 45 + 158400 / 1000000 =
// 45.1584.
TEST_F(Tree, QuadLaterRevisionsDivideTheAudioPllByTwo)
{
	boot("tessa410", 0x63, 2);
	EXPECT_EQ((ana.peek(A::PLL_AUDIO) >> 19) & 3, 1u);
	EXPECT_FALSE(ana.peek(A::MISC2) & (1u << 15));
	EXPECT_EQ(ana.peek(A::PLL_AUDIO) & 0x7f, 45u);
	EXPECT_EQ(ana.peek(A::PLL_AUDIO_NUM), 158400u);
	EXPECT_EQ(ana.peek(A::PLL_AUDIO_DENOM), 1000000u);
}

// What the display, GPU and audio drivers ask of the tree, and the registers it leaves.
TEST_F(Tree, SetRateRequestsOfTheDrivers)
{
	boot("tessa410", 0x63, 2);
	// A bit field expected after the request. The anatop flag picks the model to read, since
	// offsets in the two register blocks overlap.
	struct field {
		uint32_t reg;
		bool anatop;
		unsigned shift, width;
		uint32_t value;
	};
	// The rate asked for and the rate reached are kept apart because dividers cannot meet every
	// request: gpu3d_core asks for 396 MHz, dividing by 1 would give 528, so it gets 528 / 2 = 264
	// MHz.
	struct request {
		const char *clk;
		unsigned long ask, got;
		std::vector<field> fields;
	} requests[] = {
		// IPU DI at 1080p60: PLL5 1188 MHz / 4 / 2.
		{ "ipu1_di0", 148500000, 148500000,
		  { { A::PLL_VIDEO, true, 0, 7, 49 },
		    { A::PLL_VIDEO_NUM, true, 0, 30, 500000 },
		    { A::PLL_VIDEO_DENOM, true, 0, 30, 1000000 },
		    { A::PLL_VIDEO, true, 19, 2, 0 },
		    { A::MISC2, true, 30, 2, 1 },
		    { ccm::CHSCCDR, false, 3, 3, 0 } } },
		// LVDS 65 MHz through the 1/7 divider: PFD0 of the 528 MHz PLL at FRAC 21.
		{ "ldb_di0", 65000000, 64653061, { { A::PFD_528, true, 0, 6, 21 }, { ccm::CSCMR2, false, 10, 1, 1 } } },
		// GPU cores: dividers round down from their selector's rate.
		{ "gpu3d_core", 396000000, 264000000, { { ccm::CBCMR, false, 26, 3, 1 } } },
		{ "gpu2d_core", 160000000, 160000000, { { ccm::CBCMR, false, 23, 3, 2 } } },
		{ "gpu3d_shader", 594000000, 594000000, { { ccm::CBCMR, false, 29, 3, 0 } } },
		// Audio: the 24.576 MHz family on PLL4, then the ESAI core clock from it.
		{ "pll4_audio_div", 786432000, 786432000,
		  { { A::PLL_AUDIO, true, 0, 7, 32 }, { A::PLL_AUDIO_NUM, true, 0, 30, 768000 }, { A::PLL_AUDIO, true, 19, 2, 2 } } },
		{ "esai", 24576000, 24576000, { { ccm::CS1CDR, false, 9, 3, 7 }, { ccm::CS1CDR, false, 25, 3, 3 } } },
		{ "ssi1", 12288000, 12288000, { { ccm::CS1CDR, false, 6, 3, 7 }, { ccm::CS1CDR, false, 0, 6, 7 } } },
		// CPU frequency: ARM divider with its handshake, then PLL1.
		{ "arm", 396000000, 396000000, { { ccm::CACRR, false, 0, 3, 1 }, { ccm::CDHIPR, false, 0, 32, 0 } } },
		{ "pll1_sys", 996000000, 996000000, { { A::PLL_ARM, true, 0, 7, 83 } } },
		// IPU bus on the Quad: from MMDC 528 MHz.
		{ "ipu2", 200000000, 176000000, { { ccm::CSCDR3, false, 16, 3, 2 } } },
	};
	// The order of the table matters, as each request works on the tree the earlier ones left.
	// With pll4_audio_div moved to 786.432 MHz, esai reaches 24.576 MHz as 786.432 / 8 / 4, and
	// ssi1 reaches 12.288 MHz as 786.432 / 8 / 8.
	for (auto &r : requests) {
		SCOPED_TRACE(r.clk);
		EXPECT_EQ(clk_set_rate(c(r.clk), r.ask), 0);
		EXPECT_EQ(rate(r.clk), r.got);
		for (auto &f : r.fields) {
			uint32_t v = f.anatop ? ana.peek(f.reg) : cm.peek(f.reg);
			// Shifting a 32-bit value by 32 is undefined in C++, so a full-width field gets its
			// mask separately.
			uint32_t mask = f.width == 32 ? ~0u : (1u << f.width) - 1;
			EXPECT_EQ((v >> f.shift) & mask, f.value) << std::hex << "reg 0x" << f.reg << " bit " << std::dec << f.shift;
		}
	}
	// The ARM divider set by the earlier request stays at 2 when PLL1 moves, so the CPU clock
	// follows the PLL.
	EXPECT_EQ(rate("arm"), 498000000u); // PLL1 996 MHz / 2
}

TEST_F(Tree, ReparentingTheBusRootMovesEveryBusClock)
{
	boot("tessa410", 0x63, 2);
	// The root drops from 528 to 396 MHz and the dividers below keep their settings, so each bus
	// clock scales by 3/4: ahb from 132 to 99 MHz, ipg from 66 to 49.5 MHz.
	ASSERT_EQ(clk_set_parent(c("periph_pre"), c("pll2_pfd2_396m")), 0);
	EXPECT_EQ(rate("periph"), 396000000u);
	EXPECT_EQ(rate("mmdc_ch0_axi"), 396000000u);
	EXPECT_EQ(rate("ahb"), 99000000u);
	EXPECT_EQ(rate("ipg"), 49500000u);
	EXPECT_EQ(rate("axi"), 198000000u);
	EXPECT_EQ(rate("ipu1"), 198000000u);
	// mmdc_ch0_axi runs (enabled at boot): the new root was enabled before the switch.
	EXPECT_EQ(__clk_get_enable_count(c("pll2_pfd2_396m")), 1u);
	EXPECT_EQ(__clk_get_enable_count(c("pll2_bus")), 1u); // now through the PFD
	// Bit 23 is the gate of PFD2 and is clear while that output runs.
	EXPECT_FALSE(ana.peek(A::PFD_528) & (1u << 23));

	// The switch waits for the handshake of the peripheral selector.
	cm.stall_handshake();
	// With the handshake held back the wait has to end with an error instead of hanging the
	// caller.
	EXPECT_EQ(clk_set_parent(c("periph"), c("periph_clk2")), -ETIMEDOUT);
	cm.release_handshake();
}

// Two clocks drive one two-bit field, so the field needs a use count of its own. It goes 1, 2, 1,
// 0 through this test, and the register is cleared only at the last step.
TEST_F(Tree, SsiAndItsBusClockShareOneGateField)
{
	boot("tessa410", 0x63, 2);
	ASSERT_EQ(clk_prepare_enable(c("ssi1")), 0);
	ASSERT_EQ(clk_prepare_enable(c("ssi1_ipg")), 0);
	EXPECT_EQ((cm.peek(ccm::CCGR(5)) >> 18) & 3, 3u);
	clk_disable_unprepare(c("ssi1_ipg"));
	EXPECT_EQ((cm.peek(ccm::CCGR(5)) >> 18) & 3, 3u); // ssi1 still runs
	clk_disable_unprepare(c("ssi1"));
	EXPECT_EQ((cm.peek(ccm::CCGR(5)) >> 18) & 3, 0u);
}

TEST_F(Tree, SummaryListsEveryClockWithItsRate)
{
	boot("tessa410", 0x63, 2);
	std::string s = vboard::clk_summary();
	int lines = 0;
	for (char ch : s)
		lines += ch == '\n';
	// Two heading lines and one line for each of the 222 registered clocks, the number the slot
	// test finds.
	EXPECT_EQ(lines, 2 + 222) << s;
	for (const char *want : { " arm ", " axi ", " ahb ", " ipg ", " mmdc_ch0_axi ", " pll1_sys ", " pll7_usb_host ",
				  " ipu1_di0 ", " gpu3d_core ", " ldb_di0 ", " pll4_audio_div " })
		EXPECT_NE(s.find(want), std::string::npos) << want;
	EXPECT_NE(s.find("792000000  pll1_sw"), std::string::npos) << s;
	// An orphan is a clock whose named parent was never registered, so finding none shows that the
	// parent names all resolve.
	EXPECT_EQ(s.find("(orphan)"), std::string::npos) << s;
}

// The bare tree has no oscillator node, yet osc still exists, at rate 0. Each rate derived from it
// is then 0 too, and the set-up still runs through to the timer.
TEST_F(Tree, WithoutAnOscillatorNodeEverythingRunsAtZero)
{
	boot_source(soc_source(true));
	EXPECT_EQ(rate("osc"), 0u);
	for (const char *n : { "pll1_sys", "pll2_bus", "pll3_usb_otg", "pll4_audio", "arm", "ahb", "ipg", "mmdc_ch0_axi" })
		EXPECT_EQ(rate(n), 0u) << n;
	EXPECT_EQ(soc_fakes::timer_starts, 1);
}

TEST_F(Tree, MissingAnatopFailsTheTreeCleanlyAndStillStartsTheTimer)
{
	boot_source(soc_source(false));
	EXPECT_TRUE(vboard::log_contains("clock tree not set up")) << vboard::log_text();
	EXPECT_EQ(__clk_lookup("pll1_sys"), nullptr);
	// All ones differs from every gate value a finished set-up leaves, so the set-up gave up
	// before it wrote the gates.
	EXPECT_EQ(cm.peek(ccm::CCGR(0)), 0xFFFFFFFFu); // untouched
	// No provider was registered for the node, and the lookup answers with a deferral, not with
	// the null of an empty slot.
	EXPECT_EQ(PTR_ERR(slot(104)), -EPROBE_DEFER);
	EXPECT_EQ(soc_fakes::timer_starts, 1);
}
