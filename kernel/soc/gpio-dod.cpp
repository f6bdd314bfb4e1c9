// i.MX GPIO banks: each bank of 32 lines is one GPIO chip and one 32-interrupt domain whose
// interrupts are demultiplexed from the bank's interrupt line(s). Four register layouts
// (i.MX1, i.MX21, i.MX31, i.MX35 generations); the i.MX6 banks use the i.MX35 one.
#include <linux/basic_mmio_gpio.h>
#include <linux/bug.h>
#include <linux/err.h>
#include <linux/gpio.h>
#include <linux/init.h>
#include <linux/interrupt.h>
#include <linux/io.h>
#include <linux/ioport.h>
#include <linux/irq.h>
#include <linux/irqchip/chained_irq.h>
#include <linux/irqdesc.h>
#include <linux/irqdomain.h>
#include <linux/kernel.h>
#include <linux/list.h>
#include <linux/module.h>
#include <linux/of.h>
#include <linux/of_device.h>
#include <linux/platform_device.h>
#include <linux/slab.h>

enum dod_gpio_hwtype {
	IMX1_GPIO,  // runs on i.MX1
	IMX21_GPIO, // runs on i.MX21 and i.MX27
	IMX31_GPIO, // runs on i.MX31
	IMX35_GPIO, // runs on all other i.MX
};

// Register offsets and trigger codes of one generation.
struct dod_gpio_hwdata {
	unsigned dr_reg;
	unsigned gdir_reg;
	unsigned psr_reg;
	unsigned icr1_reg;
	unsigned icr2_reg;
	unsigned imr_reg;
	unsigned isr_reg;
	int edge_sel_reg; // -EINVAL: none
	unsigned low_level;
	unsigned high_level;
	unsigned rise_edge;
	unsigned fall_edge;
};

struct dod_gpio_port {
	struct list_head node;
	void __iomem *base;
	int irq;
	int irq_high;
	struct irq_domain *domain;
	struct bgpio_chip bgc;
	u32 both_edges;
};

static const struct dod_gpio_hwdata imx1_imx21_gpio_hwdata = {
	.dr_reg = 0x1c,
	.gdir_reg = 0x00,
	.psr_reg = 0x24,
	.icr1_reg = 0x28,
	.icr2_reg = 0x2c,
	.imr_reg = 0x30,
	.isr_reg = 0x34,
	.edge_sel_reg = -EINVAL,
	.low_level = 0x03,
	.high_level = 0x02,
	.rise_edge = 0x00,
	.fall_edge = 0x01,
};

static const struct dod_gpio_hwdata imx31_gpio_hwdata = {
	.dr_reg = 0x00,
	.gdir_reg = 0x04,
	.psr_reg = 0x08,
	.icr1_reg = 0x0c,
	.icr2_reg = 0x10,
	.imr_reg = 0x14,
	.isr_reg = 0x18,
	.edge_sel_reg = -EINVAL,
	.low_level = 0x00,
	.high_level = 0x01,
	.rise_edge = 0x02,
	.fall_edge = 0x03,
};

static const struct dod_gpio_hwdata imx35_gpio_hwdata = {
	.dr_reg = 0x00,
	.gdir_reg = 0x04,
	.psr_reg = 0x08,
	.icr1_reg = 0x0c,
	.icr2_reg = 0x10,
	.imr_reg = 0x14,
	.isr_reg = 0x18,
	.edge_sel_reg = 0x1c,
	.low_level = 0x00,
	.high_level = 0x01,
	.rise_edge = 0x02,
	.fall_edge = 0x03,
};

static enum dod_gpio_hwtype dod_gpio_hwtype;
static const struct dod_gpio_hwdata *dod_gpio_hwdata;

#define GPIO_DR (dod_gpio_hwdata->dr_reg)
#define GPIO_GDIR (dod_gpio_hwdata->gdir_reg)
#define GPIO_PSR (dod_gpio_hwdata->psr_reg)
#define GPIO_ICR1 (dod_gpio_hwdata->icr1_reg)
#define GPIO_ICR2 (dod_gpio_hwdata->icr2_reg)
#define GPIO_IMR (dod_gpio_hwdata->imr_reg)
#define GPIO_ISR (dod_gpio_hwdata->isr_reg)
#define GPIO_EDGE_SEL (dod_gpio_hwdata->edge_sel_reg)

