// The node tree's queries: lookups, properties, compatibles, phandles, aliases, and the
// changes drivers and boot code make to properties.
#include <linux/of.h>
#include <linux/of_net.h>
#include <linux/kernel.h>
#include <linux/string.h>
#include <strings.h>

#include "of_private.h"

// Answers queries on a tree of nodes threaded two ways: allnext links every node into one list
// starting at of_allnodes, while parent, child and sibling give the hierarchy. The list head also
// serves as the root when paths are resolved. Lookups that return a node take a reference for the
// caller, and the iterating ones drop the reference on the node they were given. Property readers
// return pointers into the stored values, so replaced or removed properties are parked on the
// node's deadprops list instead of being freed.
struct device_node *of_allnodes;
struct device_node *of_chosen;
struct device_node *of_aliases;

namespace of_internal {
// Recursive because lookups hold it while their predicates call back into of_find_property, which
// takes it again; a plain mutex would deadlock there.
std::recursive_mutex devtree_lock;

// The caller holds devtree_lock. Property names compare with case, unlike node names. lenp is
// written only when the property is found, so a caller must check the result before using the
// length.
struct property *find_property_locked(const struct device_node *np, const char *name, int *lenp)
{
	if (!np || !name)
		return NULL;
	for (struct property *pp = np->properties; pp; pp = pp->next) {
		if (strcmp(pp->name, name) == 0) {
			if (lenp)
				*lenp = pp->length;
			return pp;
		}
	}
	return NULL;
}
} // namespace of_internal

using namespace of_internal;

// Node names and compatibles compare without case, as the kernel does.
static int of_node_cmp(const char *a, const char *b) { return strcasecmp(a, b); }

/* ---- references ---- */

struct device_node *of_node_get(struct device_node *node)
{
	// Accepting NULL and returning the argument lets lookups end in of_node_get(np) whether or not
	// they found a node.
	if (node)
		kref_get(&node->kref);
	return node;
}

// Runs when the last reference is dropped. No memory is freed here, for either kind of node.
static void of_node_release(struct kref *kref)
{
	struct device_node *node = container_of(kref, struct device_node, kref);

	// Nodes of the tree live as long as the board; reaching zero means a driver dropped a
	// reference it never took.
	if (!of_node_check_flag(node, OF_DETACHED)) {
		pr_err("ERROR: Bad of_node_put() on %s\n", node->full_name);
		// Puts the count back to one, so the node stays usable and a later get does not start from
		// zero.
		kref_init(&node->kref);
		return;
	}
}

void of_node_put(struct device_node *node)
{
	if (node)
		kref_put(&node->kref, of_node_release);
}

/* ---- properties ---- */

struct property *of_find_property(const struct device_node *np, const char *name, int *lenp)
{
	guard g(devtree_lock);
	return find_property_locked(np, name, lenp);
}

// NULL means either that the property is absent or that it has no value; use of_find_property to
// tell the two apart.
__any_ptr of_get_property(const struct device_node *np, const char *name, int *lenp)
{
	struct property *pp = of_find_property(np, name, lenp);
	return __any_ptr{pp ? pp->value : NULL};
}

// A property's value when it holds at least min bytes. A property without value (empty,
// as boolean properties are) answers -ENODATA, as the readers document.
static const void *value_of_size(const struct device_node *np, const char *propname, u32 min, int *len)
{
	struct property *prop = of_find_property(np, propname, NULL);

	// Errors travel inside the pointer, so callers test with IS_ERR and not for NULL. The order of
	// the checks matters: an empty property gives -ENODATA even when min is larger than zero, and
	// only a present but short value gives -EOVERFLOW.
	if (!prop)
		return ERR_PTR(-EINVAL);
	if (!prop->value || prop->length == 0)
		return ERR_PTR(-ENODATA);
	if (min > (u32)prop->length)
		return ERR_PTR(-EOVERFLOW);
	if (len)
		*len = prop->length;
	return prop->value;
}

