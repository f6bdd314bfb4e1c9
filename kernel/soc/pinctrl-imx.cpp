// i.MX IOMUXC pin control: per pad a mux register (which signal drives it), a pad control
// register (its electrical settings) and, for inputs several pads can feed, a select-input
// register. Functions and groups come from the controller's device-tree node: each child
// is a function, each grandchild a group with its "dez,pins" entries.
//
// A "dez,pins" entry that names a pad beyond the SoC's pad table, and a group without its
// per-pin arrays, are refused with -EINVAL: the pad number indexes the per-pad registers.
#include <linux/err.h>
#include <linux/io.h>
#include <linux/kernel.h>
#include <linux/module.h>
#include <linux/of.h>
#include <linux/pinctrl/machine.h>
#include <linux/pinctrl/pinconf.h>
#include <linux/pinctrl/pinctrl.h>
#include <linux/pinctrl/pinmux.h>
#include <linux/platform_device.h>
#include <linux/seq_file.h>
#include <linux/slab.h>
#include <linux/string.h>

#include "pinctrl-imx.h"

// Turns the controller's device-tree node into function, group and pad tables, then serves the
// pinctrl core's callbacks from them. Probing maps the registers and fills the tables before it
// registers, because the callbacks reach both through the imx_pinctrl object kept as driver data.
// A consumer's group node is translated by imx_dt_node_to_map() into one mux entry plus
// configuration entries; the core applies these through imx_pmx_enable() and imx_pinconf_set(),
// which write the registers. A pad number indexes the pad names and the register offsets alike, so
// the range check made while parsing also serves the later lookups.
#define IMX_NO_PAD_CTL 0x80000000 // do not program the pad control register
#define IMX_PAD_SION 0x40000000   // force the input path on
#define IOMUXC_CONFIG_SION (0x1 << 4)

// One "dez,pins" entry: mux, pad control and select-input offsets, mux mode, select-input
// value, configuration word (five cells when mux and pad control share a register).
#define FSL_PIN_SIZE 24
// The flag SHARE_MUX_CONF_REG selects this size: the pad control offset is left out, so five
// 4-byte cells make 20 bytes instead of 24.
#define SHARE_FSL_PIN_SIZE 20

// State of one probed controller, allocated with the device's managed memory. It is both the
// platform device's driver data and the pinctrl device's, so callbacks and the suspend and resume
// entry points reach the same object.
struct imx_pinctrl {
	struct device *dev;
	struct pinctrl_dev *pctl;
	void __iomem *base;
	// Points at the caller's structure, which is not copied and so must outlive the registration.
	const struct imx_pinctrl_soc_info *info;
};

// Falls back to "?" for a number outside the pad table, so messages can use it before or after a
// range check.
static const char *pin_name(const struct imx_pinctrl_soc_info *info, unsigned pin)
{
	return pin < info->npins ? info->pins[pin].name : "?";
}

// Linear search by node name in which the first match wins, so a group name has to be unique
// across all functions of the controller. NULL means that no parsed group has the name.
static const struct imx_pin_group *imx_pinctrl_find_group_by_name(const struct imx_pinctrl_soc_info *info,
								  const char *name)
{
	for (unsigned i = 0; i < info->ngroups; i++)
		if (info->groups[i].name && !strcmp(info->groups[i].name, name))
			return &info->groups[i];
	return NULL;
}

static int imx_get_groups_count(struct pinctrl_dev *pctldev)
{
	struct imx_pinctrl *ipctl = pinctrl_dev_get_drvdata(pctldev);
	return ipctl->info->ngroups;
}

static const char *imx_get_group_name(struct pinctrl_dev *pctldev, unsigned selector)
{
	struct imx_pinctrl *ipctl = pinctrl_dev_get_drvdata(pctldev);
	return ipctl->info->groups[selector].name;
}

