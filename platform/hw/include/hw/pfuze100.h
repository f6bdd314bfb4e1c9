#pragma once
// The PFUZE100 power-management chip as an I2C register file: identification, switcher
// voltage/standby/mode registers, the boost, SNVS, DDR reference and LDO registers.
#include <hw/i2c.h>

namespace vboard::hw {

class pfuze100_model : public i2c_regfile {
public:
	static constexpr uint8_t DEVICEID = 0x00, REVID = 0x03, SW1ABVOL = 0x20, SW1CVOL = 0x2e, SW2VOL = 0x35,
				 SW3AVOL = 0x3c, SW3BVOL = 0x43, SW4VOL = 0x4a, SWBSTCON1 = 0x66, VREFDDRCON = 0x6a,
				 VSNVSVOL = 0x6b, VGEN1VOL = 0x6c;
	pfuze100_model();
	// What the chip's one-time-programmable settings leave in a switcher's range select
	// (bit 6 of its voltage register: the 800 mV / 50 mV range).
	void strap_high_range(uint8_t vol_reg, bool high);
	void set_device_id(uint8_t id) { poke(DEVICEID, id); }

protected:
	bool read_reg(uint8_t reg, uint8_t &value) override;
	bool write_reg(uint8_t reg, uint8_t value) override;
};

} // namespace vboard::hw
