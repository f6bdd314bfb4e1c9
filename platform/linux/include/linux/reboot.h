#pragma once
// Power-off and restart of the system.
#include <linux/types.h>
#include <linux/pm.h>

// Each shuts the devices down (newest first), logs and stops the machine.
void kernel_restart(char *cmd);
void kernel_halt(void);
void kernel_power_off(void);

void machine_restart(char *cmd);
void machine_halt(void);
void machine_power_off(void);
