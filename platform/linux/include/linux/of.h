#pragma once
// The device tree as the kernel sees it: the unflattened, writable node tree built from the
// boot loader's blob, and the queries drivers make of it. Cells are big-endian as in the blob.
#include <linux/types.h>
#include <linux/errno.h>
#include <linux/err.h>
#include <linux/kref.h>
#include <linux/mod_devicetable.h>

typedef u32 phandle;
typedef u32 ihandle;

struct property {
	char *name;
	int length;
	void *value;
	struct property *next;
	unsigned long _flags;
	unsigned int unique_id;
};

struct device_node {
	const char *name;
	const char *type;
	u32 phandle; /* a phandle; the typedef name cannot be reused as a member in C++ */
	const char *full_name;

	struct property *properties;
	struct property *deadprops; /* removed properties stay allocated: callers may hold values */
	struct device_node *parent;
	struct device_node *child;
	struct device_node *sibling;
	struct device_node *next;    /* next device of same type */
	struct device_node *allnext; /* next in list of all nodes */
	struct kref kref;
	unsigned long _flags;
	void *data;
};

#define MAX_PHANDLE_ARGS 16
struct of_phandle_args {
	struct device_node *np;
	int args_count;
	uint32_t args[MAX_PHANDLE_ARGS];
};

/* flag descriptions */
#define OF_DYNAMIC 1   /* node and properties were allocated at run time */
#define OF_DETACHED 2  /* node has been detached from the device tree */
#define OF_POPULATED 3 /* a device has been created for the node */

#define OF_ROOT_NODE_ADDR_CELLS_DEFAULT 1
#define OF_ROOT_NODE_SIZE_CELLS_DEFAULT 1
#define OF_BAD_ADDR ((u64)-1)

extern struct device_node *of_allnodes;
extern struct device_node *of_chosen;
extern struct device_node *of_aliases;

static inline int of_node_check_flag(const struct device_node *n, unsigned long flag)
{
	return (n->_flags >> flag) & 1UL;
}
static inline void of_node_set_flag(struct device_node *n, unsigned long flag) { n->_flags |= 1UL << flag; }
static inline void of_node_clear_flag(struct device_node *n, unsigned long flag) { n->_flags &= ~(1UL << flag); }
static inline bool of_have_populated_dt(void) { return of_allnodes != NULL; }
static inline bool of_node_is_root(const struct device_node *node) { return node && node->parent == NULL; }
static inline const char *of_node_full_name(const struct device_node *np) { return np ? np->full_name : "<no-node>"; }

/* Big-endian cells (the host is little-endian). */
static inline u32 of_read_cell(const __be32 *cells, int index) { return __builtin_bswap32(cells[index]); }
/* Reads a number of size cells (only the low 64 bits count). */
static inline u64 of_read_number(const __be32 *cell, int size)
{
	u64 r = 0;
	for (int i = 0; i < size; i++)
		r = (r << 32) | of_read_cell(cell, i);
	return r;
}
static inline unsigned long of_read_ulong(const __be32 *cell, int size) { return (unsigned long)of_read_number(cell, size); }

struct device_node *of_node_get(struct device_node *node);
void of_node_put(struct device_node *node);

/* Lookups. Each of_find_* drops the reference on 'from' and returns the found node with a
 * reference held (of_node_put it when done). */
struct device_node *of_find_node_by_name(struct device_node *from, const char *name);
struct device_node *of_find_node_by_type(struct device_node *from, const char *type);
struct device_node *of_find_compatible_node(struct device_node *from, const char *type, const char *compat);
struct device_node *of_find_matching_node_and_match(struct device_node *from, const struct of_device_id *matches,
						    const struct of_device_id **match);
static inline struct device_node *of_find_matching_node(struct device_node *from, const struct of_device_id *matches)
{
	return of_find_matching_node_and_match(from, matches, NULL);
}
/* A full path ("/soc/aips-bus@02000000"), or an alias with an optional rest ("serial0",
 * "mmc1/card"); anything after ':' is options and ignored. */
struct device_node *of_find_node_by_path(const char *path);
struct device_node *of_find_node_by_phandle(phandle handle);
struct device_node *of_find_node_with_property(struct device_node *from, const char *prop_name);
struct device_node *of_get_parent(const struct device_node *node);
struct device_node *of_get_next_parent(struct device_node *node);
struct device_node *of_get_next_child(const struct device_node *node, struct device_node *prev);
struct device_node *of_get_next_available_child(const struct device_node *node, struct device_node *prev);
struct device_node *of_get_child_by_name(const struct device_node *node, const char *name);
int of_get_child_count(const struct device_node *np);
int of_get_available_child_count(const struct device_node *np);
/* The /cpus child whose reg is cpu (thread, when given, is set to 0). */
struct device_node *of_get_cpu_node(int cpu, unsigned int *thread);

#define for_each_of_allnodes(dn) for (dn = of_allnodes; dn; dn = dn->allnext)
#define for_each_node_by_name(dn, name) \
	for (dn = of_find_node_by_name(NULL, name); dn; dn = of_find_node_by_name(dn, name))