int of_property_read_u32_index(const struct device_node *np, const char *propname, u32 index, u32 *out_value)
{
	if (index >= 0x40000000u)
		return -EOVERFLOW;
	const void *val = value_of_size(np, propname, (index + 1) * sizeof(u32), NULL);
	if (IS_ERR(val))
		return PTR_ERR(val);
	*out_value = of_read_cell((const __be32 *)val, index);
	return 0;
}

// Copies bytes as they are. A property longer than sz is accepted and its tail ignored; on error
// out_values is left untouched.
int of_property_read_u8_array(const struct device_node *np, const char *propname, u8 *out_values, size_t sz)
{
	const void *val = value_of_size(np, propname, sz, NULL);
	if (IS_ERR(val))
		return PTR_ERR(val);
	memcpy(out_values, val, sz);
	return 0;
}

int of_property_read_u16_array(const struct device_node *np, const char *propname, u16 *out_values, size_t sz)
{
	// Keeps sz * 2 within the u32 that value_of_size takes: the largest count let through,
	// 0x7fffffff, needs 0xfffffffe bytes. Without the limit the product could wrap and pass the
	// length check.
	if (sz >= 0x80000000u)
		return -EOVERFLOW;
	const void *val = value_of_size(np, propname, sz * sizeof(u16), NULL);
	if (IS_ERR(val))
		return PTR_ERR(val);
	const u8 *p = (const u8 *)val;
	// Cells are big-endian, so the value is built byte by byte: the bytes 0x12 0x34 give 0x1234 on
	// any host, with no alignment needed.
	for (size_t i = 0; i < sz; i++)
		out_values[i] = (u16)(p[2 * i] << 8 | p[2 * i + 1]);
	return 0;
}

int of_property_read_u32_array(const struct device_node *np, const char *propname, u32 *out_values, size_t sz)
{
	// Same limit for four-byte cells: 0x3fffffff elements need 0xfffffffc bytes, the last multiple
	// of four that fits in a u32.
	if (sz >= 0x40000000u)
		return -EOVERFLOW;
	const void *val = value_of_size(np, propname, sz * sizeof(u32), NULL);
	if (IS_ERR(val))
		return PTR_ERR(val);
	for (size_t i = 0; i < sz; i++)
		out_values[i] = of_read_cell((const __be32 *)val, i);
	return 0;
}

// Takes the first two cells, the high half first: cells 0x1 and 0x80000000 give 0x180000000.
int of_property_read_u64(const struct device_node *np, const char *propname, u64 *out_value)
{
	const void *val = value_of_size(np, propname, sizeof(u64), NULL);
	if (IS_ERR(val))
		return PTR_ERR(val);
	*out_value = of_read_number((const __be32 *)val, 2);
	return 0;
}

int of_property_count_u32_elems(const struct device_node *np, const char *propname)
{
	int len = 0;
	// A minimum of 0 switches off the size check, so just the missing and empty cases come back as
	// errors.
	const void *val = value_of_size(np, propname, 0, &len);
	if (IS_ERR(val))
		return PTR_ERR(val);
	// A length that is not a whole number of cells is refused, not rounded down: 12 bytes count as
	// 3, 10 bytes give -EINVAL.
	if (len % sizeof(u32))
		return -EINVAL;
	return len / sizeof(u32);
}

// The strings of a property, checked to be NUL-terminated.
static int string_list(const struct device_node *np, const char *propname, const char **val, int *len)
{
	struct property *prop = of_find_property(np, propname, NULL);

	if (!prop)
		return -EINVAL;
	if (!prop->value || prop->length == 0)
		return -ENODATA;
	// One NUL at the very end is enough: it bounds each strlen the callers make while stepping
	// through the list, so they need no check of their own.
	if (((const char *)prop->value)[prop->length - 1] != '\0')
		return -EILSEQ;
	*val = (const char *)prop->value;
	*len = prop->length;
	return 0;
}

int of_property_read_string(const struct device_node *np, const char *propname, const char **out_string)
{
	struct property *prop = of_find_property(np, propname, NULL);

	if (!prop)
		return -EINVAL;
	if (!prop->value || prop->length == 0)
		return -ENODATA;
	// Only the first string has to be terminated here, which is looser than string_list. For the
	// five bytes "ab", NUL, "cd" this returns "ab", while the indexed readers answer -EILSEQ.
	if (strnlen((const char *)prop->value, prop->length) >= (size_t)prop->length)
		return -EILSEQ;
	*out_string = (const char *)prop->value;
	return 0;
}

