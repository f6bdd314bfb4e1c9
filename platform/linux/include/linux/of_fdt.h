#pragma once
// The flattened device tree the boot loader hands over, the kernel command line taken from
// it, and its unflattening into the node tree of <linux/of.h>.
#include <linux/of.h>

#define COMMAND_LINE_SIZE 1024
/* The built-in command line, used when the boot loader gives none. */
#define CONFIG_CMDLINE "noinitrd console=ttymxc0,115200"

/* The blob being booted (NULL before early_init_dt_scan). */
extern void *initial_boot_params;
/* Filled by early_init_dt_scan: /chosen "bootargs" when present and not empty, else
 * CONFIG_CMDLINE. */
extern char boot_command_line[COMMAND_LINE_SIZE];

/* Checks the blob and makes it the boot blob, reads /chosen (command line) and the memory
 * nodes. false when the blob is not a valid device tree or another blob is already in use.
 * The blob must stay valid until unflatten_device_tree has run. */
bool early_init_dt_scan(void *params);
/* Builds the node tree (of_allnodes, of_chosen, of_aliases) from the boot blob. Running it
 * again does nothing. */
void unflatten_device_tree(void);
/* The command line the boot code passes on: boot_command_line once scanned, else the
 * built-in default. */
const char *of_get_bootargs(void);

/* DRAM banks seen in the memory nodes by early_init_dt_scan. */
struct of_memory_bank {
	u64 base;
	u64 size;
};
#define OF_MAX_MEMORY_BANKS 8
int of_get_memory_banks(struct of_memory_bank *banks, int max);

/* Queries on the flat blob, before unflattening (machine selection). Nodes are offsets. */
unsigned long of_get_flat_dt_root(void);
const void *of_get_flat_dt_prop(unsigned long node, const char *name, unsigned long *size);
/* Score of compat in node's "compatible" list: 1 for the first entry, 2 for the next, ...;
 * 0 when absent. */
int of_flat_dt_is_compatible(unsigned long node, const char *compat);
/* The best (lowest) score of any of the NULL-terminated compats, 0 when none matches. */
int of_flat_dt_match(unsigned long node, const char *const *matches);
/* The root's "model", else its first "compatible", else "<unknown>". */
const char *of_flat_dt_get_machine_name(void);
