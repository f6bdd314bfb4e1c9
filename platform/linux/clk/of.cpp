// Clock providers of the device tree: consumers' "clocks" specifiers resolved through the
// provider registered for the node, and the providers set up at start-up by of_clk_init.
#include <linux/clk.h>
#include <linux/clk-provider.h>
#include <linux/err.h>
#include <linux/mutex.h>
#include <linux/of.h>
#include <linux/printk.h>

#include <vector>

// The image's link-order table lists its providers here; a program built without the
// image (the framework's own tests) has none.
extern const struct of_device_id *const __clk_of_table[] __attribute__((weak));

namespace {

// Keeps a list of clock providers keyed by device tree node and turns a consumer's specifier into
// a clock by calling the matching provider's get function with its data. A lookup by name finds an
// index in the node, parses the specifier at that index, then asks the list; each step reports
// failure as an ERR_PTR. of_clk_init runs the setup functions that normally fill the list, so
// lookups made before then are deferred. of_clk_mutex guards the list and stays held while a get
// function runs.
struct provider {
	struct device_node *np;
	struct clk *(*get)(struct of_phandle_args *args, void *data);
	void *data;
};

std::vector<provider> &providers = *new std::vector<provider>; // never destroyed
DEFINE_MUTEX(of_clk_mutex);

} // namespace

int of_clk_add_provider(struct device_node *np, struct clk *(*clk_src_get)(struct of_phandle_args *args, void *data),
			void *data)
{
	if (!np || !clk_src_get)
		return -EINVAL;
	mutex_lock(&of_clk_mutex);
	// The entry holds a reference on the node until of_clk_del_provider drops it.
	providers.push_back({ of_node_get(np), clk_src_get, data });
	mutex_unlock(&of_clk_mutex);
	pr_debug("Added clock from %s\n", np->full_name);
	return 0;
}

void of_clk_del_provider(struct device_node *np)
{
	mutex_lock(&of_clk_mutex);
	for (auto it = providers.begin(); it != providers.end(); ++it) {
		// Only the first entry for the node goes. The loop has to stop after erase, which
		// invalidates the iterator.
		if (it->np == np) {
			of_node_put(it->np);
			providers.erase(it);
			break;
		}
	}
	mutex_unlock(&of_clk_mutex);
}

struct clk *of_clk_src_simple_get(struct of_phandle_args *clkspec, void *data) { return (struct clk *)data; }

struct clk *of_clk_src_onecell_get(struct of_phandle_args *clkspec, void *data)
{
	struct clk_onecell_data *clk_data = (struct clk_onecell_data *)data;
	if (clkspec->args_count < 1)
		return ERR_PTR(-EINVAL);
	unsigned int idx = clkspec->args[0];
	// The valid range is 0 to clk_num - 1. A slot inside it may hold NULL, which is returned as it
	// is and does not count as an error.
	if (idx >= clk_data->clk_num) {
		pr_err("%s: invalid clock index %u\n", __func__, idx);
		return ERR_PTR(-EINVAL);
	}
	return clk_data->clks[idx];
}

struct clk *of_clk_get_from_provider(struct of_phandle_args *clkspec)
{
	// This value survives only if no entry matches the node, which tells the consumer to try again
	// later.
	struct clk *clk = ERR_PTR(-EPROBE_DEFER);
	mutex_lock(&of_clk_mutex);
	for (const provider &p : providers) {
		if (p.np == clkspec->np) {
			// With several entries for one node, an error moves on to the next and the last error
			// is kept. The callback must not add, remove or look up providers, because the mutex
			// is already held.
			clk = p.get(clkspec, p.data);
			if (!IS_ERR(clk))
				break;
		}
	}
	mutex_unlock(&of_clk_mutex);
	return clk;
}

struct clk *of_clk_get(struct device_node *np, int index)
{
	struct of_phandle_args clkspec;
	if (index < 0)
		return ERR_PTR(-EINVAL);
	// Success leaves a reference on clkspec.np, which is dropped once the provider has answered.
	int rc = of_parse_phandle_with_args(np, "clocks", "#clock-cells", index, &clkspec);
	if (rc)
		return ERR_PTR(rc);
	struct clk *clk = of_clk_get_from_provider(&clkspec);
	of_node_put(clkspec.np);
	return clk;
}

// A name in clock-names picks the entry; without a name the first entry. A node with
// "clock-ranges" lets its children use its clocks.
struct clk *of_clk_get_by_name(struct device_node *np, const char *name)
{
	struct clk *clk = ERR_PTR(-ENOENT);

	while (np) {
		int index = 0;
		if (name)
			index = of_property_match_string(np, "clock-names", name);
		// A name that is not found gives a negative index, which of_clk_get turns into -EINVAL, so
		// the search can go on to the parent.
		clk = of_clk_get(np, index);
		if (!IS_ERR(clk))
			break;
		// Once the name is found in this node its result is final, even a failure; the parents are
		// not asked. A deferral is expected during start-up and is not logged.
		if (name && index >= 0) {
			if (PTR_ERR(clk) != -EPROBE_DEFER)
				pr_err("ERROR: could not get clock %s:%s(%i)\n", np->full_name, name, index);
			break;
		}
		np = np->parent;
		if (np && !of_get_property(np, "clock-ranges", NULL))
			break;
	}
	return clk;
}

int of_clk_get_parent_count(struct device_node *np)
{
	return of_count_phandle_with_args(np, "clocks", "#clock-cells");
}

const char *of_clk_get_parent_name(struct device_node *np, int index)
{
	struct of_phandle_args clkspec;
	const char *clk_name = NULL;

	if (index < 0)
		return NULL;
	if (of_parse_phandle_with_args(np, "clocks", "#clock-cells", index, &clkspec))
		return NULL;
	// The first specifier cell serves as the index into the provider's output names, 0 if there
	// are no cells: <&ccm 1> reads the second name. Without such a name, the clock's own name is
	// used, or the node's name if no clock can be had yet.
	if (of_property_read_string_index(clkspec.np, "clock-output-names",
					  clkspec.args_count ? (int)clkspec.args[0] : 0, &clk_name) < 0) {
		struct clk *clk = of_clk_get_from_provider(&clkspec);
		clk_name = IS_ERR_OR_NULL(clk) ? clkspec.np->name : __clk_get_name(clk);
	}
	of_node_put(clkspec.np);
	return clk_name;
}

void of_clk_init(const struct of_device_id *matches)
{
	std::vector<struct of_device_id> table;
	if (!matches) {
		struct of_device_id fixed = { .compatible = "fixed-clock",
					      .data = (const void *)(of_clk_init_cb_t)of_fixed_clk_setup };
		struct of_device_id factor = { .compatible = "fixed-factor-clock",
					       .data = (const void *)(of_clk_init_cb_t)of_fixed_factor_clk_setup };
		table.push_back(fixed);
		table.push_back(factor);
		const struct of_device_id *const *image = __clk_of_table;
		// The weak symbol's address is null when no table is linked in, hence the test of image
		// itself; a null pointer ends the table.
		for (; image && *image; image++)
			table.push_back(**image);
		// The empty entry ends the match list. It has to be in place before data() is taken, since
		// a later push_back could move the array.
		table.push_back({});
		matches = table.data();
	}

	struct device_node *np;
	const struct of_device_id *match;
	// Setup functions run in the order the nodes are found, not in order of clock dependency.
	for_each_matching_node_and_match(np, matches, &match) {
		of_clk_init_cb_t setup = (of_clk_init_cb_t)match->data.p;
		setup(np);
	}
}
