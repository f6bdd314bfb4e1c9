// Generic interrupt chips: the usual operations of a controller whose lines are bits of a
// few registers (mask, ack, enable/disable), on a register block shared by up to 32 lines.
#include "internals.h"

#include <linux/kernel.h>
#include <linux/slab.h>
#include <linux/io.h>

void irq_reg_writel(u32 val, void __iomem *addr) { writel(val, addr); }
u32 irq_reg_readl(void __iomem *addr) { return readl(addr); }

static inline struct irq_chip_generic *gc_of(struct irq_data *d)
{
	return (struct irq_chip_generic *)irq_data_get_irq_chip_data(d);
}

static inline void __iomem *gc_reg(struct irq_chip_generic *gc, unsigned long off)
{
	return (char __iomem *)gc->reg_base + off;
}

void irq_gc_noop(struct irq_data *d) {}

// Mask by writing the line's bit to a disable register.
void irq_gc_mask_disable_reg(struct irq_data *d)
{
	struct irq_chip_generic *gc = gc_of(d);
	struct irq_chip_type *ct = irq_data_get_chip_type(d);
	irq_gc_lock(gc);
	irq_reg_writel(d->mask, gc_reg(gc, ct->regs.disable));
	*ct->mask_cache &= ~d->mask;
	irq_gc_unlock(gc);
}

// Mask by setting the line's bit in the mask register (1 = masked).
void irq_gc_mask_set_bit(struct irq_data *d)
{
	struct irq_chip_generic *gc = gc_of(d);
	struct irq_chip_type *ct = irq_data_get_chip_type(d);
	irq_gc_lock(gc);
	*ct->mask_cache |= d->mask;
	irq_reg_writel(*ct->mask_cache, gc_reg(gc, ct->regs.mask));
	irq_gc_unlock(gc);
}

// Mask by clearing the line's bit in the mask register (1 = enabled).
void irq_gc_mask_clr_bit(struct irq_data *d)
{
	struct irq_chip_generic *gc = gc_of(d);
	struct irq_chip_type *ct = irq_data_get_chip_type(d);
	irq_gc_lock(gc);
	*ct->mask_cache &= ~d->mask;
	irq_reg_writel(*ct->mask_cache, gc_reg(gc, ct->regs.mask));
	irq_gc_unlock(gc);
}

// Unmask by writing the line's bit to an enable register.
void irq_gc_unmask_enable_reg(struct irq_data *d)
{
	struct irq_chip_generic *gc = gc_of(d);
	struct irq_chip_type *ct = irq_data_get_chip_type(d);
	irq_gc_lock(gc);
	irq_reg_writel(d->mask, gc_reg(gc, ct->regs.enable));
	*ct->mask_cache |= d->mask;
	irq_gc_unlock(gc);
}

// Ack by writing the line's bit (write-1-to-clear status).
void irq_gc_ack_set_bit(struct irq_data *d)
{
	struct irq_chip_generic *gc = gc_of(d);
	struct irq_chip_type *ct = irq_data_get_chip_type(d);
	irq_gc_lock(gc);
	irq_reg_writel(d->mask, gc_reg(gc, ct->regs.ack));
	irq_gc_unlock(gc);
}

// Ack by writing all bits but the line's (write-0-to-clear status).
void irq_gc_ack_clr_bit(struct irq_data *d)
{
	struct irq_chip_generic *gc = gc_of(d);
	struct irq_chip_type *ct = irq_data_get_chip_type(d);
	irq_gc_lock(gc);
	irq_reg_writel(~d->mask, gc_reg(gc, ct->regs.ack));
	irq_gc_unlock(gc);
}

void irq_gc_mask_disable_reg_and_ack(struct irq_data *d)
{
	struct irq_chip_generic *gc = gc_of(d);
	struct irq_chip_type *ct = irq_data_get_chip_type(d);
	irq_gc_lock(gc);
	irq_reg_writel(d->mask, gc_reg(gc, ct->regs.mask));
	irq_reg_writel(d->mask, gc_reg(gc, ct->regs.ack));
	irq_gc_unlock(gc);
}

void irq_gc_eoi(struct irq_data *d)
{
	struct irq_chip_generic *gc = gc_of(d);
	struct irq_chip_type *ct = irq_data_get_chip_type(d);
	irq_gc_lock(gc);
	irq_reg_writel(d->mask, gc_reg(gc, ct->regs.eoi));
	irq_gc_unlock(gc);
}

