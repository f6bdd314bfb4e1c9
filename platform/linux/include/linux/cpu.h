#pragma once
// CPU hotplug: bringing CPUs online and taking them down, and their sysfs view
// (/sys/devices/system/cpu: "online", "offline", "possible", "present" and cpuN/online).
#include <linux/types.h>
#include <linux/cpumask.h>

// 0, -EINVAL (no such present CPU, or already in that state), -EBUSY (the last online
// CPU), -EPERM (the boot CPU stays), -EIO (the CPU did not come online), or the SoC's error.
int cpu_up(unsigned int cpu);
int cpu_down(unsigned int cpu);
static inline bool cpu_is_offline(unsigned int cpu) { return !cpu_online(cpu); }

// Makes /sys/devices/system/cpu (the boot calls it before the initcalls).
void cpu_dev_init(void);
