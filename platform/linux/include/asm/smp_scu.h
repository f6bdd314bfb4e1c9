#pragma once
// The Cortex-A9 snoop control unit.
#include <linux/compiler.h>
#include <linux/types.h>

#define SCU_PM_NORMAL 0
#define SCU_PM_DORMANT 2
#define SCU_PM_POWEROFF 3

// The SCU's physical base: the calling core's configuration base address register.
unsigned long scu_a9_get_base(void);
unsigned int scu_get_core_count(void __iomem *scu_base);
void scu_enable(void __iomem *scu_base);
int scu_power_mode(void __iomem *scu_base, unsigned int mode);