int of_property_read_string_index(const struct device_node *np, const char *propname, int index,
				  const char **output)
{
	const char *p;
	int len;
	int ret = string_list(np, propname, &p, &len);
	if (ret)
		return ret;
	// pos moves past each string and its NUL. An index beyond the list, or a negative one, never
	// equals i and ends in -ENODATA.
	for (int i = 0, pos = 0; pos < len; i++) {
		size_t l = strlen(p + pos) + 1;
		if (i == index) {
			*output = p + pos;
			return 0;
		}
		pos += l;
	}
	return -ENODATA;
}

// Returns the 0-based position of the first exact, case-sensitive match. Position 0 is a success,
// so callers must test for a negative result and not for zero.
int of_property_match_string(const struct device_node *np, const char *propname, const char *string)
{
	const char *p;
	int len;
	int ret = string_list(np, propname, &p, &len);
	if (ret)
		return ret;
	for (int i = 0, pos = 0; pos < len; i++) {
		if (strcmp(p + pos, string) == 0)
			return i;
		pos += strlen(p + pos) + 1;
	}
	return -ENODATA;
}

int of_property_count_strings(const struct device_node *np, const char *propname)
{
	const char *p;
	int len;
	int ret = string_list(np, propname, &p, &len);
	if (ret)
		return ret;
	int n = 0;
	// Empty strings count too: "a", "" and "b" take five bytes and give 3.
	for (int pos = 0; pos < len; n++)
		pos += strlen(p + pos) + 1;
	return n;
}

// Iterator step: pass NULL as cur to start, then the pointer last returned. NULL marks the end,
// and *pu is then left as it was.
const __be32 *of_prop_next_u32(struct property *prop, const __be32 *cur, u32 *pu)
{
	if (!prop || !prop->value || prop->length < 4)
		return NULL;
	const __be32 *first = (const __be32 *)prop->value;
	const __be32 *next = cur ? cur + 1 : first;
	// Tests the end of the next cell, not its start, so a trailing partial cell is not read: with
	// 10 bytes the cells at 0 and 4 are returned and the one at 8 is not.
	if ((const char *)(next + 1) > (const char *)prop->value + prop->length)
		return NULL;
	*pu = of_read_cell(next, 0);
	return next;
}

const char *of_prop_next_string(struct property *prop, const char *cur)
{
	if (!prop || !prop->value || prop->length == 0)
		return NULL;
	const char *start = (const char *)prop->value;
	const char *end = start + prop->length;
	// A string is handed out only if its NUL lies inside the value, so the caller can use it as a
	// plain C string.
	if (!cur)
		return memchr(start, '\0', prop->length) ? start : NULL;
	// Steps over cur and its NUL. For "a", "bc" (five bytes), cur at 0 gives 2, and cur at 2 gives
	// 5, which is the end.
	const char *next = cur + strnlen(cur, end - cur) + 1;
	if (next >= end || !memchr(next, '\0', end - next))
		return NULL;
	return next;
}

/* ---- compatibles ---- */

// 1-based position of compat in the node's list, 0 when absent.
static int compatible_index(const struct device_node *device, const char *compat)
{
	int len;
	struct property *prop = of_find_property(device, "compatible", &len);
	if (!prop || !prop->value)
		return 0;
	const char *cp = (const char *)prop->value;
	int index = 1;
	while (len > 0) {
		if (of_node_cmp(cp, compat) == 0)
			return index;
		// The + 1 skips the NUL, so len reaches 0 after the last terminated string.
		int l = strnlen(cp, len) + 1;
		cp += l;
		len -= l;
		index++;
	}
	return 0;
}

// Nonzero means a match. The first compatible scores INT_MAX / 2 - 1 and the second INT_MAX / 2 -
// 2, so results can be compared as well as tested.
int of_device_is_compatible(const struct device_node *device, const char *compat)
{
	int index = compatible_index(device, compat);
	// Earlier entries are more specific: score them higher.
	return index ? INT_MAX / 2 - index : 0;
}

