// The Cortex-A9 interrupt controller: distributor and per-CPU interfaces, one interrupt
// domain in which the interrupt number equals the GIC's interrupt ID, the SoC's extension
// hooks, and software-generated interrupts.
#include "internals.h"

#include <linux/irqchip/arm-gic.h>
#include <linux/irqdomain.h>
#include <linux/irqchip/chained_irq.h>
#include <linux/kernel.h>
#include <linux/io.h>
#include <linux/of.h>
#include <linux/of_address.h>
#include <linux/of_irq.h>
#include <linux/smp.h>

#define GIC_PRIO_DEFAULT 0xa0a0a0a0
#define GIC_PMR_ALL 0xf0
#define GIC_IAR_ID 0x3ff
#define GIC_SPURIOUS_BASE 1021
#define GIC_NR_SGIS 16
#define GIC_FIRST_SPI 32

struct gic_chip_data {
	void __iomem *dist_base;
	void __iomem *cpu_base;
	struct irq_domain *domain;
	unsigned int gic_irqs;
};

// The SoC fills in what it follows of the GIC (the GPC's wake-up masks).
struct irq_chip gic_arch_extn = {};

namespace {

constexpr unsigned int MAX_GIC_NR = 1;
struct gic_chip_data gic_data[MAX_GIC_NR];
DEFINE_RAW_SPINLOCK(irq_controller_lock);
// Each CPU's interface bit in the target registers, as the GIC reports it to that CPU.
u8 gic_cpu_map[NR_CPUS];

struct gic_chip_data *gic_of(struct irq_data *d) { return (struct gic_chip_data *)irq_data_get_irq_chip_data(d); }
void __iomem *dist(struct gic_chip_data *g, unsigned long off) { return (char __iomem *)g->dist_base + off; }
void __iomem *cpu_if(struct gic_chip_data *g, unsigned long off) { return (char __iomem *)g->cpu_base + off; }
unsigned int gic_irq(struct irq_data *d) { return (unsigned int)d->hwirq; }

void gic_mask_irq(struct irq_data *d)
{
	u32 mask = 1u << (gic_irq(d) % 32);
	raw_spin_lock(&irq_controller_lock);
	writel_relaxed(mask, dist(gic_of(d), GIC_DIST_ENABLE_CLEAR + (gic_irq(d) / 32) * 4));
	if (gic_arch_extn.irq_mask)
		gic_arch_extn.irq_mask(d);
	raw_spin_unlock(&irq_controller_lock);
}

void gic_unmask_irq(struct irq_data *d)
{
	u32 mask = 1u << (gic_irq(d) % 32);
	raw_spin_lock(&irq_controller_lock);
	if (gic_arch_extn.irq_unmask)
		gic_arch_extn.irq_unmask(d);
	writel_relaxed(mask, dist(gic_of(d), GIC_DIST_ENABLE_SET + (gic_irq(d) / 32) * 4));
	raw_spin_unlock(&irq_controller_lock);
}

void gic_eoi_irq(struct irq_data *d)
{
	if (gic_arch_extn.irq_eoi) {
		raw_spin_lock(&irq_controller_lock);
		gic_arch_extn.irq_eoi(d);
		raw_spin_unlock(&irq_controller_lock);
	}
	writel_relaxed(gic_irq(d), cpu_if(gic_of(d), GIC_CPU_EOI));
}

// SGIs are fixed; PPIs and SPIs are level-high or rising-edge.
int gic_set_type(struct irq_data *d, unsigned int type)
{
	unsigned int gicirq = gic_irq(d);
	if (gicirq < GIC_NR_SGIS)
		return -EINVAL;
	if (type != IRQ_TYPE_LEVEL_HIGH && type != IRQ_TYPE_EDGE_RISING)
		return -EINVAL;
	struct gic_chip_data *g = gic_of(d);
	u32 enablemask = 1u << (gicirq % 32);
	unsigned long enableoff = (gicirq / 32) * 4;
	u32 confmask = 0x2u << ((gicirq % 16) * 2);
	unsigned long confoff = (gicirq / 16) * 4;
	raw_spin_lock(&irq_controller_lock);
	if (gic_arch_extn.irq_set_type)
		gic_arch_extn.irq_set_type(d, type);
	u32 val = readl_relaxed(dist(g, GIC_DIST_CONFIG + confoff));
	if (type == IRQ_TYPE_LEVEL_HIGH)
		val &= ~confmask;
	else
		val |= confmask;
	// The configuration may only change while the interrupt is disabled.
	bool enabled = readl_relaxed(dist(g, GIC_DIST_ENABLE_SET + enableoff)) & enablemask;
	if (enabled)
		writel_relaxed(enablemask, dist(g, GIC_DIST_ENABLE_CLEAR + enableoff));
	writel_relaxed(val, dist(g, GIC_DIST_CONFIG + confoff));
	if (enabled)
		writel_relaxed(enablemask, dist(g, GIC_DIST_ENABLE_SET + enableoff));
	raw_spin_unlock(&irq_controller_lock);
	return 0;
}

// Replays an interrupt by setting it pending in the distributor.
int gic_retrigger(struct irq_data *d)
{
	if (gic_arch_extn.irq_retrigger)
		return gic_arch_extn.irq_retrigger(d);
	writel_relaxed(1u << (gic_irq(d) % 32), dist(gic_of(d), GIC_DIST_PENDING_SET + (gic_irq(d) / 32) * 4));
	return 1;
}

// An SPI goes to one CPU: the first online one of the mask.
int gic_set_affinity(struct irq_data *d, const struct cpumask *mask_val, bool force)
{
	unsigned int gicirq = gic_irq(d);
	if (gicirq < GIC_FIRST_SPI)
		return -EINVAL;
	unsigned int cpu = NR_CPUS;
	for (unsigned int c = 0; c < NR_CPUS; c++) {
		if (cpumask_test_cpu(c, mask_val) && (force || cpu_online(c))) {
			cpu = c;
			break;
		}
	}
	if (cpu >= NR_CPUS || !gic_cpu_map[cpu])
		return -EINVAL;
	void __iomem *reg = dist(gic_of(d), GIC_DIST_TARGET + (gicirq & ~3u));
	unsigned int shift = (gicirq % 4) * 8;
	u32 mask = 0xffu << shift;
	raw_spin_lock(&irq_controller_lock);
	u32 val = readl_relaxed(reg) & ~mask;
	writel_relaxed(val | ((u32)gic_cpu_map[cpu] << shift), reg);
	raw_spin_unlock(&irq_controller_lock);
	return IRQ_SET_MASK_OK;
}

// The GIC cannot wake the SoC by itself: only the SoC's extension can.
int gic_set_wake(struct irq_data *d, unsigned int on)
{
	int ret = -ENXIO;
	if (gic_arch_extn.irq_set_wake)
		ret = gic_arch_extn.irq_set_wake(d, on);
	return ret;
}

struct irq_chip gic_chip = {
	.name = "GIC",
	.irq_mask = gic_mask_irq,
	.irq_unmask = gic_unmask_irq,
	.irq_eoi = gic_eoi_irq,
	.irq_set_affinity = gic_set_affinity,
	.irq_retrigger = gic_retrigger,
	.irq_set_type = gic_set_type,
	.irq_set_wake = gic_set_wake,
};

void gic_handle_irq(struct pt_regs *regs)
{
	struct gic_chip_data *g = &gic_data[0];
	for (;;) {
		u32 irqstat = readl_relaxed(cpu_if(g, GIC_CPU_INTACK));
		u32 irqnr = irqstat & GIC_IAR_ID;
		if (irqnr >= GIC_NR_SGIS && irqnr < GIC_SPURIOUS_BASE) {
			handle_IRQ(irq_find_mapping(g->domain, irqnr), regs);
			continue;
		}
		if (irqnr < GIC_NR_SGIS) {
			writel_relaxed(irqstat, cpu_if(g, GIC_CPU_EOI));
			handle_IPI((int)irqnr, regs);
			continue;
		}
		break;
	}
}

// A second GIC behind an interrupt of the first.
void gic_handle_cascade_irq(unsigned int irq, struct irq_desc *desc)
{
	struct gic_chip_data *g = (struct gic_chip_data *)irq_get_handler_data(irq);
	struct irq_chip *chip = irq_get_chip(irq);
	chained_irq_enter(chip, desc);
	raw_spin_lock(&irq_controller_lock);
	u32 status = readl_relaxed(cpu_if(g, GIC_CPU_INTACK));
	raw_spin_unlock(&irq_controller_lock);
	u32 gic_irqn = status & GIC_IAR_ID;
	if (gic_irqn != GIC_IAR_ID && gic_irqn >= 32) {
		unsigned int cascade_irq = irq_find_mapping(g->domain, gic_irqn);
		if (cascade_irq < (unsigned int)nr_irqs)
			generic_handle_irq(cascade_irq);
		else
			handle_bad_irq(cascade_irq, desc);
	}
	chained_irq_exit(chip, desc);
}

u8 gic_get_cpumask(struct gic_chip_data *g)
{
	u32 mask = 0;
	for (unsigned int i = 0; i < 32; i += 4) {
		mask = readl_relaxed(dist(g, GIC_DIST_TARGET + i));
		mask |= mask >> 16;
		mask |= mask >> 8;
		if (mask)
			break;
	}
	if (!mask)
		pr_crit("GIC CPU mask not found - kernel will fail to boot.\n");
	return (u8)mask;
}

void gic_dist_init(struct gic_chip_data *g)
{
	unsigned int gic_irqs = g->gic_irqs;
	writel_relaxed(0, dist(g, GIC_DIST_CTRL));
	// Every SPI level-triggered, aimed at this CPU, at the default priority, disabled.
	u32 cpumask = gic_get_cpumask(g);
	cpumask |= cpumask << 8;
	cpumask |= cpumask << 16;
	for (unsigned int i = 32; i < gic_irqs; i += 16)
		writel_relaxed(0, dist(g, GIC_DIST_CONFIG + i * 4 / 16));
	for (unsigned int i = 32; i < gic_irqs; i += 4)
		writel_relaxed(cpumask, dist(g, GIC_DIST_TARGET + i * 4 / 4));
	for (unsigned int i = 32; i < gic_irqs; i += 4)
		writel_relaxed(GIC_PRIO_DEFAULT, dist(g, GIC_DIST_PRI + i * 4 / 4));
	for (unsigned int i = 32; i < gic_irqs; i += 32)
		writel_relaxed(0xffffffff, dist(g, GIC_DIST_ENABLE_CLEAR + i * 4 / 32));
	writel_relaxed(1, dist(g, GIC_DIST_CTRL));
}

// Runs on the CPU being set up: the registers are banked per CPU.
void gic_cpu_init(unsigned int cpu)
{
	struct gic_chip_data *g = &gic_data[0];
	if (cpu < NR_CPUS)
		gic_cpu_map[cpu] = gic_get_cpumask(g);
	// PPIs off, SGIs on, all at the default priority.
	writel_relaxed(0xffff0000, dist(g, GIC_DIST_ENABLE_CLEAR));
	writel_relaxed(0x0000ffff, dist(g, GIC_DIST_ENABLE_SET));
	for (unsigned int i = 0; i < 32; i += 4)
		writel_relaxed(GIC_PRIO_DEFAULT, dist(g, GIC_DIST_PRI + i * 4 / 4));
	writel_relaxed(GIC_PMR_ALL, cpu_if(g, GIC_CPU_PRIMASK));
	writel_relaxed(1, cpu_if(g, GIC_CPU_CTRL));
}

int gic_irq_domain_map(struct irq_domain *d, unsigned int irq, irq_hw_number_t hw)
{
	if (hw < 32) {
		irq_set_chip_and_handler(irq, &gic_chip, handle_percpu_irq);
		irq_set_status_flags(irq, IRQ_PER_CPU);
		set_irq_flags(irq, IRQF_VALID | IRQF_NOAUTOEN);
	} else {
		irq_set_chip_and_handler(irq, &gic_chip, handle_fasteoi_irq);
		set_irq_flags(irq, IRQF_VALID | IRQF_PROBE);
	}
	irq_set_chip_data(irq, d->host_data);
	return 0;
}

// Three cells: kind (0 SPI, 1 PPI), number within the kind, trigger type.
int gic_irq_domain_xlate(struct irq_domain *d, struct device_node *controller, const u32 *intspec,
			 unsigned int intsize, unsigned long *out_hwirq, unsigned int *out_type)
{
	if (d->of_node != controller)
		return -EINVAL;
	if (intsize < 3)
		return -EINVAL;
	*out_hwirq = intspec[1] + 16;
	if (!intspec[0])
		*out_hwirq += 16;
	*out_type = intspec[2] & IRQ_TYPE_SENSE_MASK;
	return 0;
}

const struct irq_domain_ops gic_irq_domain_ops = {
	.map = gic_irq_domain_map,
	.xlate = gic_irq_domain_xlate,
};

int gic_cnt;

} // namespace

