#pragma once
// Logical CPU numbers and the physical cores behind them.
#include <linux/types.h>
#include <linux/cpumask.h>

// Hardware id (MPIDR affinity) of each logical CPU; the boot CPU is logical 0.
extern u32 __cpu_logical_map[NR_CPUS];
#define cpu_logical_map(cpu) __cpu_logical_map[cpu]

static inline bool is_smp(void) { return true; }

// Marks the CPUs of the tree's /cpus node possible and fills the logical map.
void arm_dt_init_cpu_maps(void);