// Hands out the group's own pin array, not a copy; it lives as long as the device's managed
// memory.
static int imx_get_group_pins(struct pinctrl_dev *pctldev, unsigned selector, const unsigned **pins,
			      unsigned *npins)
{
	struct imx_pinctrl *ipctl = pinctrl_dev_get_drvdata(pctldev);
	const struct imx_pinctrl_soc_info *info = ipctl->info;

	if (selector >= info->ngroups)
		return -EINVAL;
	*pins = info->groups[selector].pins;
	*npins = info->groups[selector].npins;
	return 0;
}

static void imx_pin_dbg_show(struct pinctrl_dev *pctldev, struct seq_file *s, unsigned offset)
{
	seq_printf(s, "%s", dev_name(pinctrl_dev_get_dev(pctldev)));
}

// Translates a group node into mapping entries. Entry 0 selects the mux for the whole group, and
// one further entry follows for each pad whose control register is to be programmed. The caller
// gets ownership of the array and returns it through imx_dt_free_map(); on failure nothing is
// handed out and the outputs stay untouched.
static int imx_dt_node_to_map(struct pinctrl_dev *pctldev, struct device_node *np, struct pinctrl_map **map,
			      unsigned *num_maps)
{
	struct imx_pinctrl *ipctl = pinctrl_dev_get_drvdata(pctldev);
	const struct imx_pinctrl_soc_info *info = ipctl->info;
	const struct imx_pin_group *grp;
	struct pinctrl_map *new_map;
	struct device_node *parent;
	int map_num = 1;
	int i, j;

	// The parser stored the same node name in the group, so a group node below this controller
	// finds its own entry.
	grp = imx_pinctrl_find_group_by_name(info, np->name);
	if (!grp) {
		dev_err(info->dev, "unable to find group for node %s\n", np->name);
		return -EINVAL;
	}

	// Counts exactly the pads the fill loop below will not skip. With three pads of which one
	// carries IMX_NO_PAD_CTL, map_num goes from 1 to 3: one mux entry and two configuration
	// entries.
	for (i = 0; i < (int)grp->npins; i++)
		if (!(grp->configs[i] & IMX_NO_PAD_CTL))
			map_num++;

	new_map = kcalloc(map_num, sizeof(struct pinctrl_map), GFP_KERNEL);
	if (!new_map)
		return -ENOMEM;

	// The parent node is the function, and its name is what the parser stored as the function
	// name. The reference taken here is dropped once the name has been read.
	parent = of_get_parent(np);
	if (!parent) {
		kfree(new_map);
		return -EINVAL;
	}
	*map = new_map;
	*num_maps = map_num;
	new_map[0].type = PIN_MAP_TYPE_MUX_GROUP;
	new_map[0].data.mux.function = parent->name;
	new_map[0].data.mux.group = np->name;
	of_node_put(parent);

	// Steps past the mux entry so that j counts configuration entries from 0. The caller's pointer
	// was stored beforehand and still addresses the start of the array.
	new_map++;
	for (i = j = 0; i < (int)grp->npins; i++) {
		if (grp->configs[i] & IMX_NO_PAD_CTL)
			continue;
		new_map[j].type = PIN_MAP_TYPE_CONFIGS_PIN;
		new_map[j].data.configs.group_or_pin = pin_name(info, grp->pins[i]);
		// Refers to the word inside the group table, so no per-entry memory needs freeing later.
		new_map[j].data.configs.configs = &grp->configs[i];
		new_map[j].data.configs.num_configs = 1;
		j++;
	}

	dev_dbg(ipctl->dev, "maps: function %s group %s num %d\n", (*map)->data.mux.function,
		(*map)->data.mux.group, map_num);
	return 0;
}

// One kfree is enough, since the entries merely point at node names, pad names and group
// configuration words.
static void imx_dt_free_map(struct pinctrl_dev *pctldev, struct pinctrl_map *map, unsigned num_maps)
{
	kfree(map);
}