void gic_init_bases(unsigned int gic_nr, int irq_start, void __iomem *dist_base,
		    void __iomem *cpu_base, u32 percpu_offset, struct device_node *node)
{
	BUG_ON(gic_nr >= MAX_GIC_NR);
	struct gic_chip_data *g = &gic_data[gic_nr];
	g->dist_base = dist_base;
	g->cpu_base = cpu_base;

	// The SGIs are never mapped: interrupt numbers start at the first PPI, so that on the
	// primary GIC the interrupt number equals the interrupt ID.
	irq_hw_number_t hwirq_base = 16;
	if (gic_nr != 0 && irq_start > 0)
		hwirq_base = 32;
	unsigned int gic_irqs = readl_relaxed(dist(g, GIC_DIST_CTR)) & 0x1f;
	gic_irqs = (gic_irqs + 1) * 32;
	if (gic_irqs > 1020)
		gic_irqs = 1020;
	g->gic_irqs = gic_irqs;
	unsigned int nr = gic_irqs - (unsigned int)hwirq_base;

	int irq_base = irq_alloc_descs(irq_start, 16, nr, 0);
	if (irq_base < 0) {
		WARN(1, "Cannot allocate irq_descs @ IRQ%d, assuming pre-allocated\n", irq_start);
		irq_base = irq_start;
	}
	g->domain = irq_domain_add_legacy(node, nr, (unsigned int)irq_base, hwirq_base,
					  &gic_irq_domain_ops, g);
	if (WARN_ON(!g->domain))
		return;

	if (gic_nr == 0) {
		set_irq_cpu_init(gic_cpu_init);
		set_handle_irq(gic_handle_irq);
	}
	gic_chip.flags |= gic_arch_extn.flags;
	gic_dist_init(g);
	if (gic_nr == 0) {
		// The boot CPU's interface now; the others' as their CPUs come up.
		unsigned int me = (unsigned int)raw_smp_processor_id();
		irq_start_cpu_context(me);
		for (unsigned int c = 0; c < NR_CPUS; c++)
			if (c != me && cpu_online(c))
				irq_start_cpu_context(c);
	}
}

