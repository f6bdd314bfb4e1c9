#pragma once
// The Cortex-A9 interrupt controller (distributor and CPU interface) as the kernel drives it.
#include <linux/compiler.h>
#include <linux/types.h>
#include <linux/irq.h>

#define GIC_CPU_CTRL 0x00
#define GIC_CPU_PRIMASK 0x04
#define GIC_CPU_BINPOINT 0x08
#define GIC_CPU_INTACK 0x0c
#define GIC_CPU_EOI 0x10
#define GIC_CPU_RUNNINGPRI 0x14
#define GIC_CPU_HIGHPRI 0x18

#define GIC_DIST_CTRL 0x000
#define GIC_DIST_CTR 0x004
#define GIC_DIST_ENABLE_SET 0x100
#define GIC_DIST_ENABLE_CLEAR 0x180
#define GIC_DIST_PENDING_SET 0x200
#define GIC_DIST_PENDING_CLEAR 0x280
#define GIC_DIST_ACTIVE_BIT 0x300
#define GIC_DIST_PRI 0x400
#define GIC_DIST_TARGET 0x800
#define GIC_DIST_CONFIG 0xc00
#define GIC_DIST_SOFTINT 0xf00

struct device_node;
struct irq_domain;

// Operations a SoC adds to the GIC's own: the GIC chip calls them after its own mask and
// unmask, and set_wake is answered by the extension alone (the GIC has no wake logic).
extern struct irq_chip gic_arch_extn;

void gic_init_bases(unsigned int gic_nr, int irq_start, void __iomem *dist_base,
		    void __iomem *cpu_base, u32 percpu_offset, struct device_node *node);
static inline void gic_init(unsigned int nr, int start, void __iomem *dist, void __iomem *cpu)
{
	gic_init_bases(nr, start, dist, cpu, 0, NULL);
}
int gic_of_init(struct device_node *node, struct device_node *parent);
// Brings up the CPU interface and interrupt context of a secondary CPU.
void gic_secondary_init(unsigned int cpu);
void gic_raise_softirq(const struct cpumask *mask, unsigned int irq);
void gic_cascade_irq(unsigned int gic_nr, unsigned int irq);
struct irq_domain *gic_get_irq_domain(unsigned int gic_nr);