static const struct pinctrl_ops imx_pctrl_ops = {
	.get_groups_count = imx_get_groups_count,
	.get_group_name = imx_get_group_name,
	.get_group_pins = imx_get_group_pins,
	.pin_dbg_show = imx_pin_dbg_show,
	.dt_node_to_map = imx_dt_node_to_map,
	.dt_free_map = imx_dt_free_map,
};

// Applies a group's mux settings pad by pad: first the mux register, then, where the entry asks
// for it, the select input. The function selector serves just the debug message, because the group
// index alone determines what is written. Pad control registers are left to imx_pinconf_set().
static int imx_pmx_enable(struct pinctrl_dev *pctldev, unsigned selector, unsigned group)
{
	struct imx_pinctrl *ipctl = pinctrl_dev_get_drvdata(pctldev);
	const struct imx_pinctrl_soc_info *info = ipctl->info;
	const struct imx_pin_reg *pin_reg;
	const struct imx_pin_group *grp = &info->groups[group];
	unsigned int npins = grp->npins;
	u32 mux, input_val;
	u16 input_reg;
	unsigned pin;

	dev_dbg(ipctl->dev, "enable function %s group %s\n", info->functions[selector].name, grp->name);

	// An empty group leaves nothing to write, so it warns but counts as success; missing arrays
	// are an error.
	if (WARN_ON(!npins))
		return 0;
	if (WARN_ON(!grp->pins || !grp->mux_mode || !grp->input_reg || !grp->input_val))
		return -EINVAL;

	for (unsigned i = 0; i < npins; i++) {
		pin = grp->pins[i];
		pin_reg = &info->pin_regs[pin];
		mux = grp->mux_mode[i];
		input_val = grp->input_val[i];
		input_reg = grp->input_reg[i];

		// Offset 0 means "not known" unless the SoC declares it a real register. Without this test
		// a pad lacking a mux register would write to the start of the block.
		if (!(info->flags & ZERO_OFFSET_VALID) && !pin_reg->mux_reg) {
			dev_err(ipctl->dev, "Pin(%s) does not support mux function\n", pin_name(info, pin));
			return -EINVAL;
		}

		// The mode shares its register with the pad control bits, so it is merged by
		// read-modify-write into bits 20 to 22. Mode 3, for example, is ORed in as 0x300000, and
		// the low 16 bits keep their electrical settings.
		if (info->flags & SHARE_MUX_CONF_REG) {
			u32 reg = readl(ipctl->base + pin_reg->mux_reg);
			reg &= ~(0x7 << 20);
			reg |= (mux << 20);
			writel(reg, ipctl->base + pin_reg->mux_reg);
		} else {
			writel(mux, ipctl->base + pin_reg->mux_reg);
		}
		dev_dbg(ipctl->dev, "write: offset 0x%x val 0x%x\n", pin_reg->mux_reg, mux);

		// A top byte of 0xff describes a field (shift, width, value) of the register
		// at the select-input offset, such as a general-purpose register bit.
		if (input_val >> 24 == 0xff) {
			// For example 0xff0d0101 gives select 1, width 1 and shift 13. The mask is then
			// 0x2000, and bit 13 alone is replaced while the rest of the register is preserved.
			u32 val = input_val;
			u8 select = val & 0xff;
			u8 width = (val >> 8) & 0xff;
			u8 shift = (val >> 16) & 0xff;
			u32 mask = ((1u << width) - 1) << shift;
			u32 reg = readl(ipctl->base + input_reg);
			reg &= ~mask;
			writel(reg | ((u32)select << shift), ipctl->base + input_reg);
		} else if (input_reg) {
			// A select-input offset of 0 means the pad has no such register, and the write is
			// skipped. Otherwise the value replaces the whole register.
			writel(input_val, ipctl->base + input_reg);
			dev_dbg(ipctl->dev, "==>select_input: offset 0x%x val 0x%x\n", input_reg, input_val);
		}
	}
	return 0;
}

static int imx_pmx_get_funcs_count(struct pinctrl_dev *pctldev)
{
	struct imx_pinctrl *ipctl = pinctrl_dev_get_drvdata(pctldev);
	return ipctl->info->nfunctions;
}