int of_device_is_available(const struct device_node *device)
{
	const char *status;
	int statlen;

	if (!device)
		return 0;
	status = of_get_property(device, "status", &statlen);
	// No status property means the node is enabled; one that is present must say "okay" or "ok",
	// in lower case, and an empty one counts as disabled.
	if (status == NULL)
		return 1;
	if (statlen > 0 && (strcmp(status, "okay") == 0 || strcmp(status, "ok") == 0))
		return 1;
	return 0;
}

// Asks the root node, whose compatible list describes the board, and releases the reference that
// the path lookup took.
int of_machine_is_compatible(const char *compat)
{
	struct device_node *root = of_find_node_by_path("/");
	int rc = 0;
	if (root) {
		rc = of_device_is_compatible(root, compat);
		of_node_put(root);
	}
	return rc;
}

// Score of one match entry against a node; 0 when it does not match. An entry's
// compatible outweighs its type, which outweighs its name.
static int match_score(const struct of_device_id *m, const struct device_node *node)
{
	int score = 0;
	if (m->compatible[0]) {
		int index = compatible_index(node, m->compatible);
		if (!index)
			return 0;
		// Four points per list position leave room for type and name, worth 3 together. A match on
		// the first compatible alone gives INT_MAX / 2 - 4, which still beats the second
		// compatible with type and name at INT_MAX / 2 - 8 + 3.
		score += (INT_MAX / 2 - index * 4);
	}
	if (m->type[0]) {
		// Each field an entry fills in must match; a mismatch rejects the whole entry, whatever it
		// has scored so far.
		if (!node->type || of_node_cmp(m->type, node->type))
			return 0;
		score += 2;
	}
	if (m->name[0]) {
		if (!node->name || of_node_cmp(m->name, node->name))
			return 0;
		score += 1;
	}
	return score;
}

static bool match_entry_empty(const struct of_device_id *m)
{
	return !m->name[0] && !m->type[0] && !m->compatible[0];
}

// The best-scoring entry, the table's order deciding ties.
static const struct of_device_id *match_node(const struct of_device_id *matches, const struct device_node *node)
{
	const struct of_device_id *best = NULL;
	int best_score = 0;
	if (!matches || !node)
		return NULL;
	// The table must end with an entry whose name, type and compatible are all empty, as nothing
	// else stops this loop.
	for (; !match_entry_empty(matches); matches++) {
		int score = match_score(matches, node);
		// Strictly greater, so the earlier of two equal entries stays and a score of 0 is never
		// chosen.
		if (score > best_score) {
			best = matches;
			best_score = score;
		}
	}
	return best;
}

const struct of_device_id *of_match_node(const struct of_device_id *matches, const struct device_node *node)
{
	guard g(devtree_lock);
	return match_node(matches, node);
}

/* ---- lookups ---- */

// Walks the list of all nodes after 'from' for the first that satisfies pred; moves the
// reference from 'from' to the result.
template <class Pred> static struct device_node *find_after(struct device_node *from, Pred pred)
{
	struct device_node *np;
	{
		guard g(devtree_lock);
		// Starting after from, or at the list head for NULL, lets a caller loop by feeding each
		// result back in. The reference is taken under the lock, as part of the match.
		np = from ? from->allnext : of_allnodes;
		for (; np; np = np->allnext)
			if (pred(np) && of_node_get(np))
				break;
	}
	// Dropped only after from->allnext has been read. The caller must not put from again, and one
	// that leaves its loop early has to put the node it still holds.
	of_node_put(from);
	return np;
}

struct device_node *of_find_node_by_name(struct device_node *from, const char *name)
{
	return find_after(from, [&](struct device_node *np) { return np->name && of_node_cmp(np->name, name) == 0; });
}

struct device_node *of_find_node_by_type(struct device_node *from, const char *type)
{
	return find_after(from, [&](struct device_node *np) { return np->type && of_node_cmp(np->type, type) == 0; });
}

