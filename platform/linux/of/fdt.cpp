// The flattened tree from the boot loader: checking it, taking the command line and memory
// from it, queries on it before unflattening, and the unflattening into struct device_node.
#include <linux/of_fdt.h>
#include <linux/kernel.h>
#include <linux/string.h>

#include <libfdt.h>
#include <strings.h>

#include "of_private.h"

// Boot passes a flattened blob to early_init_dt_scan, which checks it, remembers its address in
// initial_boot_params and copies the command line and memory banks into static storage. The flat
// queries then read the blob through libfdt, with node offsets as handles, and find no property
// until a blob has been accepted. unflatten_device_tree walks that blob once and builds linked
// device_node objects, copying names and values so that the tree does not point into the blob. The
// scan must come first, because unflattening does nothing while initial_boot_params is null.
void *initial_boot_params;
char boot_command_line[COMMAND_LINE_SIZE];

static struct of_memory_bank memory_banks[OF_MAX_MEMORY_BANKS];
static int nr_memory_banks;

static u32 root_cells(const void *blob, const char *name, u32 def)
{
	int len;
	const fdt32_t *p = (const fdt32_t *)fdt_getprop(blob, 0, name, &len);
	return p && len >= 4 ? fdt32_to_cpu(*p) : def;
}

static void scan_memory(const void *blob)
{
	u32 na = root_cells(blob, "#address-cells", OF_ROOT_NODE_ADDR_CELLS_DEFAULT);
	u32 ns = root_cells(blob, "#size-cells", OF_ROOT_NODE_SIZE_CELLS_DEFAULT);
	int node;

	nr_memory_banks = 0;
	// One or two cells fit the u64 that of_read_number returns. With other counts the bank list
	// stays empty.
	if (na < 1 || na > 2 || ns < 1 || ns > 2)
		return;
	fdt_for_each_subnode(node, blob, 0) {
		const char *type = (const char *)fdt_getprop(blob, node, "device_type", NULL);
		if (!type || strcmp(type, "memory") != 0)
			continue;
		int len;
		const __be32 *reg = (const __be32 *)fdt_getprop(blob, node, "reg", &len);
		if (!reg)
			continue;
		// With one address and one size cell, a 16-byte "reg" gives left = 4 and so two banks; a
		// trailing partial tuple is ignored.
		for (int left = len / 4; left >= (int)(na + ns) && nr_memory_banks < OF_MAX_MEMORY_BANKS;
		     left -= na + ns, reg += na + ns) {
			u64 size = of_read_number(reg + na, ns);
			if (!size)
				continue;
			memory_banks[nr_memory_banks].base = of_read_number(reg, na);
			memory_banks[nr_memory_banks].size = size;
			nr_memory_banks++;
		}
	}
}

// Both branches write the buffer, so a repeated scan leaves no old text. The strnlen test demands
// a terminator inside the property: "quiet" with its NUL has len 6 and length 5 and is taken, but
// five bytes without a NUL fall back to the built-in line.
static void scan_chosen(const void *blob)
{
	int chosen = fdt_path_offset(blob, "/chosen");
	int len = 0;
	const char *args = chosen >= 0 ? (const char *)fdt_getprop(blob, chosen, "bootargs", &len) : NULL;

	// A boot loader's non-empty "bootargs" replaces the built-in command line.
	if (args && len > 0 && strnlen(args, len) > 0 && strnlen(args, len) < (size_t)len)
		strlcpy(boot_command_line, args, COMMAND_LINE_SIZE);
	else
		strlcpy(boot_command_line, CONFIG_CMDLINE, COMMAND_LINE_SIZE);
}

// The blob is kept by address, not copied, so it must stay in place for the flat queries and
// unflattening. Passing the same address again is allowed and repeats both scans.
bool early_init_dt_scan(void *params)
{
	if (!params || fdt_check_header(params) != 0) {
		pr_err("device tree: invalid blob at %p\n", params);
		return false;
	}
	if (initial_boot_params && initial_boot_params != params) {
		pr_err("device tree: a blob is already being booted\n");
		return false;
	}
	initial_boot_params = params;
	scan_chosen(params);
	scan_memory(params);
	return true;
}

const char *of_get_bootargs(void)
{
	return boot_command_line[0] ? boot_command_line : CONFIG_CMDLINE;
}

int of_get_memory_banks(struct of_memory_bank *banks, int max)
{
	int n = min(max, nr_memory_banks);
	for (int i = 0; i < n; i++)
		banks[i] = memory_banks[i];
	return n;
}

/* ---- flat queries ---- */

unsigned long of_get_flat_dt_root(void) { return 0; }

// The result points into the blob, so cells are still big-endian. *size is written only on
// success; callers preset it.
const void *of_get_flat_dt_prop(unsigned long node, const char *name, unsigned long *size)
{
	int len;
	if (!initial_boot_params)
		return NULL;
	const void *p = fdt_getprop(initial_boot_params, (int)node, name, &len);
	if (p && size)
		*size = len;
	return p;
}

// Returns the 1-based position in the "compatible" list, so a lower non-zero score is the more
// specific match and 0 means none.
int of_flat_dt_is_compatible(unsigned long node, const char *compat)
{
	unsigned long len = 0;
	const char *cp = (const char *)of_get_flat_dt_prop(node, "compatible", &len);
	if (!cp)
		return 0;
	int score = 0;
	while (len > 0) {
		score++;
		if (strcasecmp(cp, compat) == 0)
			return score;
		// An unterminated last string makes l equal to len + 1; the break then keeps the unsigned
		// len from wrapping.
		unsigned long l = strnlen(cp, len) + 1;
		if (l > len)
			break;
		cp += l;
		len -= l;
	}
	return 0;
}