static const char *imx_pmx_get_func_name(struct pinctrl_dev *pctldev, unsigned selector)
{
	struct imx_pinctrl *ipctl = pinctrl_dev_get_drvdata(pctldev);
	return ipctl->info->functions[selector].name;
}

// The names returned are the group node names in device-tree order, the same strings that
// imx_get_group_name() gives for those groups.
static int imx_pmx_get_groups(struct pinctrl_dev *pctldev, unsigned selector, const char *const **groups,
			      unsigned *const num_groups)
{
	struct imx_pinctrl *ipctl = pinctrl_dev_get_drvdata(pctldev);
	*groups = ipctl->info->functions[selector].groups;
	*num_groups = ipctl->info->functions[selector].num_groups;
	return 0;
}

static const struct pinmux_ops imx_pmx_ops = {
	.get_functions_count = imx_pmx_get_funcs_count,
	.get_function_name = imx_pmx_get_func_name,
	.get_function_groups = imx_pmx_get_groups,
	.enable = imx_pmx_enable,
};

// Reads the setting back from the hardware instead of the group table, so it shows what is in
// force now. The result is the raw register word, not a generic pinconf parameter.
static int imx_pinconf_get(struct pinctrl_dev *pctldev, unsigned pin_id, unsigned long *config)
{
	struct imx_pinctrl *ipctl = pinctrl_dev_get_drvdata(pctldev);
	const struct imx_pinctrl_soc_info *info = ipctl->info;
	const struct imx_pin_reg *pin_reg = &info->pin_regs[pin_id];

	if (!(info->flags & ZERO_OFFSET_VALID) && !pin_reg->conf_reg) {
		dev_err(info->dev, "Pin(%s) does not support config function\n", pin_name(info, pin_id));
		return -EINVAL;
	}
	*config = readl(ipctl->base + pin_reg->conf_reg);
	// The upper half holds the mux mode and is not part of the pad's configuration.
	if (info->flags & SHARE_MUX_CONF_REG)
		*config &= 0xffff;
	return 0;
}

// Writes one raw configuration word, as imx_dt_node_to_map() passed it. Entries marked
// IMX_NO_PAD_CTL produce no mapping and therefore do not arrive here by that route.
static int imx_pinconf_set(struct pinctrl_dev *pctldev, unsigned pin_id, unsigned long config)
{
	struct imx_pinctrl *ipctl = pinctrl_dev_get_drvdata(pctldev);
	const struct imx_pinctrl_soc_info *info = ipctl->info;
	const struct imx_pin_reg *pin_reg = &info->pin_regs[pin_id];

	dev_dbg(ipctl->dev, "pinconf set pin %s\n", pin_name(info, pin_id));

	if (!(info->flags & ZERO_OFFSET_VALID) && !pin_reg->conf_reg) {
		dev_err(info->dev, "Pin(%s) does not support config function\n", pin_name(info, pin_id));
		return -EINVAL;
	}
	if (info->flags & SHARE_MUX_CONF_REG) {
		u32 reg = readl(ipctl->base + pin_reg->conf_reg);
		// Clearing just the low 16 bits keeps the mux mode that imx_pmx_enable() placed at bits 20
		// to 22.
		reg &= ~0xffff;
		reg |= config;
		writel(reg, ipctl->base + pin_reg->conf_reg);
	} else {
		writel(config, ipctl->base + pin_reg->conf_reg);
	}
	dev_dbg(ipctl->dev, "write: offset 0x%x val 0x%lx\n", pin_reg->conf_reg, config);
	return 0;
}

static void imx_pinconf_dbg_show(struct pinctrl_dev *pctldev, struct seq_file *s, unsigned pin_id)
{
	struct imx_pinctrl *ipctl = pinctrl_dev_get_drvdata(pctldev);
	const struct imx_pinctrl_soc_info *info = ipctl->info;
	const struct imx_pin_reg *pin_reg = &info->pin_regs[pin_id];

	if (!pin_reg->conf_reg) {
		seq_printf(s, "N/A");
		return;
	}
	unsigned long config = readl(ipctl->base + pin_reg->conf_reg);
	seq_printf(s, "0x%lx", config);
}

