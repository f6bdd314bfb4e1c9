// The clock lookup table and the consumer's lookups (device tree first, then the table).
#include <linux/clk.h>
#include <linux/clkdev.h>
#include <linux/clk-provider.h>
#include <linux/device.h>
#include <linux/err.h>
#include <linux/list.h>
#include <linux/mutex.h>
#include <linux/slab.h>
#include <linux/string.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Maps a device name and a connection name to a clock. Registration puts entries on one list,
// either allocated here or supplied by the caller, and a lookup walks that list and keeps the
// entry with the highest score. clocks_mutex guards the list links, so clk_find has to run with it
// held. The devm_ calls tie clk_put to the device through a recorded action. Lookup failures
// travel as ERR_PTR values, registration failures as negative codes.
LIST_HEAD(clocks);
DEFINE_MUTEX(clocks_mutex);

// An entry's own copy of its names.
struct clk_lookup_alloc {
	// Callers get a pointer to this member, whose name pointers refer to the arrays below. Names
	// longer than 31 characters are cut.
	struct clk_lookup cl;
	char dev_id[32];
	char con_id[32];
};

// The best match: device and connection both named and equal beats the device alone,
// which beats the connection alone; a NULL name in an entry matches anything.
struct clk_lookup *clk_find(const char *dev_id, const char *con_id)
{
	struct clk_lookup *p, *cl = NULL;
	int best_found = 0, best_possible = 0;

	// The score of a perfect match: 3 with both names given, 2 with only a device, 1 with only a
	// connection. Reaching it ends the search early.
	if (dev_id)
		best_possible += 2;
	if (con_id)
		best_possible += 1;
	list_for_each_entry(p, &clocks, node) {
		int match = 0;
		if (p->dev_id) {
			// NULL is a wildcard only on the entry's side: a caller without a device name cannot
			// match an entry that has one.
			if (!dev_id || strcmp(p->dev_id, dev_id))
				continue;
			match += 2;
		}
		if (p->con_id) {
			if (!con_id || strcmp(p->con_id, con_id))
				continue;
			match += 1;
		}
		// Strictly greater keeps the earliest of equal entries, and an entry with neither name
		// scores 0 and is not chosen. For "uart.0" with "ipg", an entry for "ipg" alone scores 1,
		// one for "uart.0" alone replaces it with 2, and one naming both scores 3 and stops the
		// loop.
		if (match > best_found) {
			cl = p;
			if (match != best_possible)
				best_found = match;
			else
				break;
		}
	}
	return cl;
}

struct clk_lookup *vclkdev_alloc(struct clk *clk, const char *con_id, const char *dev_fmt, va_list ap)
{
	// Zeroed memory leaves a name that was not given as NULL, which clk_find treats as a wildcard.
	struct clk_lookup_alloc *cla = kzalloc(sizeof(*cla), GFP_KERNEL);
	if (!cla)
		return NULL;
	cla->cl.clk = clk;
	if (con_id) {
		strlcpy(cla->con_id, con_id, sizeof(cla->con_id));
		cla->cl.con_id = cla->con_id;
	}
	if (dev_fmt) {
		vsnprintf(cla->dev_id, sizeof(cla->dev_id), dev_fmt, ap);
		cla->cl.dev_id = cla->dev_id;
	}
	return &cla->cl;
}

void devm_clk_release(void *clk) { clk_put((struct clk *)clk); }

} // namespace

struct clk *clk_get_sys(const char *dev_id, const char *con_id)
{
	mutex_lock(&clocks_mutex);
	struct clk_lookup *cl = clk_find(dev_id, con_id);
	mutex_unlock(&clocks_mutex);
	return cl ? cl->clk : ERR_PTR(-ENOENT);
}

// A clock the device tree names but whose provider is not there yet defers the probe;
// any other device-tree miss falls back to the lookup table.
struct clk *clk_get(struct device *dev, const char *con_id)
{
	if (dev && dev->of_node) {
		struct clk *clk = of_clk_get_by_name(dev->of_node, con_id);
		if (!IS_ERR(clk) || PTR_ERR(clk) == -EPROBE_DEFER)
			return clk;
	}
	return clk_get_sys(dev ? dev_name(dev) : NULL, con_id);
}

void clk_put(struct clk *clk) {}

struct clk *devm_clk_get(struct device *dev, const char *id)
{
	struct clk *clk = clk_get(dev, id);
	if (IS_ERR(clk))
		return clk;
	// If the action cannot be recorded, nothing would release the clock later, so it is put back
	// at once.
	if (devm_add_action(dev, devm_clk_release, clk)) {
		clk_put(clk);
		return ERR_PTR(-ENOMEM);
	}
	return clk;
}

void devm_clk_put(struct device *dev, struct clk *clk)
{
	// The action goes first, so that clk_put does not run again for this clock when the device is
	// released.
	devm_remove_action(dev, devm_clk_release, clk);
	clk_put(clk);
}

void clkdev_add(struct clk_lookup *cl)
{
	mutex_lock(&clocks_mutex);
	list_add_tail(&cl->node, &clocks);
	mutex_unlock(&clocks_mutex);
}

void clkdev_add_table(struct clk_lookup *cl, size_t num)
{
	while (num--)
		clkdev_add(cl++);
}

void clkdev_drop(struct clk_lookup *cl)
{
	mutex_lock(&clocks_mutex);
	list_del(&cl->node);
	mutex_unlock(&clocks_mutex);
}

struct clk_lookup *clkdev_alloc(struct clk *clk, const char *con_id, const char *dev_fmt, ...)
{
	va_list ap;
	va_start(ap, dev_fmt);
	struct clk_lookup *cl = vclkdev_alloc(clk, con_id, dev_fmt, ap);
	va_end(ap);
	return cl;
}

int clk_register_clkdev(struct clk *clk, const char *con_id, const char *dev_fmt, ...)
{
	// An error pointer is handed back as its code, so the result of a clock registration can be
	// passed in unchecked.
	if (IS_ERR(clk))
		return (int)PTR_ERR(clk);
	va_list ap;
	va_start(ap, dev_fmt);
	struct clk_lookup *cl = vclkdev_alloc(clk, con_id, dev_fmt, ap);
	va_end(ap);
	if (!cl)
		return -ENOMEM;
	clkdev_add(cl);
	return 0;
}

int clk_register_clkdevs(struct clk *clk, struct clk_lookup *cl, size_t num)
{
	if (IS_ERR(clk))
		return (int)PTR_ERR(clk);
	for (size_t i = 0; i < num; i++, cl++) {
		cl->clk = clk;
		clkdev_add(cl);
	}
	return 0;
}

int clk_add_alias(const char *alias, const char *alias_dev_name, const char *id, struct device *dev)
{
	struct clk *r = clk_get(dev, id);
	if (IS_ERR(r))
		return (int)PTR_ERR(r);
	// The device name goes through "%s" so that a percent sign in it is not read as a format. A
	// NULL format leaves the alias open to any device.
	struct clk_lookup *l = clkdev_alloc(r, alias, alias_dev_name ? "%s" : NULL, alias_dev_name);
	clk_put(r);
	if (!l)
		return -ENODEV;
	clkdev_add(l);
	return 0;
}
