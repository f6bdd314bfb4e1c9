#pragma once
// The SoC's analog block (ANATOP): the seven PLLs with their lock detectors, the two PFD
// banks, the miscellaneous clock controls, the LDO regulator and temperature-sensor
// registers (storage only), the USB charger detectors and the chip's identification
// (DIGPROG). The board's instance is board_soc().anatop (hw/soc.h).
#include <hw/regs.h>

#include <map>

namespace vboard::hw {

class anatop_model : public reg_block {
public:
	static constexpr uint32_t phys = 0x020C8000, size = 0x1000;

	static constexpr uint32_t PLL_ARM = 0x000, PLL_USB1 = 0x010, PLL_USB2 = 0x020, PLL_SYS = 0x030,
				  PLL_SYS_SS = 0x040, PLL_SYS_NUM = 0x050, PLL_SYS_DENOM = 0x060,
				  PLL_AUDIO = 0x070, PLL_AUDIO_NUM = 0x080, PLL_AUDIO_DENOM = 0x090,
				  PLL_VIDEO = 0x0A0, PLL_VIDEO_NUM = 0x0B0, PLL_VIDEO_DENOM = 0x0C0,
				  PLL_MLB = 0x0D0, PLL_ENET = 0x0E0, PFD_480 = 0x0F0, PFD_528 = 0x100,
				  REG_1P1 = 0x110, REG_3P0 = 0x120, REG_2P5 = 0x130, REG_CORE = 0x140,
				  ANA_MISC0 = 0x150, MISC1 = 0x160, MISC2 = 0x170, TEMPSENSE0 = 0x180,
				  TEMPSENSE1 = 0x190, USB1_CHRG_DETECT = 0x1B0, USB2_CHRG_DETECT = 0x210,
				  DIGPROG = 0x260, DIGPROG_SL = 0x280;
	static constexpr uint32_t PLL_LOCK = 1u << 31, PLL_BYPASS = 1u << 16, PLL_ENABLE = 1u << 13,
				  PLL_POWER = 1u << 12;

	anatop_model();
	~anatop_model() override;

	// The chip the block identifies: DIGPROG = type << 16 | minor (0x63 i.MX6Q, 0x61
	// i.MX6DL, silicon revision 1.minor); survives reset().
	void set_digprog(uint32_t type, uint32_t minor);
	// Time from a PLL's power-up (or a change of its multiplier) to its LOCK bit.
	void set_lock_time(uint64_t ns) { lock_ns_ = ns; }
	// A PLL whose loop never locks (its control register's offset), or locks again.
	void pll_never_locks(uint32_t pll, bool never = true);
	bool pll_locked(uint32_t pll) const { return peek(pll) & PLL_LOCK; }

protected:
	void write_reg(uint32_t offset, uint32_t old, uint32_t value) override;
	void on_reset() override;

private:
	static bool is_pll(uint32_t offset);
	static bool powered(uint32_t pll, uint32_t value);
	void relock(uint32_t pll);

	uint32_t digprog_ = 0x00630002;
	uint64_t lock_ns_ = 50000;
	std::map<uint32_t, bool> never_;
	std::map<uint32_t, uint64_t> lock_events_;
};

} // namespace vboard::hw
