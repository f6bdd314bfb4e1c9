#pragma once
// The calling core's system-control coprocessor registers.
#include <linux/types.h>

#define CR_M (1 << 0)
#define CR_A (1 << 1)
#define CR_C (1 << 2)
#define CR_I (1 << 12)
#define ACTLR_SMP (1 << 6)

// SCTLR (c1, c0, 0).
unsigned int get_cr(void);
void set_cr(unsigned int val);
// ACTLR (c1, c0, 1).
unsigned int get_auxcr(void);
void set_auxcr(unsigned int val);
// The Cortex-A9 diagnostic register (c15, c0, 1).
u32 read_cpu_diag_reg(void);
void write_cpu_diag_reg(u32 val);
// The configuration base address register (c15, c0, opcode1 4).
u32 read_cpu_cbar(void);
