// Choosing the machine description for the device tree, and the two machine hooks that run
// as initcalls.
#include <asm/mach/arch.h>
#include <linux/init.h>
#include <linux/kernel.h>
#include <linux/of_fdt.h>
#include <linux/of_platform.h>
#include <linux/string.h>

#include "boot.h"

const struct machine_desc *machine_desc;

namespace vboard::bootseq {

const struct machine_desc *setup_machine_fdt(std::span<const struct machine_desc *const> machines)
{
	unsigned long dt_root = of_get_flat_dt_root();
	const struct machine_desc *best = NULL;
	int best_score = INT_MAX;

	// The lowest score is the description that matches the earliest (most specific) entry of
	// the root's list; on a tie the first description listed wins.
	for (const struct machine_desc *mdesc : machines) {
		if (!mdesc->dt_compat)
			continue;
		int score = of_flat_dt_match(dt_root, mdesc->dt_compat);
		if (score > 0 && score < best_score) {
			best = mdesc;
			best_score = score;
		}
	}

	if (!best) {
		printk("Error: unrecognized/unsupported device tree compatible list:\n");
		unsigned long size = 0;
		const char *prop = (const char *)of_get_flat_dt_prop(dt_root, "compatible", &size);
		std::string list = "[ ";
		while (prop && size > 0) {
			size_t l = strnlen(prop, size);
			list += "'" + std::string(prop, l) + "' ";
			if (l + 1 >= size)
				break;
			size -= l + 1;
			prop += l + 1;
		}
		list += "]";
		printk("%s\n", list.c_str());
		printk("Available machine types:\n");
		for (const struct machine_desc *mdesc : machines)
			printk("%08x\t%s\n", mdesc->nr, mdesc->name);
		printk("Please check your kernel config and/or bootloader.\n");
		return NULL;
	}

	pr_info("Machine: %s, model: %s\n", best->name, of_flat_dt_get_machine_name());
	return best;
}

} // namespace vboard::bootseq

// Board devices: the machine's own set-up, or on a device-tree machine without one, every
// device of the tree.
static int __init customize_machine(void)
{
	if (machine_desc->init_machine)
		machine_desc->init_machine();
	else
		of_platform_populate(NULL, of_default_bus_match_table, NULL, NULL);
	return 0;
}
arch_initcall(customize_machine);

static int __init init_machine_late(void)
{
	if (machine_desc->init_late)
		machine_desc->init_late();
	return 0;
}
late_initcall(init_machine_late);
