#pragma once
// The WEIM external bus interface: per chip select six timing words (GCR1, GCR2, RCR1,
// RCR2, WCR1, WCR2), and the general configuration registers, as storage.
#include <hw/regs.h>

namespace vboard::hw {

class weim_model : public reg_block {
public:
	static constexpr uint32_t phys = 0x021B8000, size = 0x4000;
	weim_model();
	// Word w (0..5) of chip select cs.
	uint32_t cs_word(unsigned cs, unsigned w) const { return peek(cs * 0x18 + w * 4); }
};

// The board's WEIM, on the bus from the first call.
weim_model &board_weim();

} // namespace vboard::hw