// Wake is only accepted for lines the driver declared able to wake (wake_enabled); the
// chosen ones collect in wake_active for the driver's suspend path.
int irq_gc_set_wake(struct irq_data *d, unsigned int on)
{
	struct irq_chip_generic *gc = gc_of(d);
	if (!(d->mask & gc->wake_enabled))
		return -EINVAL;
	irq_gc_lock(gc);
	if (on)
		gc->wake_active |= d->mask;
	else
		gc->wake_active &= ~d->mask;
	irq_gc_unlock(gc);
	return 0;
}

struct irq_chip_generic *irq_alloc_generic_chip(const char *name, int num_ct, unsigned int irq_base,
						void __iomem *reg_base, irq_flow_handler_t handler)
{
	if (num_ct < 1)
		return NULL;
	size_t sz = sizeof(struct irq_chip_generic) + (size_t)num_ct * sizeof(struct irq_chip_type);
	struct irq_chip_generic *gc = kzalloc(sz, GFP_KERNEL);
	if (!gc)
		return NULL;
	raw_spin_lock_init(&gc->lock);
	gc->num_ct = (unsigned int)num_ct;
	gc->irq_base = irq_base;
	gc->reg_base = reg_base;
	INIT_LIST_HEAD(&gc->list);
	struct irq_chip_type *ct = gc->chip_types;
	ct->chip.name = name;
	ct->handler = handler;
	for (int i = 0; i < num_ct; i++)
		ct[i].mask_cache = &gc->mask_cache;
	return gc;
}

namespace {
std::mutex gc_list_lock;
LIST_HEAD(gc_list);
} // namespace

// Sets up the lines irq_base + n for each bit n of msk: chip, flow handler, chip data (the
// generic chip) and settings (clr, set).
void irq_setup_generic_chip(struct irq_chip_generic *gc, u32 msk, enum irq_gc_flags flags,
			    unsigned int clr, unsigned int set)
{
	struct irq_chip_type *ct = gc->chip_types;
	if (flags & IRQ_GC_MASK_CACHE_PER_TYPE) {
		for (unsigned int i = 0; i < gc->num_ct; i++)
			ct[i].mask_cache = &ct[i].mask_cache_priv;
	}
	if (flags & IRQ_GC_INIT_MASK_CACHE) {
		for (unsigned int i = 0; i < gc->num_ct; i++) {
			u32 v = irq_reg_readl(gc_reg(gc, ct[i].regs.mask));
			*ct[i].mask_cache = v;
		}
	}
	{
		std::lock_guard g(gc_list_lock);
		list_add_tail(&gc->list, &gc_list);
	}
	for (unsigned int i = 0; i < 32; i++) {
		if (!(msk & (1u << i)))
			continue;
		unsigned int irq = gc->irq_base + i;
		struct irq_data *d = irq_get_irq_data(irq);
		if (!d)
			continue;
		d->mask = 1u << i;
		irq_set_chip_and_handler(irq, &ct->chip, ct->handler);
		irq_set_chip_data(irq, gc);
		irq_modify_status(irq, clr, set);
		gc->installed |= 1UL << i;
		gc->irq_cnt = i + 1;
	}
}

// Switches the line to the chip type for its trigger type (chips with one type per trigger).
int irq_setup_alt_chip(struct irq_data *d, unsigned int type)
{
	struct irq_chip_generic *gc = gc_of(d);
	struct irq_chip_type *ct = gc->chip_types;
	for (unsigned int i = 0; i < gc->num_ct; i++, ct++) {
		if (ct->type & type) {
			d->chip = &ct->chip;
			struct irq_desc *desc = irq_to_desc(d->irq);
			desc->handle_irq = ct->handler;
			return 0;
		}
	}
	return -EINVAL;
}

void irq_remove_generic_chip(struct irq_chip_generic *gc, u32 msk, unsigned int clr, unsigned int set)
{
	{
		std::lock_guard g(gc_list_lock);
		list_del_init(&gc->list);
	}
	for (unsigned int i = 0; i < 32; i++) {
		if (!(msk & (1u << i)))
			continue;
		unsigned int irq = gc->irq_base + i;
		__irq_set_handler(irq, NULL, 0, NULL);
		irq_set_chip(irq, &no_irq_chip);
		irq_set_chip_data(irq, NULL);
		irq_modify_status(irq, clr, set);
		gc->installed &= ~(1UL << i);
	}
}