// Dumps the current setting of each pad in a group through imx_pinconf_get(), which strips the mux
// bits on shared registers. An unknown group prints nothing.
static void imx_pinconf_group_dbg_show(struct pinctrl_dev *pctldev, struct seq_file *s, unsigned group)
{
	struct imx_pinctrl *ipctl = pinctrl_dev_get_drvdata(pctldev);
	const struct imx_pinctrl_soc_info *info = ipctl->info;
	unsigned long config;

	if (group >= info->ngroups)
		return;
	seq_printf(s, "\n");
	const struct imx_pin_group *grp = &info->groups[group];
	for (unsigned i = 0; i < grp->npins; i++) {
		const char *name = pin_name(info, grp->pins[i]);
		// The first pad without a known control register ends the dump, since config would hold no
		// value for it.
		if (imx_pinconf_get(pctldev, grp->pins[i], &config))
			return;
		seq_printf(s, "%s: 0x%lx", name, config);
	}
}

static const struct pinconf_ops imx_pinconf_ops = {
	.pin_config_get = imx_pinconf_get,
	.pin_config_set = imx_pinconf_set,
	.pin_config_dbg_show = imx_pinconf_dbg_show,
	.pin_config_group_dbg_show = imx_pinconf_group_dbg_show,
};

// The name, the pad table and the pad count are filled in by imx_pinctrl_probe() before
// registration.
static struct pinctrl_desc imx_pinctrl_desc = {
	.pctlops = &imx_pctrl_ops,
	.pmxops = &imx_pmx_ops,
	.confops = &imx_pinconf_ops,
	.owner = THIS_MODULE,
};

// Decodes one group node into parallel arrays in which index i describes the same pad throughout.
// It also records each pad's register offsets in info->pin_regs, which must therefore be allocated
// first. The arrays belong to the device, so error paths need not free them.
static int imx_pinctrl_parse_groups(struct device_node *np, struct imx_pin_group *grp,
				    struct imx_pinctrl_soc_info *info, u32 index)
{
	int size, pin_size;
	const __be32 *list;
	unsigned i;
	u32 config;

	dev_dbg(info->dev, "group(%d): %s\n", index, np->name);

	pin_size = (info->flags & SHARE_MUX_CONF_REG) ? SHARE_FSL_PIN_SIZE : FSL_PIN_SIZE;
	grp->name = np->name;

	list = of_get_property(np, "dez,pins", &size);
	// The property must hold a whole number of entries. With separate registers, 72 bytes give
	// three pads, while 70 bytes are refused.
	if (!list || !size || size % pin_size) {
		dev_err(info->dev, "Invalid dez,pins property\n");
		return -EINVAL;
	}

	grp->npins = size / pin_size;
	grp->pins = devm_kcalloc(info->dev, grp->npins, sizeof(unsigned int), GFP_KERNEL);
	grp->mux_mode = devm_kcalloc(info->dev, grp->npins, sizeof(unsigned int), GFP_KERNEL);
	grp->input_reg = devm_kcalloc(info->dev, grp->npins, sizeof(u16), GFP_KERNEL);
	grp->input_val = devm_kcalloc(info->dev, grp->npins, sizeof(unsigned int), GFP_KERNEL);
	grp->configs = devm_kcalloc(info->dev, grp->npins, sizeof(unsigned long), GFP_KERNEL);
	if (!grp->pins || !grp->mux_mode || !grp->input_reg || !grp->input_val || !grp->configs)
		return -ENOMEM;

