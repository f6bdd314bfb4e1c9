#pragma once
// The framework's own record of a clock. Only platform/linux/clk sees it; providers hold
// their struct clk_hw and consumers an opaque struct clk *.
#include <linux/clk-provider.h>

#include <string>
#include <vector>

struct clk {
	std::string name;
	const struct clk_ops *ops;
	struct clk_hw *hw;
	struct device *dev;
	unsigned long flags;

	std::vector<std::string> parent_names;
	// Parents by index, resolved by name as they register (nullptr: not yet).
	std::vector<struct clk *> parents;
	struct clk *parent = nullptr;
	bool orphan = false;
	std::vector<struct clk *> children;

	unsigned long rate = 0;
	unsigned int prepare_count = 0;
	unsigned int enable_count = 0;
	bool warned_bad_parent = false;
};

namespace clkfw {

// The prepare lock: registration, prepare, rates and parents.
void prepare_lock();
void prepare_unlock();
// Every registered clock, roots and orphans first then in registration order.
std::vector<struct clk *> all_clocks_locked();
std::vector<struct clk *> roots_locked();
std::vector<struct clk *> orphans_locked();

} // namespace clkfw
