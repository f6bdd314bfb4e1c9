#pragma once
// The PL310 (L2C-310) outer cache controller and its driver.
#include <linux/types.h>

#define L2X0_CACHE_ID 0x000
#define L2X0_CACHE_TYPE 0x004
#define L2X0_CTRL 0x100
#define L2X0_AUX_CTRL 0x104
#define L2X0_TAG_LATENCY_CTRL 0x108
#define L2X0_DATA_LATENCY_CTRL 0x10C
#define L2X0_CACHE_SYNC 0x730
#define L2X0_INV_LINE_PA 0x770
#define L2X0_INV_WAY 0x77C
#define L2X0_CLEAN_LINE_PA 0x7B0
#define L2X0_CLEAN_WAY 0x7BC
#define L2X0_CLEAN_INV_LINE_PA 0x7F0
#define L2X0_CLEAN_INV_WAY 0x7FC
#define L2X0_PREFETCH_CTRL 0xF60
#define L2X0_POWER_CTRL 0xF80
#define L2X0_DYNAMIC_CLK_GATING_EN (1 << 1)
#define L2X0_STNDBY_MODE_EN (1 << 0)
#define L2X0_AUX_CTRL_WAY_SIZE_SHIFT 17
#define L2X0_AUX_CTRL_WAY_SIZE_MASK (0x7 << 17)
#define L2X0_AUX_CTRL_ASSOCIATIVITY_SHIFT 16

// What the resume path needs to turn the L2 back on with the MMU off.
struct l2x0_regs {
	unsigned long phy_base;
	unsigned long aux_ctrl;
};
extern struct l2x0_regs l2x0_saved_regs;

// Starts the L2 controller the device tree describes ("arm,pl310-cache"): the auxiliary
// control becomes (current AND aux_mask) OR aux_val, all ways are invalidated and the
// cache is enabled. 0, or -ENODEV without a controller in the tree.
int l2x0_of_init(u32 aux_val, u32 aux_mask);