	for (i = 0; i < grp->npins; i++) {
		// The cells are consumed strictly in order: mux offset, pad control offset (separate
		// registers only), select-input offset, mux mode, select-input value, configuration. Each
		// read advances list by one big-endian cell, so reordering the reads would shift every
		// later field.
		u32 mux_reg = of_read_number(list++, 1);
		u32 conf_reg;
		unsigned int pin_id;

		if (info->flags & SHARE_MUX_CONF_REG)
			conf_reg = mux_reg;
		else
			conf_reg = of_read_number(list++, 1);

		// Registers are 4 bytes apart, so the offset yields the pad number: 0x4c / 4 is pad 19. A
		// pad with no mux register is numbered by its control offset instead.
		pin_id = mux_reg ? mux_reg / 4 : conf_reg / 4;
		if (pin_id >= info->npins) {
			dev_err(info->dev, "pad at 0x%x of group %s is beyond the %u pads\n", mux_reg ? mux_reg : conf_reg,
				np->name, info->npins);
			return -EINVAL;
		}
		struct imx_pin_reg *pin_reg = &info->pin_regs[pin_id];
		pin_reg->mux_reg = mux_reg;
		pin_reg->conf_reg = conf_reg;
		grp->pins[i] = pin_id;
		grp->input_reg[i] = of_read_number(list++, 1);
		grp->mux_mode[i] = of_read_number(list++, 1);
		grp->input_val[i] = of_read_number(list++, 1);

		config = of_read_number(list++, 1);
		// The input-path flag is carried in the configuration word but takes effect in the mux
		// register, so it moves to bit 4 of the mux mode and is removed from the configuration.
		// IMX_NO_PAD_CTL stays in, because imx_dt_node_to_map() tests it.
		if (config & IMX_PAD_SION)
			grp->mux_mode[i] |= IOMUXC_CONFIG_SION;
		grp->configs[i] = config & ~IMX_PAD_SION;

		dev_dbg(info->dev, "%s: 0x%x 0x%08lx", pin_name(info, pin_id), grp->mux_mode[i], grp->configs[i]);
	}
	return 0;
}

// Fills one function and the groups below it. The group table is shared by all functions, so
// grp_index runs on from one call to the next, while i restarts at 0 for the function's own name
// list.
static int imx_pinctrl_parse_functions(struct device_node *np, struct imx_pinctrl_soc_info *info, u32 index,
				       u32 *grp_index)
{
	struct device_node *child;
	struct imx_pmx_func *func;
	struct imx_pin_group *grp;
	u32 i = 0;

	dev_dbg(info->dev, "parse function(%d): %s\n", index, np->name);

	func = &info->functions[index];
	func->name = np->name;
	func->num_groups = of_get_child_count(np);
	if (func->num_groups == 0) {
		dev_err(info->dev, "no groups defined\n");
		return -EINVAL;
	}
	func->groups = devm_kcalloc(info->dev, func->num_groups, sizeof(char *), GFP_KERNEL);
	if (!func->groups)
		return -ENOMEM;

	for_each_child_of_node(np, child) {
		func->groups[i] = child->name;
		grp = &info->groups[(*grp_index)++];
		int ret = imx_pinctrl_parse_groups(child, grp, info, i++);
		if (ret) {
			// The loop macro holds a reference on the current child and drops it on advancing, so
			// leaving early has to drop it by hand.
			of_node_put(child);
			return ret;
		}
	}
	return 0;
}

// Sizes the tables in a first pass and fills them in a second. Both passes walk the same children,
// so grp_index ends at ngroups and stays inside the table.
static int imx_pinctrl_probe_dt(struct platform_device *pdev, struct imx_pinctrl_soc_info *info)
{
	struct device_node *np = pdev->dev.of_node;
	struct device_node *child;
	u32 nfuncs = 0;
	u32 i = 0;
	u32 grp_index = 0; // groups of every function, in device-tree order

	if (!np)
		return -ENODEV;

	nfuncs = of_get_child_count(np);
	if (nfuncs <= 0) {
		dev_err(&pdev->dev, "no functions defined\n");
		return -EINVAL;
	}

	info->nfunctions = nfuncs;
	info->functions = devm_kcalloc(&pdev->dev, nfuncs, sizeof(struct imx_pmx_func), GFP_KERNEL);
	if (!info->functions)
		return -ENOMEM;

	info->ngroups = 0;
	for_each_child_of_node(np, child)
		info->ngroups += of_get_child_count(child);
	info->groups = devm_kcalloc(&pdev->dev, info->ngroups, sizeof(struct imx_pin_group), GFP_KERNEL);
	if (!info->groups)
		return -ENOMEM;

	for_each_child_of_node(np, child) {
		int ret = imx_pinctrl_parse_functions(child, info, i++, &grp_index);
		if (ret) {
			dev_err(&pdev->dev, "failed to parse function\n");
			of_node_put(child);
			return ret;
		}
	}
	return 0;
}