#define GPIO_INT_LOW_LEV (dod_gpio_hwdata->low_level)
#define GPIO_INT_HIGH_LEV (dod_gpio_hwdata->high_level)
#define GPIO_INT_RISE_EDGE (dod_gpio_hwdata->rise_edge)
#define GPIO_INT_FALL_EDGE (dod_gpio_hwdata->fall_edge)
#define GPIO_INT_BOTH_EDGES 0x4

static const struct platform_device_id dod_gpio_devtype[] = {
	{ .name = "imx1-gpio", .driver_data = IMX1_GPIO },
	{ .name = "imx21-gpio", .driver_data = IMX21_GPIO },
	{ .name = "imx31-gpio", .driver_data = IMX31_GPIO },
	{ .name = "imx35-gpio", .driver_data = IMX35_GPIO },
	{ /* sentinel */ }
};

static const struct of_device_id dod_gpio_dt_ids[] = {
	{ .compatible = "dez,imx1-gpio", .data = &dod_gpio_devtype[IMX1_GPIO] },
	{ .compatible = "dez,imx21-gpio", .data = &dod_gpio_devtype[IMX21_GPIO] },
	{ .compatible = "dez,imx31-gpio", .data = &dod_gpio_devtype[IMX31_GPIO] },
	{ .compatible = "dez,imx35-gpio", .data = &dod_gpio_devtype[IMX35_GPIO] },
	{ /* sentinel */ }
};

// Every bank, for the i.MX21 generation's single shared interrupt.
static LIST_HEAD(dod_gpio_ports);

static void __iomem *reg_of(struct dod_gpio_port *port, unsigned off) { return (char __iomem *)port->base + off; }

static int gpio_set_irq_type(struct irq_data *d, u32 type)
{
	struct irq_chip_generic *gc = (struct irq_chip_generic *)irq_data_get_irq_chip_data(d);
	struct dod_gpio_port *port = (struct dod_gpio_port *)gc->private_data;
	u32 bit, val;
	u32 gpio_idx = d->hwirq;
	u32 gpio = port->bgc.gc.base + gpio_idx;
	int edge;

	port->both_edges &= ~(1 << gpio_idx);
	switch (type) {
	case IRQ_TYPE_EDGE_RISING:
		edge = GPIO_INT_RISE_EDGE;
		break;
	case IRQ_TYPE_EDGE_FALLING:
		edge = GPIO_INT_FALL_EDGE;
		break;
	case IRQ_TYPE_EDGE_BOTH:
		if (GPIO_EDGE_SEL >= 0) {
			edge = GPIO_INT_BOTH_EDGES;
		} else {
			// Emulated: the level opposite to the present input, flipped on each
			// interrupt.
			val = gpio_get_value(gpio);
			if (val) {
				edge = GPIO_INT_LOW_LEV;
				pr_debug("mxc: set GPIO %d to low trigger\n", gpio);
			} else {
				edge = GPIO_INT_HIGH_LEV;
				pr_debug("mxc: set GPIO %d to high trigger\n", gpio);
			}
			port->both_edges |= 1 << gpio_idx;
		}
		break;
	case IRQ_TYPE_LEVEL_LOW:
		edge = GPIO_INT_LOW_LEV;
		break;
	case IRQ_TYPE_LEVEL_HIGH:
		edge = GPIO_INT_HIGH_LEV;
		break;
	default:
		return -EINVAL;
	}

	if (GPIO_EDGE_SEL >= 0) {
		val = readl(reg_of(port, GPIO_EDGE_SEL));
		if (edge == GPIO_INT_BOTH_EDGES)
			writel(val | (1 << gpio_idx), reg_of(port, GPIO_EDGE_SEL));
		else
			writel(val & ~(1 << gpio_idx), reg_of(port, GPIO_EDGE_SEL));
	}

	if (edge != GPIO_INT_BOTH_EDGES) {
		void __iomem *icr = reg_of(port, GPIO_ICR1 + ((gpio_idx & 0x10) >> 2)); // lower or upper register
		bit = gpio_idx & 0xf;
		val = readl(icr) & ~(0x3 << (bit << 1));
		writel(val | (edge << (bit << 1)), icr);
	}

	writel(1 << gpio_idx, reg_of(port, GPIO_ISR));
	return 0;
}

