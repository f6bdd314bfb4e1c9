#pragma once
// The i.MX IOMUXC pin-controller core shared by the SoCs' pad tables: the SoC gives its pad
// table and flags, the core builds the functions and groups from the device tree.
#include <linux/compiler.h>
#include <linux/types.h>
#include <linux/pinctrl/pinctrl.h>

struct platform_device;

// Registers of one pad, learnt from the "dez,pins" entries that name it (0: not known).
struct imx_pin_reg {
	u16 mux_reg;
	u16 conf_reg;
};

// A group of pads and, per pad, what applying the group writes.
struct imx_pin_group {
	const char *name;
	unsigned int *pins;
	unsigned npins;
	unsigned int *mux_mode;
	u16 *input_reg;
	unsigned int *input_val;
	unsigned long *configs;
};

struct imx_pmx_func {
	const char *name;
	const char **groups;
	unsigned num_groups;
};

#define ZERO_OFFSET_VALID 0x1  // a register offset of 0 is a real register
#define SHARE_MUX_CONF_REG 0x2 // mux mode and pad control share one register

struct imx_pinctrl_soc_info {
	struct device *dev;
	const struct pinctrl_pin_desc *pins;
	unsigned int npins;
	struct imx_pin_reg *pin_regs;
	struct imx_pin_group *groups;
	unsigned int ngroups;
	struct imx_pmx_func *functions;
	unsigned int nfunctions;
	unsigned int flags;
};

#define IMX_PINCTRL_PIN(pin, name) PINCTRL_PIN(pin, name)

int imx_pinctrl_probe(struct platform_device *pdev, struct imx_pinctrl_soc_info *info);
int imx_pinctrl_remove(struct platform_device *pdev);
int imx_pinctrl_suspend(struct device *dev);
int imx_pinctrl_resume(struct device *dev);