struct device_node *of_find_compatible_node(struct device_node *from, const char *type, const char *compatible)
{
	return find_after(from, [&](struct device_node *np) {
		// A NULL type matches any node; a given type must match along with the compatible.
		if (type && !(np->type && of_node_cmp(np->type, type) == 0))
			return false;
		return compatible_index(np, compatible) != 0;
	});
}

struct device_node *of_find_matching_node_and_match(struct device_node *from, const struct of_device_id *matches,
						    const struct of_device_id **match)
{
	const struct of_device_id *m = NULL;
	if (match)
		*match = NULL;
	// The predicate stores each node's best entry in m, and the search stops at the first node
	// that has one, so m belongs to the np returned.
	struct device_node *np = find_after(from, [&](struct device_node *n) { return (m = match_node(matches, n)) != NULL; });
	if (np && match)
		*match = m;
	return np;
}

struct device_node *of_find_node_with_property(struct device_node *from, const char *prop_name)
{
	return find_after(from, [&](struct device_node *np) { return find_property_locked(np, prop_name, NULL) != NULL; });
}

struct device_node *of_find_node_by_phandle(phandle handle)
{
	// Zero is not a valid handle, and nodes without one could otherwise match it.
	if (!handle)
		return NULL;
	guard g(devtree_lock);
	for (struct device_node *np = of_allnodes; np; np = np->allnext)
		if (np->phandle == handle)
			return of_node_get(np);
	return NULL;
}

struct device_node *of_get_parent(const struct device_node *node)
{
	if (!node)
		return NULL;
	guard g(devtree_lock);
	return of_node_get(node->parent);
}

struct device_node *of_get_next_parent(struct device_node *node)
{
	if (!node)
		return NULL;
	struct device_node *parent;
	{
		guard g(devtree_lock);
		// The parent is referenced before the child is released. At the root the parent is NULL,
		// which ends an upward walk after the last node has been put.
		parent = of_node_get(node->parent);
	}
	of_node_put(node);
	return parent;
}

// Same hand-over of references as find_after, but among the children of one node: prev is put on
// each call, and the result carries a reference for the caller.
template <class Pred>
static struct device_node *next_child(const struct device_node *node, struct device_node *prev, Pred pred)
{
	struct device_node *next = NULL;
	if (node) {
		guard g(devtree_lock);
		next = prev ? prev->sibling : node->child;
		for (; next; next = next->sibling)
			if (pred(next) && of_node_get(next))
				break;
	}
	of_node_put(prev);
	return next;
}

struct device_node *of_get_next_child(const struct device_node *node, struct device_node *prev)
{
	return next_child(node, prev, [](struct device_node *) { return true; });
}

struct device_node *of_get_next_available_child(const struct device_node *node, struct device_node *prev)
{
	// Only the child's own status is looked at, not that of its ancestors.
	return next_child(node, prev, [](struct device_node *n) { return of_device_is_available(n) != 0; });
}

struct device_node *of_get_child_by_name(const struct device_node *node, const char *name)
{
	struct device_node *child;
	// Breaking out keeps the reference the iterator took on child, and the caller inherits it.
	// When the loop runs to its end, child is NULL and nothing is held.
	for_each_child_of_node(node, child)
		if (child->name && of_node_cmp(child->name, name) == 0)
			break;
	return child;
}

int of_get_child_count(const struct device_node *np)
{
	struct device_node *child;
	int num = 0;
	for_each_child_of_node(np, child)
		num++;
	return num;
}

int of_get_available_child_count(const struct device_node *np)
{
	struct device_node *child;
	int num = 0;
	for_each_available_child_of_node(np, child)
		num++;
	return num;
}

struct device_node *of_get_cpu_node(int cpu, unsigned int *thread)
{
	struct device_node *cpus = of_find_node_by_path("/cpus");
	struct device_node *np;
	if (!cpus)
		return NULL;
	// A match leaves through break with np still referenced for the caller; without a match np is
	// NULL. Only a child of type "cpu" whose first reg cell equals cpu qualifies, and *thread is
	// written only then.
	for_each_child_of_node(cpus, np) {
		u32 reg;
		if (!np->type || of_node_cmp(np->type, "cpu"))
			continue;
		if (of_property_read_u32(np, "reg", &reg) == 0 && reg == (u32)cpu) {
			if (thread)
				*thread = 0;
			break;
		}
	}
	of_node_put(cpus);
	return np;
}

