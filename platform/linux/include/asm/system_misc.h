#pragma once
// Restart of the machine: the hook the boot takes from the machine description, and the soft
// restart (a jump to the reset vector) restart code falls back on.
#include <linux/types.h>

extern void (*arm_pm_restart)(char str, const char *cmd);
extern void (*arm_pm_idle)(void);
// On the virtual board the CPUs restart from the reset vector: the board counts as reset.
void soft_restart(unsigned long addr);
// The mode restart hooks get: 'h' (hard).
extern char reboot_mode;