// Entry point for the SoC drivers, which supply the pad table, its size and the flags; the
// remaining fields of info are filled in here. Nearly everything is managed by the device, so a
// failed step can simply return.
int imx_pinctrl_probe(struct platform_device *pdev, struct imx_pinctrl_soc_info *info)
{
	struct imx_pinctrl *ipctl;
	struct resource *res;
	int ret;

	if (!info || !info->pins || !info->npins) {
		dev_err(&pdev->dev, "wrong pinctrl info\n");
		return -EINVAL;
	}
	info->dev = &pdev->dev;

	ipctl = devm_kzalloc(&pdev->dev, sizeof(*ipctl), GFP_KERNEL);
	if (!ipctl)
		return -ENOMEM;

	// Zeroed memory matters: offset 0 marks a register as not yet known until an entry names the
	// pad.
	info->pin_regs = devm_kcalloc(&pdev->dev, info->npins, sizeof(*info->pin_regs), GFP_KERNEL);
	if (!info->pin_regs)
		return -ENOMEM;

	res = platform_get_resource(pdev, IORESOURCE_MEM, 0);
	if (!res)
		return -ENOENT;

	ipctl->base = devm_ioremap_resource(&pdev->dev, res);
	if (IS_ERR(ipctl->base))
		return PTR_ERR(ipctl->base);

	imx_pinctrl_desc.name = dev_name(&pdev->dev);
	imx_pinctrl_desc.pins = info->pins;
	imx_pinctrl_desc.npins = info->npins;

	ret = imx_pinctrl_probe_dt(pdev, info);
	if (ret) {
		dev_err(&pdev->dev, "fail to probe dt properties\n");
		return ret;
	}

	// These must be set before registration, since the core may call back into the driver before
	// pinctrl_register() returns.
	ipctl->info = info;
	ipctl->dev = info->dev;
	platform_set_drvdata(pdev, ipctl);
	ipctl->pctl = pinctrl_register(&imx_pinctrl_desc, &pdev->dev, ipctl);
	if (!ipctl->pctl) {
		dev_err(&pdev->dev, "could not register IMX pinctrl driver\n");
		return -EINVAL;
	}

	dev_info(&pdev->dev, "initialized IMX pinctrl driver\n");
	return 0;
}

// Only the registration is undone by hand; the tables and the register mapping are released with
// the device.
int imx_pinctrl_remove(struct platform_device *pdev)
{
	struct imx_pinctrl *ipctl = platform_get_drvdata(pdev);

	pinctrl_unregister(ipctl->pctl);
	return 0;
}

// Puts the pads into the controller's own sleep state; imx_pinctrl_resume() returns them to the
// default state. Both refuse a device that has no driver data, as when probing stopped early.
int imx_pinctrl_suspend(struct device *dev)
{
	struct imx_pinctrl *ipctl = dev_get_drvdata(dev);

	if (!ipctl)
		return -EINVAL;
	return pinctrl_force_sleep(ipctl->pctl);
}

int imx_pinctrl_resume(struct device *dev)
{
	struct imx_pinctrl *ipctl = dev_get_drvdata(dev);

	if (!ipctl)
		return -EINVAL;
	return pinctrl_force_default(ipctl->pctl);
}
