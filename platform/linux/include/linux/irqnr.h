#pragma once
#include <asm/irq.h>

extern int nr_irqs;
struct irq_desc;
struct irq_desc *irq_to_desc(unsigned int irq);
