#pragma once
// Root interrupt controllers started from the device tree. The table of known controllers
// is explicit (see irqchip.cpp); there is no link-time collection.
#include <linux/compiler.h>
#include <linux/of_irq.h>

void irqchip_init(void);