#define for_each_node_by_type(dn, type) \
	for (dn = of_find_node_by_type(NULL, type); dn; dn = of_find_node_by_type(dn, type))
#define for_each_compatible_node(dn, type, compatible) \
	for (dn = of_find_compatible_node(NULL, type, compatible); dn; dn = of_find_compatible_node(dn, type, compatible))
#define for_each_matching_node(dn, matches) \
	for (dn = of_find_matching_node(NULL, matches); dn; dn = of_find_matching_node(dn, matches))
#define for_each_matching_node_and_match(dn, matches, match) \
	for (dn = of_find_matching_node_and_match(NULL, matches, match); dn; \
	     dn = of_find_matching_node_and_match(dn, matches, match))
#define for_each_child_of_node(parent, child) \
	for (child = of_get_next_child(parent, NULL); child != NULL; child = of_get_next_child(parent, child))
#define for_each_available_child_of_node(parent, child) \
	for (child = of_get_next_available_child(parent, NULL); child != NULL; \
	     child = of_get_next_available_child(parent, child))
#define for_each_node_with_property(dn, prop_name) \
	for (dn = of_find_node_with_property(NULL, prop_name); dn; dn = of_find_node_with_property(dn, prop_name))

/* Properties. of_get_property returns the raw (big-endian) value, or NULL. */
struct property *of_find_property(const struct device_node *np, const char *name, int *lenp);
__any_ptr of_get_property(const struct device_node *node, const char *name, int *lenp);

/* The readers return 0, -EINVAL when the property is missing, -ENODATA when it has no value
 * and -EOVERFLOW when it is shorter than asked. */
int of_property_read_u32_index(const struct device_node *np, const char *propname, u32 index, u32 *out_value);
int of_property_read_u8_array(const struct device_node *np, const char *propname, u8 *out_values, size_t sz);
int of_property_read_u16_array(const struct device_node *np, const char *propname, u16 *out_values, size_t sz);
int of_property_read_u32_array(const struct device_node *np, const char *propname, u32 *out_values, size_t sz);
int of_property_read_u64(const struct device_node *np, const char *propname, u64 *out_value);
int of_property_read_string(const struct device_node *np, const char *propname, const char **out_string);
int of_property_read_string_index(const struct device_node *np, const char *propname, int index,
				  const char **output);
int of_property_match_string(const struct device_node *np, const char *propname, const char *string);
int of_property_count_strings(const struct device_node *np, const char *propname);
/* Number of u32 cells in the property, or a negative errno as the readers. */
int of_property_count_u32_elems(const struct device_node *np, const char *propname);

static inline int of_property_read_u32(const struct device_node *np, const char *propname, u32 *out_value)
{
	return of_property_read_u32_array(np, propname, out_value, 1);
}
static inline int of_property_read_s32(const struct device_node *np, const char *propname, s32 *out_value)
{
	return of_property_read_u32(np, propname, (u32 *)out_value);
}
static inline bool of_property_read_bool(const struct device_node *np, const char *propname)
{
	return of_find_property(np, propname, NULL) != NULL;
}

/* Walking a property's u32 cells and strings. */
const __be32 *of_prop_next_u32(struct property *prop, const __be32 *cur, u32 *pu);
const char *of_prop_next_string(struct property *prop, const char *cur);
#define of_property_for_each_u32(np, propname, prop, p, u) \
	for (prop = of_find_property(np, propname, NULL), p = of_prop_next_u32(prop, NULL, &u); p; \
	     p = of_prop_next_u32(prop, p, &u))
#define of_property_for_each_string(np, propname, prop, s) \
	for (prop = of_find_property(np, propname, NULL), s = of_prop_next_string(prop, NULL); s; \
	     s = of_prop_next_string(prop, s))

/* Compatibles and status. of_device_is_compatible returns a score: 0 when not compatible,
 * higher for an earlier (more specific) entry of the node's list. */
int of_device_is_compatible(const struct device_node *device, const char *compat);
int of_device_is_available(const struct device_node *device);
int of_machine_is_compatible(const char *compat);
const struct of_device_id *of_match_node(const struct of_device_id *matches, const struct device_node *node);

/* Phandles. */
struct device_node *of_parse_phandle(const struct device_node *np, const char *phandle_name, int index);
int of_parse_phandle_with_args(const struct device_node *np, const char *list_name, const char *cells_name,
			       int index, struct of_phandle_args *out_args);
int of_count_phandle_with_args(const struct device_node *np, const char *list_name, const char *cells_name);

/* Aliases: the N of the /aliases entry "<stem>N" that names np, or -ENODEV. */
int of_alias_get_id(struct device_node *np, const char *stem);
int of_alias_get_highest_id(const char *stem);

/* Address and size cells that apply to np's "reg" (inherited from the parents). */
int of_n_addr_cells(struct device_node *np);
int of_n_size_cells(struct device_node *np);

/* Changing the tree. The replaced or removed property moves to deadprops and stays valid.
 * of_update_property adds the property when the node has none of that name. */
int of_add_property(struct device_node *np, struct property *prop);
int of_remove_property(struct device_node *np, struct property *prop);
int of_update_property(struct device_node *np, struct property *newprop);