/* ---- paths and aliases ---- */

static const char *kbasename(const char *path)
{
	const char *tail = strrchr(path, '/');
	return tail ? tail + 1 : path;
}

// The child whose full last component ("name@unit") is the first len bytes of path.
static struct device_node *child_by_component(struct device_node *parent, const char *path, size_t len)
{
	// The unit address is part of the comparison, so "serial" does not find "serial@1000". Unlike
	// the searches by name, case matters. No reference is taken.
	for (struct device_node *child = parent->child; child; child = child->sibling) {
		const char *name = kbasename(child->full_name);
		if (strlen(name) == len && strncmp(path, name, len) == 0)
			return child;
	}
	return NULL;
}

// The caller holds devtree_lock, and the result carries no reference. For
// "/soc/serial@1000:115200" it goes from np to soc, then to serial@1000, and stops at the colon.
// "/" returns np itself, and a component that is not found ends the walk with NULL.
static struct device_node *walk_path(struct device_node *np, const char *path)
{
	while (np && *path == '/') {
		path++; /* skip the separator */
		if (*path == '\0' || *path == ':')
			break; /* trailing '/' or options */
		size_t len = strcspn(path, "/:");
		np = child_by_component(np, path, len);
		path += len;
		if (*path == ':')
			break;
	}
	return np;
}

struct device_node *of_find_node_by_path(const char *path)
{
	if (!path || !of_allnodes)
		return NULL;
	guard g(devtree_lock);
	struct device_node *np = NULL;
	if (path[0] == '/') {
		np = walk_path(of_allnodes, path);
	} else {
		// An alias names a node by full path; the rest of the argument continues from it.
		size_t len = strcspn(path, "/:");
		// Covers the empty path and paths starting with ':', which name no alias.
		if (!of_aliases || len == 0)
			return NULL;
		for (struct property *pp = of_aliases->properties; pp; pp = pp->next) {
			// Comparing the length as well keeps "serial1" from matching an alias called
			// "serial10".
			if (strlen(pp->name) != len || strncmp(pp->name, path, len) != 0)
				continue;
			const char *target = (const char *)pp->value;
			// An alias value must be a terminated absolute path. Requiring the leading '/' also
			// means one alias cannot refer to another.
			if (!target || pp->length == 0 || target[0] != '/' || !memchr(target, '\0', pp->length))
				return NULL;
			np = walk_path(of_allnodes, target);
			// With alias "bus0" naming "/soc", the path "bus0/serial@1000" continues from soc. In
			// "bus0:opts" the next character is ':' and the alias's own node is the result.
			if (np && path[len] == '/')
				np = walk_path(np, path + len);
			break;
		}
	}
	// The walks above hand back a borrowed pointer; the caller's reference is taken here, still
	// under the lock.
	return of_node_get(np);
}

// "<stem>N" -> N when the rest is a plain number.
static int alias_id(const char *alias, const char *stem)
{
	size_t sl = strlen(stem);
	if (strncmp(alias, stem, sl) != 0)
		return -1;
	const char *num = alias + sl;
	// At least one digit is required, so the bare stem "serial" is not taken as id 0.
	if (*num < '0' || *num > '9')
		return -1;
	int id = 0;
	for (; *num; num++) {
		// The limit is tested before multiplying, so id cannot overflow an int: the largest number
		// accepted is 1000009. A letter after the digits, as in "serial1a", also rejects the name.
		if (*num < '0' || *num > '9' || id > 100000)
			return -1;
		id = id * 10 + (*num - '0');
	}
	return id;
}

int of_alias_get_id(struct device_node *np, const char *stem)
{
	if (!np || !stem || !of_aliases)
		return -ENODEV;
	guard g(devtree_lock);
	for (struct property *pp = of_aliases->properties; pp; pp = pp->next) {
		int id = alias_id(pp->name, stem);
		if (id < 0 || !pp->value || pp->length == 0 || !memchr(pp->value, '\0', pp->length))
			continue;
		const char *target = (const char *)pp->value;
		// Compares nodes, not path text, so an alias that carries options after a colon still
		// matches. The first alias in property order wins.
		if (target[0] == '/' && walk_path(of_allnodes, target) == np)
			return id;
	}
	return -ENODEV;
}

