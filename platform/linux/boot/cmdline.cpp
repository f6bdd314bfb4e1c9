// The kernel command line: early options, module parameters and __setup options.
#include <linux/init.h>
#include <linux/kernel.h>
#include <linux/moduleparam.h>
#include <linux/of_fdt.h>
#include <linux/slab.h>
#include <linux/string.h>

#include "boot.h"

char *saved_command_line;

namespace {

const vboard::link_order *parsing;
char *static_command_line;

int do_early_param(char *param, char *val, const char *doing)
{
	for (const struct obs_kernel_param *p : parsing->setup) {
		if ((p->early && parameq(param, p->str)) ||
		    (strcmp(param, "console") == 0 && strcmp(p->str, "earlycon") == 0)) {
			if (p->setup_func(val) != 0)
				pr_warn("Malformed early option '%s'\n", param);
		}
	}
	// Every other word is for later.
	return 0;
}

// next_arg split "param=value": make it one string again for the __setup handlers, which
// match a prefix ("console=") and get the rest.
void repair_env_string(char *param, char *val)
{
	if (!val)
		return;
	size_t n = strlen(param);
	if (val == param + n + 1) {
		val[-1] = '=';
	} else if (val == param + n + 2) {
		// param="value": the opening quote is gone.
		val[-2] = '=';
		memmove(val - 1, val, strlen(val) + 1);
	}
}

// True when a __setup handler took the option or it is an early one (already handled).
bool obsolete_checksetup(char *line)
{
	bool had_early_param = false;
	for (const struct obs_kernel_param *p : parsing->setup) {
		size_t n = strlen(p->str);
		if (!parameqn(line, p->str, n))
			continue;
		if (p->early) {
			// Handled by parse_early_param (needs an exact match on the name).
			if (line[n] == '\0' || line[n] == '=')
				had_early_param = true;
		} else if (!p->setup_func) {
			pr_warn("Parameter %s is obsolete, ignored\n", p->str);
			return true;
		} else if (p->setup_func(line + n)) {
			return true;
		}
	}
	return had_early_param;
}

int unknown_bootoption(char *param, char *val, const char *doing)
{
	repair_env_string(param, val);
	obsolete_checksetup(param);
	// Anything else (an unused module parameter, an option for init) is not the kernel's.
	return 0;
}

} // namespace

namespace vboard::bootseq {

void parse_early_param(const link_order &order)
{
	static bool done;
	if (done)
		return;
	parsing = &order;
	static char tmp_cmdline[COMMAND_LINE_SIZE];
	strlcpy(tmp_cmdline, boot_command_line, COMMAND_LINE_SIZE);
	parse_args("early options", tmp_cmdline, NULL, 0, 0, 0, do_early_param);
	done = true;
}

void parse_command_line(const link_order &order)
{
	parsing = &order;
	saved_command_line = kstrdup(boot_command_line, GFP_KERNEL);
	static_command_line = kstrdup(boot_command_line, GFP_KERNEL);
	pr_notice("Kernel command line: %s\n", boot_command_line);
	parse_early_param(order);
	parse_args("Booting kernel", static_command_line, order.params.data(), order.params.size(), -1, -1,
		   unknown_bootoption);
}

} // namespace vboard::bootseq
