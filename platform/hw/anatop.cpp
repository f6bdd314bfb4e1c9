// Model of the i.MX6 Quad/DualLite analog block (ANATOP).
//
// Modelled: the PLL control registers with their SET/CLR/TOG aliases and their lock
// detectors (LOCK, bit 31, rises a lock time after the PLL powers up or its multiplier or
// fraction changes, and drops while it is powered down; a test can make a PLL that never
// locks), the fraction registers of the audio and video PLLs, the two PFD banks, MISC1/MISC2,
// the regulator, temperature-sensor and USB charger-detector registers as storage, and
// DIGPROG naming the chip (Quad 0x63 or DualLite 0x61, revision 1.minor). DIGPROG of the
// i.MX6SoloLite (0x280) reads 0.
// Left out: the clocks themselves (no rates are computed), spread spectrum, the regulators'
// and the temperature sensor's behaviour, the USB VBUS detectors.
// Choices where the hardware leaves one: the reset values are what the boot ROM and boot
// loader leave at kernel entry (ARM PLL at 792 MHz, 528 MHz and 480 MHz PLLs running and
// locked, audio, video and Ethernet PLLs powered down in bypass); a PLL running at reset is
// locked at once; the USB PLLs power up with POWER (bit 12) set, every other PLL powers down
// with it set.
#include <hw/anatop.h>

#include <vboard/clock.h>

#include <linux/printk.h>