int of_alias_get_highest_id(const char *stem)
{
	// Being negative, -ENODEV doubles as the "none found" result. It is below the -1 that alias_id
	// gives for other names, so a list with properties but no matching alias returns -1.
	int highest = -ENODEV;
	if (!stem || !of_aliases)
		return -ENODEV;
	guard g(devtree_lock);
	for (struct property *pp = of_aliases->properties; pp; pp = pp->next) {
		int id = alias_id(pp->name, stem);
		if (id > highest)
			highest = id;
	}
	return highest;
}

/* ---- phandles ---- */

static int parse_phandle_with_args(const struct device_node *np, const char *list_name, const char *cells_name,
				   int index, struct of_phandle_args *out_args)
{
	int size;
	const __be32 *list = of_get_property(np, list_name, &size);
	if (!list)
		return -ENOENT;
	// Whole cells only; leftover bytes at the end of the property are ignored.
	const __be32 *list_end = list + size / sizeof(u32);
	int cur_index = 0;

	// Entries vary in length, so reaching an index means decoding all those before it. Say a takes
	// 2 argument cells and b takes 1: the list <a 5 6 0 b 7> holds a(5, 6) at index 0, an empty
	// entry at 1 and b(7) at 2. A broken entry before the wanted one makes the whole call fail.
	while (list < list_end) {
		u32 count = 0;
		phandle ph = of_read_cell(list++, 0);
		struct device_node *node = NULL;

		// A zero phandle is an empty entry of one cell.
		if (ph) {
			node = of_find_node_by_phandle(ph);
			if (!node) {
				pr_err("%s: could not find phandle %u\n", np->full_name, ph);
				return -EINVAL;
			}
			// The referenced node itself says how many argument cells follow its phandle. Without
			// cells_name the count stays 0, and each cell is an entry of its own.
			if (cells_name && of_property_read_u32(node, cells_name, &count)) {
				pr_err("%s: could not get %s for %s\n", np->full_name, cells_name, node->full_name);
				of_node_put(node);
				return -EINVAL;
			}
			if (list + count > list_end) {
				pr_err("%s: arguments longer than property\n", np->full_name);
				of_node_put(node);
				return -EINVAL;
			}
		}

		if (cur_index == index) {
			// An empty entry holds its place in the numbering but yields no node.
			if (!ph)
				return -ENOENT;
			if (out_args) {
				if (WARN_ON(count > MAX_PHANDLE_ARGS))
					count = MAX_PHANDLE_ARGS;
				// The reference from the phandle lookup passes to the caller, who must put
				// out_args->np.
				out_args->np = node;
				out_args->args_count = count;
				for (u32 i = 0; i < count; i++)
					out_args->args[i] = of_read_cell(list, i);
			} else {
				// Nobody receives the node when out_args is NULL, so its reference ends here.
				of_node_put(node);
			}
			return 0;
		}
		// Skipped entries release their node; for an empty entry node is NULL, which of_node_put
		// accepts.
		of_node_put(node);
		list += count;
		cur_index++;
	}

	// index -1 counts the entries.
	return index < 0 ? cur_index : -ENOENT;
}

// For lists of bare phandles, one cell per entry. The node returned carries a reference; every
// failure is reported as NULL.
struct device_node *of_parse_phandle(const struct device_node *np, const char *phandle_name, int index)
{
	struct of_phandle_args args;
	if (index < 0 || parse_phandle_with_args(np, phandle_name, NULL, index, &args))
		return NULL;
	return args.np;
}

int of_parse_phandle_with_args(const struct device_node *np, const char *list_name, const char *cells_name,
			       int index, struct of_phandle_args *out_args)
{
	// Rejects negative indexes before the parser, where they would turn the call into a count.
	if (index < 0)
		return -EINVAL;
	return parse_phandle_with_args(np, list_name, cells_name, index, out_args);
}

