// Model of the System Reset Controller: SCR with its self-clearing block-reset bits (GPU,
// VPU, IPU1, OpenVG, IPU2), which clear after a delay of board time (or never, for time-out
// tests), the per-core reset (bits 13+n) and enable (bits 21+n) bits that start and stop
// the secondary cores, and GPR1..GPR10 (jump address and argument word per core).
// Left out: the boot-mode and reset-status registers' meaning (stored only), the warm-reset
// behaviour of SCR bit 0.
// Choice: a core's reset bit written with its enable bit set (re)starts the core at its jump
// address as it reads at that moment; written with the enable bit clear it stops the core.
#include <hw/soc.h>

namespace vboard::hw {

namespace {

constexpr uint32_t SCR = 0x00, SBMR1 = 0x04, SRSR = 0x08, SISR = 0x14, SIMR = 0x18, SBMR2 = 0x1C;
constexpr uint32_t BLOCK_RESETS = 1u << 1 | 1u << 2 | 1u << 3 | 1u << 4 | 1u << 12;
constexpr uint32_t CORE_RESETS = 0xFu << 13;
constexpr uint64_t DEFAULT_BLOCK_RESET_NS = 2000;

constexpr uint32_t core_reset(unsigned n) { return 1u << (13 + n); }
constexpr uint32_t core_enable(unsigned n) { return 1u << (21 + n); }

const reg src_regs[] = {
	{ SCR, "SCR", 0x00000521, 0xFFFFFFFF, 0, BLOCK_RESETS | CORE_RESETS },
	{ SBMR1, "SBMR1", 0, 0 },
	{ SRSR, "SRSR", 0x00000001, 0, 0x3F },
	{ SISR, "SISR", 0, 0 },
	{ SIMR, "SIMR", 0x1F, 0x1F },
	{ SBMR2, "SBMR2", 0, 0 },
	{ 0x20, "GPR1" }, { 0x24, "GPR2" }, { 0x28, "GPR3" }, { 0x2C, "GPR4" }, { 0x30, "GPR5" },
	{ 0x34, "GPR6" }, { 0x38, "GPR7" }, { 0x3C, "GPR8" }, { 0x40, "GPR9" }, { 0x44, "GPR10" },
};

} // namespace

src_model::src_model() : reg_block("src", src_regs)
{
	set_block_reset_delay(DEFAULT_BLOCK_RESET_NS);
}

void src_model::set_block_reset_delay(uint64_t ns) { set_self_clear_delay(SCR, BLOCK_RESETS, ns); }

void src_model::write_reg(uint32_t offset, uint32_t old, uint32_t value)
{
	if (offset != SCR)
		return;
	for (unsigned n = 1; n < cpu_cores::max; n++)
		if (value & core_reset(n))
			board_soc().cpus.reset_core(n, value & core_enable(n), r(0x20 + 8 * n));
}

} // namespace vboard::hw
