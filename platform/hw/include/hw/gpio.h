#pragma once
// The i.MX6's seven GPIO banks (i.MX35 layout), as models: data, direction, pad status,
// interrupt configuration (ICR1/ICR2, EDGE_SEL), mask and write-1-to-clear status, with
// the bank's two interrupt lines on the GIC (lines 0-15, lines 16-31).
#include <hw/regs.h>

#include <array>
#include <cstdint>

namespace vboard::hw {

class gpio_model : public reg_block {
public:
	static constexpr uint32_t DR = 0x00, GDIR = 0x04, PSR = 0x08, ICR1 = 0x0C, ICR2 = 0x10, IMR = 0x14,
				  ISR = 0x18, EDGE_SEL = 0x1C;
	static constexpr uint32_t size = 0x4000;

	// irq_low serves lines 0-15, irq_high lines 16-31 (GIC interrupt ids).
	gpio_model(const char *name, unsigned irq_low, unsigned irq_high);

	// The outside world drives an input pad (ignored while the line is an output).
	void set_input(unsigned line, bool high);
	// Several input pads changing at the same instant (the lines in mask take values).
	void set_inputs(uint32_t mask, uint32_t values);
	// What the pad carries now: the driven value of an output, the input level otherwise.
	bool pad(unsigned line) const;

protected:
	void write_reg(uint32_t offset, uint32_t old, uint32_t value) override;
	void on_reset() override;

private:
	uint32_t pads_locked() const;
	void pads_changed(uint32_t before);
	void update();

	unsigned irq_low_, irq_high_;
	uint32_t input_ = 0;
};

struct gpio_banks {
	static constexpr unsigned count = 7;
	static constexpr uint32_t phys(unsigned bank) { return 0x0209C000 + bank * 0x4000; }
	std::array<gpio_model *, count> bank{};
	gpio_model &operator[](unsigned n) { return *bank[n]; }
};

// The board's banks, on the bus from the first call (GPIO1 at 0x0209C000 on GIC 98/99,
// each next bank 0x4000 and two interrupts further).
gpio_banks &board_gpio();

} // namespace vboard::hw
