#pragma once
// Memory-mapped GPIO chips of the common shape: a data register, optional set/clear
// registers, a direction register (bit set = output, or input for dirin).
#include <linux/gpio.h>
#include <linux/spinlock.h>
#include <linux/kernel.h>

struct bgpio_chip {
	struct gpio_chip gc;

	unsigned long (*read_reg)(void __iomem *reg);
	void (*write_reg)(void __iomem *reg, unsigned long data);

	void __iomem *reg_dat;
	void __iomem *reg_set;
	void __iomem *reg_clr;
	void __iomem *reg_dir;

	int bits;
	unsigned long (*pin2mask)(struct bgpio_chip *bgc, unsigned int pin);

	spinlock_t lock; // guards the shadows
	unsigned long data; // output values written
	unsigned long dir;  // direction register shadow
};

static inline struct bgpio_chip *to_bgpio_chip(struct gpio_chip *gc)
{
	return container_of(gc, struct bgpio_chip, gc);
}

#define BGPIOF_BIG_ENDIAN (1 << 0)
#define BGPIOF_UNREADABLE_REG_SET (1 << 1)
#define BGPIOF_UNREADABLE_REG_DIR (1 << 2)
#define BGPIOF_BIG_ENDIAN_BYTE_ORDER (1 << 3)

// sz: register width in bytes (1, 2, 4). dirout: bit set = output; dirin: bit set = input
// (at most one of them). Without set/clr the data register is written; with set only, set
// is written with the shadow. -EINVAL for a bad width.
int bgpio_init(struct bgpio_chip *bgc, struct device *dev, unsigned long sz, void __iomem *dat,
	       void __iomem *set, void __iomem *clr, void __iomem *dirout, void __iomem *dirin,
	       unsigned long flags);
int bgpio_remove(struct bgpio_chip *bgc);
