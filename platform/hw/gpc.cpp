// Models of the GPC and of the MMDC's power-saving register.
//
// GPC modelled: CNTR's request bits (PU down 0, PU up 1, display down 4, display up 5),
// each self-clearing once its power switch is over (5 us of board time by default, or
// never); IMR1..IMR4 (reset: all unmasked); the PGC control, timing and status registers
// of the display, GPU and CPU domains as storage. Left out: the wake-up logic itself (the
// masks are only stored), the CPU domain's power-down in STOP mode.
// MMDC modelled: MAPSR only (reset 0x00001067: power saving disabled); its status bit 4
// follows bit 0 after a number of reads (the controller's idle counter runs on DDR cycles,
// not on the CPU's time, so reads are what a polling driver sees pass). Other MMDC
// registers are not modelled.
#include <hw/gpc.h>

#include <linux/printk.h>

namespace vboard::hw {

namespace {

using g = gpc_model;
constexpr uint32_t REQ = g::PU_DOWN | g::PU_UP | g::DISP_DOWN | g::DISP_UP;
constexpr uint64_t SWITCH_NS = 5000;

constexpr reg gpc_regs[] = {
	{ g::CNTR, "CNTR", 0x00100000, 0x0001003F, 0, REQ },
	{ g::IMR1, "IMR1" },
	{ g::IMR1 + 4, "IMR2" },
	{ g::IMR1 + 8, "IMR3" },
	{ g::IMR1 + 12, "IMR4" },
	{ g::PGC_DISP_CTRL, "PGC_DISP_CTRL", 0, 0x1 },
	{ g::PGC_DISP_PUPSCR, "PGC_DISP_PUPSCR", 0x00000F01 },
	{ g::PGC_DISP_PDNSCR, "PGC_DISP_PDNSCR", 0x00000101 },
	{ g::PGC_DISP_SR, "PGC_DISP_SR", 0, 0, 0x1 },
	{ g::PGC_GPU_CTRL, "PGC_GPU_CTRL", 0, 0x1 },
	{ g::PGC_GPU_PUPSCR, "PGC_GPU_PUPSCR", 0x00000F01 },
	{ g::PGC_GPU_PDNSCR, "PGC_GPU_PDNSCR", 0x00000101 },
	{ g::PGC_GPU_SR, "PGC_GPU_SR", 0, 0, 0x1 },
	{ g::PGC_CPU_CTRL, "PGC_CPU_CTRL", 0, 0x1 },
	{ g::PGC_CPU_PUPSCR, "PGC_CPU_PUPSCR", 0x00000F01 },
	{ g::PGC_CPU_PDNSCR, "PGC_CPU_PDNSCR", 0x00000101 },
	{ g::PGC_CPU_SR, "PGC_CPU_SR", 0, 0, 0x1 },
};

constexpr reg mmdc_regs[] = {
	{ mmdc_model::MAPSR, "MAPSR", 0x00001067, 0xFFFFFFEF },
};

} // namespace

gpc_model::gpc_model() : reg_block("gpc", gpc_regs) { set_switch_time(SWITCH_NS); }

void gpc_model::set_switch_time(uint64_t ns) { set_self_clear_delay(CNTR, REQ, ns); }

void gpc_model::write_reg(uint32_t offset, uint32_t old, uint32_t value)
{
	if (offset == CNTR && (value & (PU_DOWN | PU_UP)) == (PU_DOWN | PU_UP))
		pr_warn("gpc: PU power-down and power-up requested together\n");
}

void gpc_model::self_cleared(uint32_t offset, uint32_t bits)
{
	if (offset != CNTR)
		return;
	// A power-down switches the domain off only when its PGC allows it.
	if ((bits & PU_DOWN) && (peek(PGC_GPU_CTRL) & 1)) {
		pu_on_ = false;
		downs_++;
	}
	if (bits & PU_UP) {
		pu_on_ = true;
		ups_++;
	}
}

mmdc_model::mmdc_model() : reg_block("mmdc", mmdc_regs) {}

uint32_t mmdc_model::read_reg(uint32_t offset, uint32_t value)
{
	if (offset == MAPSR && !(value & 1) && !(value & 0x10) && entry_reads_ != never &&
	    ++reads_ >= entry_reads_) {
		value |= 0x10;
		poke(MAPSR, value);
	}
	return value;
}

void mmdc_model::write_reg(uint32_t offset, uint32_t old, uint32_t value)
{
	if (offset != MAPSR)
		return;
	reads_ = 0;
	if (value & 1)
		poke(MAPSR, value & ~0x10u);
}

gpc_model &board_gpc()
{
	static gpc_model *m = [] {
		auto *g = new gpc_model; // lives as long as the process, as the bus does
		if (!attach(gpc_model::phys, gpc_model::size, *g))
			pr_err("gpc: cannot attach at 0x%08x\n", gpc_model::phys);
		return g;
	}();
	return *m;
}

mmdc_model &board_mmdc()
{
	static mmdc_model *m = [] {
		auto *d = new mmdc_model;
		if (!attach(mmdc_model::phys, mmdc_model::size, *d))
			pr_err("mmdc: cannot attach at 0x%08x\n", mmdc_model::phys);
		return d;
	}();
	return *m;
}

} // namespace vboard::hw
