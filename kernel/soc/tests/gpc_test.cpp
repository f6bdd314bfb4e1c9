// GPC: wake masks following the GIC, the PU domain switched through the "pu" supply's
// notifier in order with the regulator's events, the bounded power-switch polls, and the
// MMDC's automatic power saving.
#include <gtest/gtest.h>
#include <linux/clk-provider.h>
#include <linux/init.h>
#include <linux/interrupt.h>
#include <linux/irq.h>
#include <linux/irqchip.h>
#include <linux/irqchip/arm-gic.h>
#include <linux/ktime.h>
#include <linux/notifier.h>
#include <linux/of.h>
#include <linux/of_platform.h>
#include <linux/platform_device.h>
#include <linux/regulator/consumer.h>
#include <hw/bus.h>
#include <hw/gpc.h>
#include <hw/regs.h>
#include <vboard/dt.h>
#include <vboard/log.h>
#include <vboard/sched.h>

#include "../common.h"

#include <string>
#include <vector>

// Runs the GPC, anatop regulator and MMDC drivers against register models and checks the order in
// which they touch the hardware. SetUp loads a device tree and brings up interrupts, clocks and
// platform devices, but leaves the drivers' initcalls to the tests, which call the records below
// by hand and so control the probe order. bring_up_pu registers the regulator, the test's notifier
// and the GPC driver, then hooks register writes. Notifier events and writes land in one shared
// list, so a test can compare the whole sequence at once.
extern const struct initcall_record __initcall_anatop_regulator_init;
extern const struct initcall_record __initcall_imx_gpc_platdrv_init;
extern const struct initcall_record __initcall_imx_mmdc_init;

using namespace vboard::hw;