int of_count_phandle_with_args(const struct device_node *np, const char *list_name, const char *cells_name)
{
	// Empty entries are counted too, and a missing property gives -ENOENT, not 0.
	return parse_phandle_with_args(np, list_name, cells_name, -1, NULL);
}

/* ---- address cells ---- */

int of_n_addr_cells(struct device_node *np)
{
	u32 cells;
	do {
		// Moves up before reading, because a node's own #address-cells describes its children. The
		// first ancestor that has the property decides; the root, having no parent, is asked about
		// itself.
		if (np->parent)
			np = np->parent;
		if (of_property_read_u32(np, "#address-cells", &cells) == 0)
			return cells;
	} while (np->parent);
	return OF_ROOT_NODE_ADDR_CELLS_DEFAULT;
}

// Same upward search as of_n_addr_cells, but done separately, so the two counts may come from
// different ancestors.
int of_n_size_cells(struct device_node *np)
{
	u32 cells;
	do {
		if (np->parent)
			np = np->parent;
		if (of_property_read_u32(np, "#size-cells", &cells) == 0)
			return cells;
	} while (np->parent);
	return OF_ROOT_NODE_SIZE_CELLS_DEFAULT;
}

/* ---- changing properties ---- */

int of_add_property(struct device_node *np, struct property *prop)
{
	if (!np || !prop || !prop->name)
		return -EINVAL;
	guard g(devtree_lock);
	struct property **next = &np->properties;
	prop->next = NULL;
	// The walk checks every name for a duplicate and ends on the last link, so the new property
	// goes at the tail and the existing order is kept.
	while (*next) {
		if (strcmp(prop->name, (*next)->name) == 0)
			return -EEXIST;
		next = &(*next)->next;
	}
	*next = prop;
	return 0;
}

int of_remove_property(struct device_node *np, struct property *prop)
{
	if (!np || !prop)
		return -EINVAL;
	guard g(devtree_lock);
	for (struct property **next = &np->properties; *next; next = &(*next)->next) {
		// Matches by pointer, not by name: a different property structure with the same name gives
		// -ENODEV.
		if (*next == prop) {
			*next = prop->next;
			// prop->next is reused for the deadprops list, so the live list must be joined around
			// prop first. Readers that hold its value can go on using it.
			prop->next = np->deadprops;
			np->deadprops = prop;
			return 0;
		}
	}
	return -ENODEV;
}

// Replaces the property of the same name in place, keeping its position, or appends newprop when
// there is none. newprop is linked as it is and must stay allocated.
int of_update_property(struct device_node *np, struct property *newprop)
{
	if (!np || !newprop || !newprop->name)
		return -EINVAL;
	guard g(devtree_lock);
	struct property **next = &np->properties;
	while (*next) {
		struct property *old = *next;
		if (strcmp(old->name, newprop->name) == 0) {
			// The old value stays allocated on deadprops: callers may still hold it.
			newprop->next = old->next;
			*next = newprop;
			old->next = np->deadprops;
			np->deadprops = old;
			return 0;
		}
		next = &old->next;
	}
	newprop->next = NULL;
	*next = newprop;
	return 0;
}

/* ---- network ---- */

static bool is_valid_ether_addr(const u8 *a)
{
	bool zero = !(a[0] | a[1] | a[2] | a[3] | a[4] | a[5]);
	// The lowest bit of the first byte marks a group address, which cannot be an interface's own:
	// 01:00:00:00:00:01 is refused, 02:00:00:00:00:01 accepted.
	return !(a[0] & 1) && !zero;
}

__any_ptr of_get_mac_address(struct device_node *np)
{
	// In order of preference. A property of the wrong length, or with an all-zero or group
	// address, is passed over and the next name tried.
	static const char *const names[] = {"mac-address", "local-mac-address", "address"};
	for (const char *name : names) {
		struct property *pp = of_find_property(np, name, NULL);
		if (pp && pp->length == 6 && pp->value && is_valid_ether_addr((const u8 *)pp->value))
			return __any_ptr{pp->value};
	}
	return __any_ptr{NULL};
}
