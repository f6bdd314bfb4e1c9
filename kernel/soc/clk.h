#pragma once
// The i.MX clock types (ANATOP PLLs, PFDs, two-bit CCM gates, dividers and selectors that
// wait on the CCM handshake or pass their value through a fix-up) and the shorthands the
// SoC clock trees register their clocks with.
#include <linux/clk.h>
#include <linux/clk-provider.h>
#include <linux/spinlock.h>

/* Every CCM and ANATOP register field of a clock tree is changed under this lock. */
extern spinlock_t imx_ccm_lock;

enum imx_pllv3_type {
	IMX_PLLV3_GENERIC,
	IMX_PLLV3_SYS,
	IMX_PLLV3_USB,
	IMX_PLLV3_AV,
	IMX_PLLV3_ENET,
	IMX_PLLV3_MLB,
};

struct clk *imx_clk_pllv3(enum imx_pllv3_type type, const char *name, const char *parent_name,
			  void __iomem *base, u32 div_mask, bool always_on);
struct clk *imx_clk_pfd(const char *name, const char *parent_name, void __iomem *reg, u8 idx);

struct clk *clk_register_gate2(struct device *dev, const char *name, const char *parent_name,
			       unsigned long flags, void __iomem *reg, u8 bit_idx, u8 clk_gate_flags,
			       spinlock_t *lock);
/* A gate whose field other gates share: share_count (one per field) counts the enables of
 * them all, so the field turns off only when the last of them is disabled. */
struct clk *clk_register_gate2_shared(struct device *dev, const char *name, const char *parent_name,
				      unsigned long flags, void __iomem *reg, u8 bit_idx, u8 clk_gate_flags,
				      spinlock_t *lock, unsigned int *share_count);

struct clk *imx_clk_busy_divider(const char *name, const char *parent_name, void __iomem *reg, u8 shift,
				 u8 width, void __iomem *busy_reg, u8 busy_shift);
struct clk *imx_clk_busy_mux(const char *name, void __iomem *reg, u8 shift, u8 width, void __iomem *busy_reg,
			     u8 busy_shift, const char *const *parent_names, int num_parents);
struct clk *imx_clk_fixup_divider(const char *name, const char *parent, void __iomem *reg, u8 shift, u8 width,
				  void (*fixup)(u32 *val));
struct clk *imx_clk_fixup_mux(const char *name, void __iomem *reg, u8 shift, u8 width,
			      const char *const *parents, int num_parents, void (*fixup)(u32 *val));

/* CSCMR1 reads back bits 22:21 inverted: every write of it inverts them again. */
void imx_cscmr1_fixup(u32 *val);

/* The board clock "/clocks/<name>" of the device tree, else a fixed clock of that rate. */
struct clk *imx_obtain_fixed_clock(const char *name, unsigned long rate);

static inline struct clk *imx_clk_fixed(const char *name, unsigned long rate)
{
	return clk_register_fixed_rate(NULL, name, NULL, CLK_IS_ROOT, rate);
}

static inline struct clk *imx_clk_divider(const char *name, const char *parent, void __iomem *reg, u8 shift,
					  u8 width)
{
	return clk_register_divider(NULL, name, parent, CLK_SET_RATE_PARENT, reg, shift, width, 0, &imx_ccm_lock);
}

static inline struct clk *imx_clk_gate(const char *name, const char *parent, void __iomem *reg, u8 shift)
{
	return clk_register_gate(NULL, name, parent, CLK_SET_RATE_PARENT, reg, shift, 0, &imx_ccm_lock);
}

static inline struct clk *imx_clk_gate2(const char *name, const char *parent, void __iomem *reg, u8 shift)
{
	return clk_register_gate2(NULL, name, parent, CLK_SET_RATE_PARENT, reg, shift, 0, &imx_ccm_lock);
}

static inline struct clk *imx_clk_gate2_shared(const char *name, const char *parent, void __iomem *reg, u8 shift,
					       unsigned int *share_count)
{
	return clk_register_gate2_shared(NULL, name, parent, CLK_SET_RATE_PARENT, reg, shift, 0, &imx_ccm_lock,
					 share_count);
}

static inline struct clk *imx_clk_mux(const char *name, void __iomem *reg, u8 shift, u8 width,
				      const char *const *parents, int num_parents)
{
	return clk_register_mux(NULL, name, parents, (u8)num_parents, 0, reg, shift, width, 0, &imx_ccm_lock);
}

static inline struct clk *imx_clk_mux_flags(const char *name, void __iomem *reg, u8 shift, u8 width,
					    const char *const *parents, int num_parents, unsigned long flags)
{
	return clk_register_mux(NULL, name, parents, (u8)num_parents, flags, reg, shift, width, 0, &imx_ccm_lock);
}

static inline struct clk *imx_clk_fixed_factor(const char *name, const char *parent, unsigned int mult,
					       unsigned int div)
{
	return clk_register_fixed_factor(NULL, name, parent, CLK_SET_RATE_PARENT, mult, div);
}

struct device_node;
/* The i.MX6 Quad/DualLite tree, from the CCM node (its CLK_OF_DECLARE record is
 * __clk_of_table_vav6u). */
void vav6u_clocks_init(struct device_node *ccm_node);