namespace {

// Both values have to match the device tree below: the base is the reg of the anatop node and
// 0x140 is its anatop-reg-offset.
constexpr uint32_t ANA = 0x02400000, REG_CORE = 0x140;

constexpr reg ana_regs[] = {
	{ REG_CORE, "REG_CORE", 0, 0xFFFFFFFF, 0, 0, true },
	{ 0x170, "MISC2", 0, 0xFFFFFFFF, 0, 0, true },
	{ 0x1b0, "USB1_CHRG_DETECT" },
	{ 0x210, "USB2_CHRG_DETECT" },
};
struct ana_block : reg_block {
	ana_block() : reg_block("test-anatop", ana_regs) {}
};

// The GPC and the test consumer share one supply, reg_pu, so the test can switch the rail through
// its own handle while the GPC driver reacts as a second consumer. One CPU timing property is
// deliberately zero, for the test of the reset values.
const char *const dts = R"(/dts-v1/;
/ { #address-cells = <1>; #size-cells = <1>; interrupt-parent = <&intc>;
  intc: interrupt-controller@00a01000 { compatible = "arm,cortex-a9-gic"; #interrupt-cells = <3>;
    interrupt-controller; reg = <0x00a01000 0x1000>, <0x00a00100 0x100>; };
  ipg: ipg { compatible = "fixed-clock"; #clock-cells = <0>; clock-frequency = <66000000>; };
  gpu: gpu { compatible = "fixed-clock"; #clock-cells = <0>; clock-frequency = <528000000>; };
  anatop@2400000 { compatible = "dez,vav6u-anatop", "syscon", "simple-bus"; reg = <0x02400000 0x1000>;
    reg_pu: pu { compatible = "dez,anatop-regulator"; regulator-name = "vddpu";
      regulator-min-microvolt = <725000>; regulator-max-microvolt = <1450000>;
      anatop-reg-offset = <0x140>; anatop-vol-bit-shift = <9>; anatop-vol-bit-width = <5>;
      anatop-delay-reg-offset = <0x170>; anatop-delay-bit-shift = <26>; anatop-delay-bit-width = <2>;
      anatop-min-bit-val = <1>; anatop-min-voltage = <725000>; anatop-max-voltage = <1450000>; };
  };
  gpc@020dc000 { compatible = "dez,vav6u-gpc"; reg = <0x020dc000 0x4000>; interrupts = <0 89 4>;
    clocks = <&gpu>, <&gpu>, <&gpu>, <&gpu>, <&gpu>, <&gpu>, <&ipg>;
    clock-names = "gpu3d_core", "gpu3d_shader", "gpu2d_core", "gpu2d_axi", "openvg_axi", "vpu_axi", "ipg";
    pu-supply = <&reg_pu>;
    dez,cpu_pupscr_sw2iso = <0xf>; dez,cpu_pupscr_sw = <0>; dez,cpu_pdnscr_iso2sw = <0x1>; dez,cpu_pdnscr_iso = <0x1>; };
  mmdc@021b0000 { compatible = "dez,vav6u-mmdc"; reg = <0x021b0000 0x4000>; };
  consumer { compatible = "test,consumer"; pu-supply = <&reg_pu>; };
};)";

// What happened, in order, with the board time in microseconds.
std::vector<std::string> seq;
// Runs parallel to seq, as note appends to both. A test that clears one has to clear the other
// before it matches them by index.
std::vector<uint64_t> when;
void note(const std::string &s)
{
	seq.push_back(s);
	when.push_back(ktime_to_us(ktime_get()));
}

// Records the raw event number and returns NOTIFY_OK, which lets the notifiers behind it in the
// chain run as well.
int on_pu_event(struct notifier_block *, unsigned long event, void *)
{
	char buf[24];
	snprintf(buf, sizeof(buf), "event 0x%lx", event);
	note(buf);
	return NOTIFY_OK;
}
struct notifier_block pu_nb = { .notifier_call = on_pu_event };

struct Gpc : testing::Test {
	ana_block ana;
	gpc_model *gpc = &board_gpc();
	struct regulator *pu = nullptr;

	// The order is fixed by what needs what: the interrupt controller comes before the GPC that
	// extends it, and the clocks and devices exist before a test lets a driver probe.
	void SetUp() override
	{
		vboard::set_task_name("main");
		board_mmdc();
		ASSERT_TRUE(attach(ANA, 0x1000, ana));
		// PU on at 0x10; SOC regulating at 0x12.
		ana.poke(REG_CORE, (0x10 << 9) | (0x12 << 18));
		ASSERT_EQ(vboard::dt_load_source(dts), 0) << vboard::log_text();
		irqchip_init();
		imx_gpc_init();
		static const struct of_device_id clks[] = {
			{ .compatible = "fixed-clock", .data = (const void *)(of_clk_init_cb_t)of_fixed_clk_setup },
			{},
		};
		of_clk_init(clks);
		ASSERT_EQ(of_platform_populate(NULL, of_default_bus_match_table, NULL, NULL), 0);
		imx_anatop_init();
	}
	// The PU supply with the GPC on it; the test's notifier runs first.
	void bring_up_pu()
	{
		// The regulator has to be registered first, or the lookup of the supply would find nothing
		// to hand out.
		ASSERT_EQ(__initcall_anatop_regulator_init.fn(), 0);
		pu = regulator_get(&of_find_device_by_node(of_find_node_by_path("/consumer"))->dev, "pu");
		ASSERT_FALSE(IS_ERR(pu));
		ASSERT_EQ(regulator_register_notifier(pu, &pu_nb), 0);
		ASSERT_EQ(__initcall_imx_gpc_platdrv_init.fn(), 0);
		// Write hooks go in last, so that register writes made while probing stay out of the list.
		// Only CNTR writes with a request in the low six bits are noted.
		gpc->set_write_hook([](uint32_t off, uint32_t v) {
			if (off == gpc_model::CNTR && (v & 0x3f))
				note("CNTR=" + std::to_string(v & 0x3f));
		});
		ana.set_write_hook([](uint32_t off, uint32_t v) {
			// Clearing bits 2 and 3 folds the register's set, clear and toggle addresses, 0x144 to
			// 0x14C, onto 0x140, so a write through any of them is noted.
			if ((off & ~0xCu) == REG_CORE)
				note("PU field " + std::to_string((v >> 9) & 0x1f));
		});
	}
};

} // namespace

TEST_F(Gpc, CpuTimingsFromTheTreeKeepFieldsGivenAsZero)
{
	// PUPSCR reset 0x0F01: sw2iso 0xf replaces 0xf, sw 0 keeps 0x01.
	EXPECT_EQ(gpc->peek(gpc_model::PGC_CPU_PUPSCR), 0x0F01u);
	// Both power-down timings are 1 in the tree: iso2sw lands at bit 8 and iso at bit 0, giving
	// 0x0101.
	EXPECT_EQ(gpc->peek(gpc_model::PGC_CPU_PDNSCR), 0x0101u);
	for (unsigned n = 0; n < 4; n++)
		EXPECT_EQ(gpc->imr(n), 0xFFFFFFFFu);
}

// GIC interrupt 52 is bit 20 of IMR1; 130 is bit 2 of IMR4.
TEST_F(Gpc, WakeMasksFollowTheGicAndEnableIrqWake)
{
	irqreturn_t (*handler)(int, void *) = [](int, void *) { return IRQ_HANDLED; };
	ASSERT_EQ(request_irq(52, handler, 0, "a", NULL), 0);
	EXPECT_EQ(gpc->imr(0), ~(1u << 20)) << "unmasked in the GIC, unmasked in the GPC";
	free_irq(52, NULL);
	EXPECT_EQ(gpc->imr(0), 0xFFFFFFFFu);
	ASSERT_EQ(request_irq(52, handler, 0, "a", NULL), 0);

	// Interrupt 52 is requested and also a wake source, while 130 is only a wake source. That is
	// why IMR4 changes for the suspend alone and IMR1 looks the same before, during and after.
	EXPECT_EQ(enable_irq_wake(52), 0);
	EXPECT_EQ(enable_irq_wake(130), 0);
	EXPECT_EQ(gpc->imr(3), 0xFFFFFFFFu) << "wake settings take effect only at suspend";
	// Swaps the wake masks in and, with true, also arms the power-down of the CPU domain, seen as
	// 1 in PGC_CPU_CTRL.
	imx_gpc_pre_suspend(true);
	EXPECT_EQ(gpc->imr(0), ~(1u << 20));
	EXPECT_EQ(gpc->imr(3), ~(1u << 2));
	EXPECT_EQ(gpc->peek(gpc_model::PGC_CPU_CTRL), 1u);
	imx_gpc_post_resume();
	EXPECT_EQ(gpc->imr(0), ~(1u << 20)) << "the masks before suspend come back";
	EXPECT_EQ(gpc->imr(3), 0xFFFFFFFFu);
	EXPECT_EQ(gpc->peek(gpc_model::PGC_CPU_CTRL), 0u);

	EXPECT_EQ(disable_irq_wake(130), 0);
	imx_gpc_mask_all();
	EXPECT_EQ(gpc->imr(0), 0xFFFFFFFFu);
	imx_gpc_restore_all();
	EXPECT_EQ(gpc->imr(0), ~(1u << 20));

	struct irq_data d = {};
	// Four mask registers of 32 bits cover interrupts 32 to 159. The values lie just below, just
	// above and far beyond that range; 32 afterwards is the lowest one accepted.
	for (unsigned irq : { 31u, 160u, 1000u }) {
		d.irq = irq;
		EXPECT_EQ(gic_arch_extn.irq_set_wake(&d, 1), -EINVAL) << irq;
		gic_arch_extn.irq_mask(&d); // ignored, not a write past IMR4
	}
	d.irq = 32;
	EXPECT_EQ(gic_arch_extn.irq_set_wake(&d, 1), 0);
}

TEST_F(Gpc, PuDomainFollowsTheSupplyInOrder)
{
	bring_up_pu();
	// The PU field was preset to 0x10, so the rail counts as on and this call only takes a
	// reference.
	ASSERT_EQ(regulator_enable(pu), 0); // on already: no events
	EXPECT_TRUE(seq.empty());

	ASSERT_EQ(regulator_disable(pu), 0);
	// The domain is switched off, CNTR=1, while the rail still has power, and the field drops to 0
	// only afterwards. Power-up below runs in reverse: rail first, then CNTR=2.
	EXPECT_EQ(seq, (std::vector<std::string>{ "event 0x100", "CNTR=1", "PU field 0", "event 0x80" }));
	EXPECT_FALSE(gpc->pu_powered());

	seq.clear();
	when.clear();
	ASSERT_EQ(regulator_enable(pu), 0);
	EXPECT_EQ(seq, (std::vector<std::string>{ "PU field 16", "event 0x200", "CNTR=2" }));
	EXPECT_TRUE(gpc->pu_powered());
	EXPECT_EQ(gpc->requests(gpc_model::PU_UP), 1u);
	// Stops the test before the indexing below could read past the end of the list.
	ASSERT_EQ(when.size(), 3u);
	EXPECT_GT(when[1], when[0]) << "the domain powers up after the rail's ramp";
	EXPECT_EQ(ana.peek(REG_CORE) >> 18 & 0x1f, 0x12u) << "the SOC rail is untouched";
}

// With the SOC LDO bypassed the PU LDO is bypassed with the domain.
TEST_F(Gpc, BypassedSocLdoSwitchesThePuLdo)
{
	// 0x1f in the SOC field means bypass. On power-up the PU rail first returns to its regulated
	// setting 16 and moves to 31, bypass as well, only after event 0x200 and before the domain is
	// requested.
	ana.poke(REG_CORE, (0x10 << 9) | (0x1f << 18));
	bring_up_pu();
	ASSERT_EQ(regulator_enable(pu), 0);
	ASSERT_EQ(regulator_disable(pu), 0);
	ASSERT_EQ(regulator_enable(pu), 0);
	EXPECT_EQ(seq, (std::vector<std::string>{ "event 0x100", "CNTR=1", "PU field 0", "PU field 0", "event 0x80",
						  "PU field 16", "event 0x200", "PU field 31", "CNTR=2" }));
}

TEST_F(Gpc, PowerSwitchThatNeverEndsIsBounded)
{
	bring_up_pu();
	ASSERT_EQ(regulator_enable(pu), 0);
	gpc->set_switch_time(reg_block::never);
	uint64_t t0 = ktime_to_us(ktime_get());
	// The timeout is only logged. The supply still switches off and the call returns 0, so the log
	// is the one place where the failure shows.
	EXPECT_EQ(regulator_disable(pu), 0);
	EXPECT_TRUE(vboard::log_contains("PU power-down request did not complete in 5000 us"));
	// Measured in board time, with room above the 5000 us limit for the other steps of the
	// switch-off.
	EXPECT_LT(ktime_to_us(ktime_get()) - t0, 20000u);
}

TEST_F(Gpc, MmdcAutomaticPowerSaving)
{
	ASSERT_EQ(__initcall_imx_mmdc_init.fn(), 0);
	// Bit 0 clear leaves power saving enabled, and bit 4 set is the controller's report that it
	// has entered that state.
	EXPECT_EQ(board_mmdc().peek(mmdc_model::MAPSR) & 0x11, 0x10u);
	EXPECT_FALSE(vboard::log_contains("failed to enable automatic power saving"));
}

TEST_F(Gpc, MmdcThatNeverConfirmsIsBusy)
{
	board_mmdc().set_entry_reads(mmdc_model::never);
	// The initcall returns 0 because registering the driver worked. The failed probe shows only in
	// the log, as -16, which is -EBUSY.
	ASSERT_EQ(__initcall_imx_mmdc_init.fn(), 0);
	EXPECT_TRUE(vboard::log_contains("imx_mmdc_probe: failed to enable automatic power saving"));
	EXPECT_TRUE(vboard::log_contains("failed with error -16")) << vboard::log_text();
}
