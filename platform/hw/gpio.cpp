// Model of an i.MX6 GPIO bank (i.MX35 register layout).
//
// Modelled: DR and GDIR; PSR reads the pads: DR for outputs, the injected input level for
// inputs; ICR1/ICR2 (two bits per line: 0 low level, 1 high level, 2 rising, 3 falling
// edge) and EDGE_SEL (any edge, overriding ICR) decide when a line latches its ISR bit; ISR
// is write-1-to-clear, and a level condition that still holds latches the bit again at
// once; IMR masks; each of the bank's two interrupt lines is high while ISR & IMR has a
// bit in its half.
// Left out: the pads' electrical side (pull-ups, open drain), debounce.
// Choice where the hardware leaves one: an output's own transitions latch edges too (the
// interrupt logic samples the pad, whoever drives it).
#include <hw/gpio.h>
#include <hw/gic.h>

#include <linux/printk.h>

namespace vboard::hw {

namespace {

using g = gpio_model;

constexpr reg gpio_regs[] = {
	{ g::DR, "DR" },
	{ g::GDIR, "GDIR" },
	{ g::PSR, "PSR", 0, 0 },
	{ g::ICR1, "ICR1" },
	{ g::ICR2, "ICR2" },
	{ g::IMR, "IMR" },
	{ g::ISR, "ISR", 0, 0, 0xFFFFFFFF },
	{ g::EDGE_SEL, "EDGE_SEL" },
};

enum { LOW_LEVEL = 0, HIGH_LEVEL = 1, RISING = 2, FALLING = 3 };

} // namespace

gpio_model::gpio_model(const char *name, unsigned irq_low, unsigned irq_high)
	: reg_block(name, gpio_regs), irq_low_(irq_low), irq_high_(irq_high)
{
}

uint32_t gpio_model::pads_locked() const
{
	uint32_t dir = peek(GDIR);
	return (peek(DR) & dir) | (input_ & ~dir);
}

bool gpio_model::pad(unsigned line) const
{
	std::lock_guard l(lock_);
	return pads_locked() >> (line % 32) & 1;
}

void gpio_model::set_input(unsigned line, bool high)
{
	uint32_t bit = 1u << (line % 32);
	set_inputs(bit, high ? bit : 0);
}

void gpio_model::set_inputs(uint32_t mask, uint32_t values)
{
	std::lock_guard l(lock_);
	uint32_t before = pads_locked();
	input_ = (input_ & ~mask) | (values & mask);
	pads_changed(before);
}

// Latches the edges the change from before to the present pads makes, then the levels.
void gpio_model::pads_changed(uint32_t before)
{
	uint32_t now = pads_locked();
	poke(PSR, now);
	uint32_t changed = before ^ now;
	uint32_t latch = 0;
	for (unsigned n = 0; n < 32; n++) {
		uint32_t bit = 1u << n;
		if (!(changed & bit))
			continue;
		if (peek(EDGE_SEL) & bit) {
			latch |= bit;
			continue;
		}
		unsigned code = (peek(n < 16 ? ICR1 : ICR2) >> (2 * (n % 16))) & 3;
		if ((code == RISING && (now & bit)) || (code == FALLING && !(now & bit)))
			latch |= bit;
	}
	poke(ISR, peek(ISR) | latch);
	update();
}

// Level conditions latch while they hold; the lines follow ISR & IMR.
void gpio_model::update()
{
	uint32_t pads = pads_locked();
	uint32_t latch = 0;
	for (unsigned n = 0; n < 32; n++) {
		uint32_t bit = 1u << n;
		if (peek(EDGE_SEL) & bit)
			continue;
		unsigned code = (peek(n < 16 ? ICR1 : ICR2) >> (2 * (n % 16))) & 3;
		if ((code == HIGH_LEVEL && (pads & bit)) || (code == LOW_LEVEL && !(pads & bit)))
			latch |= bit;
	}
	poke(ISR, peek(ISR) | latch);
	uint32_t active = peek(ISR) & peek(IMR);
	board_gic().set_line(irq_low_, active & 0x0000FFFF);
	board_gic().set_line(irq_high_, active & 0xFFFF0000);
}

void gpio_model::write_reg(uint32_t offset, uint32_t old, uint32_t value)
{
	switch (offset) {
	case DR:
	case GDIR: {
		// The pads as they were before this write.
		uint32_t dir = offset == GDIR ? old : peek(GDIR);
		uint32_t dr = offset == DR ? old : peek(DR);
		pads_changed((dr & dir) | (input_ & ~dir));
		break;
	}
	case ICR1:
	case ICR2:
	case IMR:
	case ISR:
	case EDGE_SEL:
		update();
		break;
	default:
		break;
	}
}

void gpio_model::on_reset()
{
	input_ = 0;
	board_gic().lower_line(irq_low_);
	board_gic().lower_line(irq_high_);
}

gpio_banks &board_gpio()
{
	static gpio_banks *b = [] {
		static const char *const names[gpio_banks::count] = { "gpio1", "gpio2", "gpio3", "gpio4",
								      "gpio5", "gpio6", "gpio7" };
		auto *banks = new gpio_banks; // lives as long as the process, as the bus does
		for (unsigned n = 0; n < gpio_banks::count; n++) {
			banks->bank[n] = new gpio_model(names[n], 98 + 2 * n, 99 + 2 * n);
			if (!attach(gpio_banks::phys(n), gpio_model::size, *banks->bank[n]))
				pr_err("gpio: cannot attach %s\n", names[n]);
		}
		return banks;
	}();
	return *b;
}

} // namespace vboard::hw