static void dod_flip_edge(struct dod_gpio_port *port, u32 gpio)
{
	void __iomem *reg = reg_of(port, GPIO_ICR1 + ((gpio & 0x10) >> 2));
	u32 bit = gpio & 0xf;
	u32 val = readl(reg);
	int edge = (val >> (bit << 1)) & 3;

	val &= ~(0x3 << (bit << 1));
	if (edge == (int)GPIO_INT_HIGH_LEV) {
		edge = GPIO_INT_LOW_LEV;
		pr_debug("mxc: switch GPIO %d to low trigger\n", gpio);
	} else if (edge == (int)GPIO_INT_LOW_LEV) {
		edge = GPIO_INT_HIGH_LEV;
		pr_debug("mxc: switch GPIO %d to high trigger\n", gpio);
	} else {
		pr_err("dod: invalid configuration for GPIO %d: %x\n", gpio, edge);
		return;
	}
	writel(val | (edge << (bit << 1)), reg);
}

// Serves the pending lines, highest first.
static void dod_gpio_irq_handler(struct dod_gpio_port *port, u32 irq_stat)
{
	while (irq_stat != 0) {
		int irqoffset = fls(irq_stat) - 1;

		if (port->both_edges & (1 << irqoffset))
			dod_flip_edge(port, irqoffset);

		generic_handle_irq(irq_find_mapping(port->domain, irqoffset));

		irq_stat &= ~(1 << irqoffset);
	}
}

// One bank interrupt (i.MX1, i.MX31, i.MX35 generations).
static void mx3_gpio_irq_handler(u32 irq, struct irq_desc *desc)
{
	u32 irq_stat;
	struct dod_gpio_port *port = (struct dod_gpio_port *)irq_get_handler_data(irq);
	struct irq_chip *chip = irq_get_chip(irq);

	chained_irq_enter(chip, desc);

	irq_stat = readl(reg_of(port, GPIO_ISR)) & readl(reg_of(port, GPIO_IMR));

	dod_gpio_irq_handler(port, irq_stat);

	chained_irq_exit(chip, desc);
}

// One interrupt shared by every bank (i.MX21 generation).
static void mx2_gpio_irq_handler(u32 irq, struct irq_desc *desc)
{
	u32 irq_msk, irq_stat;
	struct dod_gpio_port *port;

	list_for_each_entry(port, &dod_gpio_ports, node) {
		irq_msk = readl(reg_of(port, GPIO_IMR));
		if (!irq_msk)
			continue;

		irq_stat = readl(reg_of(port, GPIO_ISR)) & irq_msk;
		if (irq_stat)
			dod_gpio_irq_handler(port, irq_stat);
	}
}

// The parent interrupt of the line becomes (or stops being) a wake source.
static int gpio_set_wake_irq(struct irq_data *d, u32 enable)
{
	struct irq_chip_generic *gc = (struct irq_chip_generic *)irq_data_get_irq_chip_data(d);
	struct dod_gpio_port *port = (struct dod_gpio_port *)gc->private_data;
	u32 gpio_idx = d->hwirq;

	if (port->irq_high && (gpio_idx >= 16)) {
		if (enable)
			enable_irq_wake(port->irq_high);
		else
			disable_irq_wake(port->irq_high);
	} else {
		if (enable)
			enable_irq_wake(port->irq);
		else
			disable_irq_wake(port->irq);
	}
	return 0;
}

static void dod_gpio_init_gc(struct dod_gpio_port *port, int irq_base)
{
	struct irq_chip_generic *gc;
	struct irq_chip_type *ct;

	gc = irq_alloc_generic_chip("gpio-dod", 1, irq_base, port->base, handle_level_irq);
	gc->private_data = port;

	ct = gc->chip_types;
	ct->chip.irq_ack = irq_gc_ack_set_bit;
	ct->chip.irq_mask = irq_gc_mask_clr_bit;
	ct->chip.irq_unmask = irq_gc_mask_set_bit;
	ct->chip.irq_set_type = gpio_set_irq_type;
	ct->chip.irq_set_wake = gpio_set_wake_irq;
	ct->regs.ack = GPIO_ISR;
	ct->regs.mask = GPIO_IMR;

	irq_setup_generic_chip(gc, 0xffffffff, IRQ_GC_INIT_NESTED_LOCK, IRQ_NOREQUEST, 0);
}

static void dod_gpio_get_hw(struct platform_device *pdev)
{
	const struct of_device_id *of_id = of_match_device(dod_gpio_dt_ids, &pdev->dev);
	enum dod_gpio_hwtype hwtype;

	if (of_id)
		pdev->id_entry = (const struct platform_device_id *)of_id->data;
	hwtype = (enum dod_gpio_hwtype)pdev->id_entry->driver_data;

	// The first bank fixes the generation; banks of two generations cannot coexist.
	if (dod_gpio_hwdata) {
		BUG_ON(dod_gpio_hwtype != hwtype);
		return;
	}

	if (hwtype == IMX35_GPIO)
		dod_gpio_hwdata = &imx35_gpio_hwdata;
	else if (hwtype == IMX31_GPIO)
		dod_gpio_hwdata = &imx31_gpio_hwdata;
	else
		dod_gpio_hwdata = &imx1_imx21_gpio_hwdata;

	dod_gpio_hwtype = hwtype;
}

