// Memory-mapped GPIO chips of the common shape (see linux/basic_mmio_gpio.h).
#include <linux/basic_mmio_gpio.h>
#include <linux/io.h>
#include <linux/device.h>

namespace {

// Drives GPIO controllers whose lines are bits in memory-mapped registers. bgpio_init looks at the
// register width, the flags and which registers exist, and from these picks the accessors, the
// pin-to-bit mapping and the set and direction callbacks; it does not register the chip. The
// callbacks get back to the bgpio_chip from the gpio_chip they are handed. The fields data and dir
// shadow the output and direction registers, and changes to them are made and written out under
// the chip's lock, so that neighbouring pins keep their state.
unsigned long read8(void __iomem *r) { return readb(r); }
unsigned long read16(void __iomem *r) { return readw(r); }
unsigned long read32(void __iomem *r) { return readl(r); }
void write8(void __iomem *r, unsigned long v) { writeb(v, r); }
void write16(void __iomem *r, unsigned long v) { writew(v, r); }
void write32(void __iomem *r, unsigned long v) { writel(v, r); }

unsigned long pin2mask(struct bgpio_chip *bgc, unsigned int pin) { return 1ul << pin; }
// Pin 0 is the highest bit: with 8 bits, pin 0 gives 0x80 and pin 7 gives 0x01.
unsigned long pin2mask_be(struct bgpio_chip *bgc, unsigned int pin) { return 1ul << (bgc->bits - 1 - pin); }

int bgpio_get(struct gpio_chip *gc, unsigned gpio)
{
	struct bgpio_chip *bgc = to_bgpio_chip(gc);
	return !!(bgc->read_reg(bgc->reg_dat) & bgc->pin2mask(bgc, gpio));
}

void bgpio_set(struct gpio_chip *gc, unsigned gpio, int val)
{
	struct bgpio_chip *bgc = to_bgpio_chip(gc);
	unsigned long mask = bgc->pin2mask(bgc, gpio), flags;
	spin_lock_irqsave(&bgc->lock, flags);
	if (val)
		bgc->data |= mask;
	else
		bgc->data &= ~mask;
	// Writes the shadow instead of reading the register back, as a data register may return pin
	// levels and not the driven values. With data 0x05, raising pin 1 writes 0x07.
	bgc->write_reg(bgc->reg_dat, bgc->data);
	spin_unlock_irqrestore(&bgc->lock, flags);
}

// One write carries only this pin's bit, so it needs neither lock nor shadow; data is not kept up
// to date on such chips.
void bgpio_set_with_clear(struct gpio_chip *gc, unsigned gpio, int val)
{
	struct bgpio_chip *bgc = to_bgpio_chip(gc);
	unsigned long mask = bgc->pin2mask(bgc, gpio);
	bgc->write_reg(val ? bgc->reg_set : bgc->reg_clr, mask);
}

void bgpio_set_set(struct gpio_chip *gc, unsigned gpio, int val)
{
	struct bgpio_chip *bgc = to_bgpio_chip(gc);
	unsigned long mask = bgc->pin2mask(bgc, gpio), flags;
	spin_lock_irqsave(&bgc->lock, flags);
	if (val)
		bgc->data |= mask;
	else
		bgc->data &= ~mask;
	bgc->write_reg(bgc->reg_set, bgc->data);
	spin_unlock_irqrestore(&bgc->lock, flags);
}

int bgpio_simple_dir_in(struct gpio_chip *gc, unsigned gpio) { return 0; }
int bgpio_simple_dir_out(struct gpio_chip *gc, unsigned gpio, int val)
{
	gc->set(gc, gpio, val);
	return 0;
}

int bgpio_dir_in(struct gpio_chip *gc, unsigned gpio)
{
	struct bgpio_chip *bgc = to_bgpio_chip(gc);
	unsigned long flags;
	spin_lock_irqsave(&bgc->lock, flags);
	bgc->dir &= ~bgc->pin2mask(bgc, gpio);
	bgc->write_reg(bgc->reg_dir, bgc->dir);
	spin_unlock_irqrestore(&bgc->lock, flags);
	return 0;
}

int bgpio_dir_out(struct gpio_chip *gc, unsigned gpio, int val)
{
	struct bgpio_chip *bgc = to_bgpio_chip(gc);
	unsigned long flags;
	// The value first, so the line never drives the old value.
	gc->set(gc, gpio, val);
	// Taken only after gc->set, which may take this same lock itself.
	spin_lock_irqsave(&bgc->lock, flags);
	bgc->dir |= bgc->pin2mask(bgc, gpio);
	bgc->write_reg(bgc->reg_dir, bgc->dir);
	spin_unlock_irqrestore(&bgc->lock, flags);
	return 0;
}

// Answers from the shadow, not the register: 0 is output and 1 is input, the convention gpiolib
// expects.
int bgpio_get_dir(struct gpio_chip *gc, unsigned gpio)
{
	struct bgpio_chip *bgc = to_bgpio_chip(gc);
	return (bgc->dir & bgc->pin2mask(bgc, gpio)) ? 0 : 1;
}

// The _inv functions serve a register where a 1 bit means input, so bits are set and cleared the
// other way round: pin 3 as input sets 0x08.
int bgpio_dir_in_inv(struct gpio_chip *gc, unsigned gpio)
{
	struct bgpio_chip *bgc = to_bgpio_chip(gc);
	unsigned long flags;
	spin_lock_irqsave(&bgc->lock, flags);
	bgc->dir |= bgc->pin2mask(bgc, gpio);
	bgc->write_reg(bgc->reg_dir, bgc->dir);
	spin_unlock_irqrestore(&bgc->lock, flags);
	return 0;
}

int bgpio_dir_out_inv(struct gpio_chip *gc, unsigned gpio, int val)
{
	struct bgpio_chip *bgc = to_bgpio_chip(gc);
	unsigned long flags;
	gc->set(gc, gpio, val);
	spin_lock_irqsave(&bgc->lock, flags);
	bgc->dir &= ~bgc->pin2mask(bgc, gpio);
	bgc->write_reg(bgc->reg_dir, bgc->dir);
	spin_unlock_irqrestore(&bgc->lock, flags);
	return 0;
}

int bgpio_get_dir_inv(struct gpio_chip *gc, unsigned gpio)
{
	struct bgpio_chip *bgc = to_bgpio_chip(gc);
	return (bgc->dir & bgc->pin2mask(bgc, gpio)) ? 1 : 0;
}

} // namespace