void gic_secondary_init(unsigned int cpu) { irq_start_cpu_context(cpu); }

void gic_cascade_irq(unsigned int gic_nr, unsigned int irq)
{
	BUG_ON(gic_nr >= MAX_GIC_NR);
	if (irq_set_handler_data(irq, &gic_data[gic_nr]) != 0)
		BUG();
	irq_set_chained_handler(irq, gic_handle_cascade_irq);
}

struct irq_domain *gic_get_irq_domain(unsigned int gic_nr)
{
	return gic_nr < MAX_GIC_NR ? gic_data[gic_nr].domain : NULL;
}

void gic_raise_softirq(const struct cpumask *mask, unsigned int irq)
{
	unsigned long map = 0;
	for (unsigned int cpu = 0; cpu < NR_CPUS; cpu++)
		if (cpumask_test_cpu(cpu, mask))
			map |= gic_cpu_map[cpu];
	// The SGI must see the writes made before it.
	wmb();
	writel_relaxed((u32)(map << 16) | (irq & 0xf), dist(&gic_data[0], GIC_DIST_SOFTINT));
}

int gic_of_init(struct device_node *node, struct device_node *parent)
{
	if (WARN_ON(!node))
		return -ENODEV;
	void __iomem *dist_base = of_iomap(node, 0);
	WARN(!dist_base, "unable to map gic dist registers\n");
	void __iomem *cpu_base = of_iomap(node, 1);
	WARN(!cpu_base, "unable to map gic cpu registers\n");
	if (!dist_base || !cpu_base)
		return -ENOMEM;
	u32 percpu_offset = 0;
	if (of_property_read_u32(node, "cpu-offset", &percpu_offset))
		percpu_offset = 0;
	gic_init_bases((unsigned int)gic_cnt, -1, dist_base, cpu_base, percpu_offset, node);
	if (parent) {
		unsigned int irq = irq_of_parse_and_map(node, 0);
		gic_cascade_irq((unsigned int)gic_cnt, irq);
	}
	gic_cnt++;
	return 0;
}