static int dod_gpio_to_irq(struct gpio_chip *gc, unsigned offset)
{
	struct bgpio_chip *bgc = to_bgpio_chip(gc);
	struct dod_gpio_port *port = container_of(bgc, struct dod_gpio_port, bgc);

	return irq_find_mapping(port->domain, offset);
}

static int dod_gpio_probe(struct platform_device *pdev)
{
	struct device_node *np = pdev->dev.of_node;
	struct dod_gpio_port *port;
	struct resource *iores;
	int irq_base;
	int err;

	dod_gpio_get_hw(pdev);

	port = kzalloc(sizeof(struct dod_gpio_port), GFP_KERNEL);
	if (!port)
		return -ENOMEM;

	iores = platform_get_resource(pdev, IORESOURCE_MEM, 0);
	if (!iores) {
		err = -ENODEV;
		goto out_kfree;
	}

	if (!request_mem_region(iores->start, resource_size(iores), pdev->name)) {
		err = -EBUSY;
		goto out_kfree;
	}

	port->base = ioremap(iores->start, resource_size(iores));
	if (!port->base) {
		err = -ENOMEM;
		goto out_release_mem;
	}

	port->irq_high = platform_get_irq(pdev, 1);
	port->irq = platform_get_irq(pdev, 0);
	if (port->irq < 0) {
		err = -EINVAL;
		goto out_iounmap;
	}

	// All lines masked, all pending status cleared.
	writel(0, reg_of(port, GPIO_IMR));
	writel(~0u, reg_of(port, GPIO_ISR));

	if (dod_gpio_hwtype == IMX21_GPIO) {
		irq_set_chained_handler(port->irq, mx2_gpio_irq_handler);
	} else {
		// Lines 0-15 on the first interrupt, 16-31 on the second when there is one.
		irq_set_chained_handler(port->irq, mx3_gpio_irq_handler);
		irq_set_handler_data(port->irq, port);
		if (port->irq_high > 0) {
			irq_set_chained_handler(port->irq_high, mx3_gpio_irq_handler);
			irq_set_handler_data(port->irq_high, port);
		}
	}

	err = bgpio_init(&port->bgc, &pdev->dev, 4, reg_of(port, GPIO_PSR), reg_of(port, GPIO_DR), NULL,
			 reg_of(port, GPIO_GDIR), NULL, 0);
	if (err)
		goto out_iounmap;

	port->bgc.gc.to_irq = dod_gpio_to_irq;
	port->bgc.gc.base = (pdev->id < 0) ? of_alias_get_id(np, "gpio") * 32 : pdev->id * 32;

	// A chip that failed to register has nothing to remove (its numbers may be another's).
	err = gpiochip_add(&port->bgc.gc);
	if (err)
		goto out_iounmap;

	irq_base = irq_alloc_descs(-1, 0, 32, 0);
	if (irq_base < 0) {
		err = irq_base;
		goto out_gpiochip_remove;
	}

	port->domain = irq_domain_add_legacy(np, 32, irq_base, 0, &irq_domain_simple_ops, NULL);
	if (!port->domain) {
		err = -ENODEV;
		goto out_irqdesc_free;
	}

	dod_gpio_init_gc(port, irq_base);

	list_add_tail(&port->node, &dod_gpio_ports);

	return 0;

out_irqdesc_free:
	irq_free_descs(irq_base, 32);
out_gpiochip_remove:
	WARN_ON(bgpio_remove(&port->bgc) < 0);
out_iounmap:
	iounmap(port->base);
out_release_mem:
	release_mem_region(iores->start, resource_size(iores));
out_kfree:
	kfree(port);
	dev_info(&pdev->dev, "%s failed with errno %d\n", __func__, err);
	return err;
}

static struct platform_driver dod_gpio_driver = {
	.probe = dod_gpio_probe,
	.driver = {
		.name = "gpio-dod",
		.owner = THIS_MODULE,
		.of_match_table = dod_gpio_dt_ids,
	},
	.id_table = dod_gpio_devtype,
};

static int __init gpio_dod_init(void)
{
	return platform_driver_register(&dod_gpio_driver);
}
postcore_initcall(gpio_dod_init);