int bgpio_init(struct bgpio_chip *bgc, struct device *dev, unsigned long sz, void __iomem *dat,
	       void __iomem *set, void __iomem *clr, void __iomem *dirout, void __iomem *dirin,
	       unsigned long flags)
{
	// Leaves widths 1, 2 and 4: for 3, 3 & 2 is not zero. Both direction registers at once are
	// refused, as there is a single reg_dir with one polarity.
	if (!sz || sz > 4 || (sz & (sz - 1)) || !dat || (dirout && dirin))
		return -EINVAL;
	bgc->bits = sz * 8;
	switch (sz) {
	case 1: bgc->read_reg = read8; bgc->write_reg = write8; break;
	case 2: bgc->read_reg = read16; bgc->write_reg = write16; break;
	default: bgc->read_reg = read32; bgc->write_reg = write32; break;
	}
	bgc->pin2mask = (flags & BGPIOF_BIG_ENDIAN) ? pin2mask_be : pin2mask;
	spin_lock_init(&bgc->lock);
	bgc->gc.dev = dev;
	bgc->gc.label = dev ? dev_name(dev) : "bgpio";
	// A negative base makes gpiochip_add choose the number range.
	bgc->gc.base = -1;
	bgc->gc.ngpio = bgc->bits;
	bgc->gc.get = bgpio_get;
	bgc->reg_dat = dat;
	bgc->reg_set = set;
	bgc->reg_clr = clr;
	if (set && clr)
		bgc->gc.set = bgpio_set_with_clear;
	else if (set)
		bgc->gc.set = bgpio_set_set;
	else
		bgc->gc.set = bgpio_set;
	if (dirout) {
		bgc->reg_dir = dirout;
		bgc->gc.direction_output = bgpio_dir_out;
		bgc->gc.direction_input = bgpio_dir_in;
		bgc->gc.get_direction = bgpio_get_dir;
	} else if (dirin) {
		bgc->reg_dir = dirin;
		bgc->gc.direction_output = bgpio_dir_out_inv;
		bgc->gc.direction_input = bgpio_dir_in_inv;
		bgc->gc.get_direction = bgpio_get_dir_inv;
	} else {
		bgc->gc.direction_output = bgpio_simple_dir_out;
		bgc->gc.direction_input = bgpio_simple_dir_in;
	}
	// The output shadow starts from what the chip drives now.
	bgc->data = (set && !(flags & BGPIOF_UNREADABLE_REG_SET)) ? bgc->read_reg(set) : bgc->read_reg(dat);
	// reg_dir is not assigned for chips without a direction register, so the caller must pass a
	// zeroed structure. An unreadable register leaves dir as it was.
	if (bgc->reg_dir && !(flags & BGPIOF_UNREADABLE_REG_DIR))
		bgc->dir = bgc->read_reg(bgc->reg_dir);
	return 0;
}

int bgpio_remove(struct bgpio_chip *bgc)
{
	return gpiochip_remove(&bgc->gc);
}
