// Model of the PFUZE100: registers 0x00..0x7f as storage, with the chip's identification
// read-only and the switchers' range-select bit (bit 6 of SW2..SW4's voltage registers)
// fixed by the one-time-programmable settings.
// Left out: the outputs themselves (no voltages are produced), sequencing, interrupts.
// Choice where the hardware leaves one: the reset values are those of this board's
// programming (SW1AB/SW1C 1.375 V, SW2 3.3 V in the high range, SW3A/SW3B 1.5 V, SW4
// 1.8 V, VGEN1..6 off at their lowest voltage); a register above 0x7f is not acknowledged.
#include <hw/pfuze100.h>

#include <linux/printk.h>

namespace vboard::hw {

pfuze100_model::pfuze100_model() : i2c_regfile("pfuze100")
{
	poke(DEVICEID, 0x10);
	poke(REVID, 0x21);
	poke(SW1ABVOL, 43);
	poke(SW1CVOL, 43);
	poke(SW2VOL, 0x40 | 50);
	poke(SW3AVOL, 44);
	poke(SW3BVOL, 44);
	poke(SW4VOL, 56);
	poke(VSNVSVOL, 6);
}

void pfuze100_model::strap_high_range(uint8_t vol_reg, bool high)
{
	poke(vol_reg, high ? peek(vol_reg) | 0x40 : peek(vol_reg) & ~0x40);
}

bool pfuze100_model::read_reg(uint8_t reg, uint8_t &value)
{
	if (reg > 0x7f)
		return false;
	value = regs_[reg];
	return true;
}

bool pfuze100_model::write_reg(uint8_t reg, uint8_t value)
{
	switch (reg) {
	case DEVICEID:
	case REVID:
		return true; // read-only
	case SW2VOL:
	case SW3AVOL:
	case SW3BVOL:
	case SW4VOL:
		regs_[reg] = (regs_[reg] & 0x40) | (value & ~0x40);
		return true;
	default:
		if (reg > 0x7f)
			return false;
		regs_[reg] = value;
		return true;
	}
}

} // namespace vboard::hw