int of_flat_dt_match(unsigned long node, const char *const *compat)
{
	int best = 0;
	for (; compat && *compat; compat++) {
		int score = of_flat_dt_is_compatible(node, *compat);
		if (score > 0 && (best == 0 || score < best))
			best = score;
	}
	return best;
}

const char *of_flat_dt_get_machine_name(void)
{
	const char *name = (const char *)of_get_flat_dt_prop(0, "model", NULL);
	if (!name)
		name = (const char *)of_get_flat_dt_prop(0, "compatible", NULL);
	return name ? name : "<unknown>";
}

/* ---- unflattening ---- */

// The tree lives as long as the board: its memory is never given back.
static void *tree_alloc(size_t size)
{
	// Zeroed memory matters: string terminators, list ends and a phandle of 0 all rely on it.
	void *p = calloc(1, size);
	if (!p) {
		fprintf(stderr, "device tree: out of memory\n");
		abort();
	}
	return p;
}

static char *tree_strdup(const char *s, size_t len)
{
	char *p = (char *)tree_alloc(len + 1);
	memcpy(p, s, len);
	return p;
}

static struct property *new_property(const char *name, const void *value, int len)
{
	struct property *pp = (struct property *)tree_alloc(sizeof(*pp));
	pp->name = tree_strdup(name, strlen(name));
	pp->length = len;
	// One spare zero byte: an empty property still has a non-NULL value, and string
	// values always end within the allocation.
	pp->value = tree_alloc(len + 1);
	memcpy(pp->value, value, len);
	return pp;
}

static struct device_node *new_node(const void *blob, int offset, struct device_node *parent)
{
	struct device_node *np = (struct device_node *)tree_alloc(sizeof(*np));
	const char *unit = fdt_get_name(blob, offset, NULL);
	if (!unit)
		unit = "";

	if (!parent) {
		np->full_name = tree_strdup("/", 1);
	} else {
		// Only the root has no parent, and its full_name is already "/". Without the distinction
		// its children would be called "//soc" instead of "/soc".
		std::string full = parent->parent ? std::string(parent->full_name) + "/" + unit : std::string("/") + unit;
		np->full_name = tree_strdup(full.c_str(), full.size());
	}
	kref_init(&np->kref);
	np->parent = parent;

	struct property **tail = &np->properties;
	int prop;
	fdt_for_each_property_offset(prop, blob, offset) {
		const char *pname;
		int len;
		const void *val = fdt_getprop_by_offset(blob, prop, &pname, &len);
		if (!val || !pname)
			continue;
		*tail = new_property(pname, val, len);
		tail = &(*tail)->next;
	}

	// Nodes without a "name" property get one from their path component, unit address cut.
	if (!of_internal::find_property_locked(np, "name", NULL)) {
		// "cpu@0" yields "cpu", while the root gets an empty name. The length stored below counts
		// the terminator, as it does for strings in the blob.
		size_t l = strcspn(unit, "@");
		std::string name = parent ? std::string(unit, l) : std::string("");
		*tail = new_property("name", name.c_str(), name.size() + 1);
		tail = &(*tail)->next;
	}

	np->name = (const char *)of_internal::find_property_locked(np, "name", NULL)->value;
	struct property *type = of_internal::find_property_locked(np, "device_type", NULL);
	np->type = type ? (const char *)type->value : "<NULL>";

	struct property *ph = of_internal::find_property_locked(np, "phandle", NULL);
	if (!ph)
		ph = of_internal::find_property_locked(np, "linux,phandle", NULL);
	// A phandle of any other length is ignored and np->phandle stays 0.
	if (ph && ph->length == 4)
		np->phandle = of_read_cell((const __be32 *)ph->value, 0);
	return np;
}

void unflatten_device_tree(void)
{
	const void *blob = initial_boot_params;
	of_internal::guard g(of_internal::devtree_lock);

	if (of_allnodes || !blob)
		return;

	std::vector<struct device_node *> stack;       // the current path, by depth
	std::vector<struct device_node *> last_child;  // last child appended, by depth
	struct device_node **allnext = &of_allnodes;
	int depth = 0;

	for (int offset = 0; offset >= 0 && depth >= 0; offset = fdt_next_node(blob, offset, &depth)) {
		// Cutting the stack to depth drops finished branches. For /, /a, /a/b, /c the last step
		// shrinks it from 3 entries to 1, so the root is the parent and last_child[0], which is
		// /a, gets /c as its sibling.
		stack.resize(depth);
		last_child.resize(depth + 1, nullptr);
		struct device_node *parent = depth ? stack[depth - 1] : NULL;
		struct device_node *np = new_node(blob, offset, parent);

		if (parent) {
			if (last_child[depth - 1] && last_child[depth - 1]->parent == parent)
				last_child[depth - 1]->sibling = np;
			else
				parent->child = np;
			last_child[depth - 1] = np;
		}
		// The new node has no children yet; an entry left here would belong to an earlier branch.
		last_child[depth] = nullptr;
		stack.push_back(np);
		*allnext = np;
		allnext = &np->allnext;
	}

	// These path lookups need the finished links, so they come after the walk.
	of_chosen = of_find_node_by_path("/chosen");
	if (!of_chosen)
		of_chosen = of_find_node_by_path("/chosen@0");
	of_aliases = of_find_node_by_path("/aliases");
}