namespace vboard::hw {

namespace {

using a = anatop_model;

constexpr uint32_t PLL_WRITABLE = ~a::PLL_LOCK;
constexpr uint32_t DIV_SELECT = 0x7F;

constexpr reg anatop_regs[] = {
	{ a::PLL_ARM, "PLL_ARM", 0x80002042, PLL_WRITABLE, 0, 0, true },
	{ a::PLL_USB1, "PLL_USB1", 0x80003040, PLL_WRITABLE, 0, 0, true },
	{ a::PLL_USB2, "PLL_USB2", 0x00012000, PLL_WRITABLE, 0, 0, true },
	{ a::PLL_SYS, "PLL_SYS", 0x80002001, PLL_WRITABLE, 0, 0, true },
	{ a::PLL_SYS_SS, "PLL_SYS_SS", 0x00000000 },
	{ a::PLL_SYS_NUM, "PLL_SYS_NUM", 0x00000000, 0x3FFFFFFF },
	{ a::PLL_SYS_DENOM, "PLL_SYS_DENOM", 0x00000012, 0x3FFFFFFF },
	{ a::PLL_AUDIO, "PLL_AUDIO", 0x00011006, PLL_WRITABLE, 0, 0, true },
	{ a::PLL_AUDIO_NUM, "PLL_AUDIO_NUM", 0x00000000, 0x3FFFFFFF },
	{ a::PLL_AUDIO_DENOM, "PLL_AUDIO_DENOM", 0x00000012, 0x3FFFFFFF },
	{ a::PLL_VIDEO, "PLL_VIDEO", 0x0001100C, PLL_WRITABLE, 0, 0, true },
	{ a::PLL_VIDEO_NUM, "PLL_VIDEO_NUM", 0x00000000, 0x3FFFFFFF },
	{ a::PLL_VIDEO_DENOM, "PLL_VIDEO_DENOM", 0x00000012, 0x3FFFFFFF },
	{ a::PLL_MLB, "PLL_MLB", 0x00010000, PLL_WRITABLE, 0, 0, true },
	{ a::PLL_ENET, "PLL_ENET", 0x00011001, PLL_WRITABLE, 0, 0, true },
	// PFD bytes: FRAC 12, 16, 17, 19 (720, 540, 508, 454 MHz) and 27, 16, 24 (352, 594,
	// 396 MHz), all ungated.
	{ a::PFD_480, "PFD_480", 0x1311100C, 0xFFFFFFFF, 0, 0, true },
	{ a::PFD_528, "PFD_528", 0x1018101B, 0xFFFFFFFF, 0, 0, true },
	{ a::REG_1P1, "REG_1P1", 0x00001073, 0xFFFFFFFF, 0, 0, true },
	{ a::REG_3P0, "REG_3P0", 0x00000F74, 0xFFFFFFFF, 0, 0, true },
	{ a::REG_2P5, "REG_2P5", 0x00005071, 0xFFFFFFFF, 0, 0, true },
	{ a::REG_CORE, "REG_CORE", 0x00402010, 0xFFFFFFFF, 0, 0, true },
	{ a::ANA_MISC0, "ANA_MISC0", 0x04000000, 0xFFFFFFFF, 0, 0, true },
	{ a::MISC1, "MISC1", 0x00000000, 0xFFFFFFFF, 0, 0, true },
	{ a::MISC2, "MISC2", 0x00272727, 0xFFFFFFFF, 0, 0, true },
	{ a::TEMPSENSE0, "TEMPSENSE0", 0x00000001, 0xFFFFFFFF, 0, 0, true },
	{ a::TEMPSENSE1, "TEMPSENSE1", 0x00000001, 0xFFFFFFFF, 0, 0, true },
	{ a::USB1_CHRG_DETECT, "USB1_CHRG_DETECT", 0, 0xFFFFFFFF, 0, 0, true },
	{ a::USB2_CHRG_DETECT, "USB2_CHRG_DETECT", 0, 0xFFFFFFFF, 0, 0, true },
	{ a::DIGPROG, "DIGPROG", 0x00630002, 0 },
	{ a::DIGPROG_SL, "DIGPROG_SL", 0, 0 },
};

constexpr uint32_t plls[] = { a::PLL_ARM, a::PLL_USB1,  a::PLL_USB2, a::PLL_SYS,
			      a::PLL_AUDIO, a::PLL_VIDEO, a::PLL_MLB, a::PLL_ENET };

} // namespace

anatop_model::anatop_model() : reg_block("anatop", anatop_regs) {}

anatop_model::~anatop_model()
{
	std::lock_guard g(lock_);
	for (auto &[pll, ev] : lock_events_)
		cancel_event(ev);
}

void anatop_model::set_digprog(uint32_t type, uint32_t minor)
{
	std::lock_guard g(lock_);
	digprog_ = (type & 0xFF) << 16 | (minor & 0xFF);
	poke(DIGPROG, digprog_);
}

bool anatop_model::is_pll(uint32_t offset)
{
	for (uint32_t p : plls)
		if (p == offset)
			return true;
	return false;
}

bool anatop_model::powered(uint32_t pll, uint32_t value)
{
	bool power_bit = value & PLL_POWER;
	return (pll == PLL_USB1 || pll == PLL_USB2) ? power_bit : !power_bit;
}

// The loop starts over: LOCK drops and rises a lock time later if the PLL is powered.
void anatop_model::relock(uint32_t pll)
{
	if (auto it = lock_events_.find(pll); it != lock_events_.end()) {
		cancel_event(it->second);
		lock_events_.erase(it);
	}
	r(pll) &= ~PLL_LOCK;
	if (!powered(pll, r(pll)) || never_[pll])
		return;
	lock_events_[pll] = call_after(
		lock_ns_,
		[this, pll] {
			std::lock_guard g(lock_);
			lock_events_.erase(pll);
			if (powered(pll, r(pll)) && !never_[pll])
				r(pll) |= PLL_LOCK;
		},
		"pll lock");
}

void anatop_model::pll_never_locks(uint32_t pll, bool never)
{
	std::lock_guard g(lock_);
	if (!is_pll(pll)) {
		pr_warn("anatop: 0x%03x is no PLL\n", pll);
		return;
	}
	never_[pll] = never;
	relock(pll);
}

void anatop_model::write_reg(uint32_t offset, uint32_t old, uint32_t value)
{
	switch (offset) {
	case PLL_AUDIO_NUM:
	case PLL_AUDIO_DENOM:
		if (old != value)
			relock(PLL_AUDIO);
		break;
	case PLL_VIDEO_NUM:
	case PLL_VIDEO_DENOM:
		if (old != value)
			relock(PLL_VIDEO);
		break;
	default:
		if (!is_pll(offset))
			break;
		if (powered(offset, old) != powered(offset, value) || ((old ^ value) & DIV_SELECT))
			relock(offset);
		break;
	}
}

void anatop_model::on_reset()
{
	for (auto &[pll, ev] : lock_events_)
		cancel_event(ev);
	lock_events_.clear();
	poke(DIGPROG, digprog_);
	for (uint32_t p : plls) {
		uint32_t v = peek(p) & ~PLL_LOCK;
		if (powered(p, v) && !never_[p])
			v |= PLL_LOCK;
		poke(p, v);
	}
}

} // namespace vboard::hw
