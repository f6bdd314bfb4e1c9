// The clock framework's core: registration with parents by name (orphans adopted when their
// parent registers), prepare and enable counting up the tree, rate and parent changes with
// rate propagation to the children, and the summary a person reads in debugfs.
#include "clk-private.h"

#include <linux/clk.h>
#include <linux/clk-provider.h>
#include <linux/err.h>
#include <linux/errno.h>
#include <linux/mutex.h>
#include <linux/printk.h>
#include <linux/bug.h>
#include <linux/sched.h>
#include <linux/spinlock.h>

#include <vboard/clk.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace {

// Keeps the clocks as a tree, where each clock caches its rate and counts its users. The mutex
// covers registration, preparation, rates and parents, and the spinlock covers enable counts, so
// enabling works where sleeping is not allowed. The helpers ending in _locked expect the caller to
// hold the matching lock, which the public functions take. A user prepares a clock before enabling
// it and disables it before unpreparing it. Hardware is reached through the provider's operations,
// which may call back in for the parent's rounding.
DEFINE_MUTEX(prepare_mutex);
// The prepare lock is re-entrant for its owner: rate operations ask the framework for
// their parents' rounding (and a provider may read a rate) while it is held.
struct task_struct *prepare_owner;
// How many times the owner holds the lock; the mutex is released when this drops to 0.
int prepare_depth;

DEFINE_SPINLOCK(enable_lock);

// Never destroyed: clocks live as long as the board, and stay reachable at exit.
std::vector<struct clk *> &clocks = *new std::vector<struct clk *>; // registration order
std::unordered_map<std::string, struct clk *> &by_name = *new std::unordered_map<std::string, struct clk *>;

struct clk *lookup(const std::string &name)
{
	auto it = by_name.find(name);
	return it == by_name.end() ? nullptr : it->second;
}

struct clk *parent_by_index(struct clk *c, unsigned int i)
{
	if (i >= c->parent_names.size())
		return nullptr;
	// Only a hit is kept, so a parent that is not registered yet is looked up again next time.
	if (!c->parents[i])
		c->parents[i] = lookup(c->parent_names[i]);
	return c->parents[i];
}

// The parent the hardware has selected now (nullptr when not registered or not valid).
struct clk *hw_parent(struct clk *c)
{
	size_t n = c->parent_names.size();
	if (n == 0)
		return nullptr;
	unsigned int idx = 0;
	// With a single parent there is nothing to select, so the hardware is not asked and index 0
	// stands.
	if (n > 1 && c->ops->get_parent) {
		idx = c->ops->get_parent(c->hw);
		if (idx >= n) {
			// Warns once per clock, because an orphan is asked again at each later registration.
			if (!c->warned_bad_parent)
				pr_warn("clk: %s selects parent %u of %zu\n", c->name.c_str(), idx, n);
			c->warned_bad_parent = true;
			return nullptr;
		}
	}
	return parent_by_index(c, idx);
}

unsigned long recalc(struct clk *c)
{
	unsigned long prate = c->parent ? c->parent->rate : 0;
	return c->ops->recalc_rate ? c->ops->recalc_rate(c->hw, prate) : prate;
}

// The clock's own rate comes first, since the children compute theirs from it.
void recalc_subtree(struct clk *c)
{
	c->rate = recalc(c);
	for (struct clk *child : c->children)
		recalc_subtree(child);
}

void unlink_parent(struct clk *c)
{
	if (c->parent) {
		auto &sib = c->parent->children;
		sib.erase(std::remove(sib.begin(), sib.end(), c), sib.end());
	}
	c->parent = nullptr;
}

// Sole place that attaches a clock to a parent. A clock without a parent is an orphan if it names
// any and a root if it names none.
void link_parent(struct clk *c, struct clk *p)
{
	unlink_parent(c);
	c->parent = p;
	c->orphan = p == nullptr && !c->parent_names.empty();
	if (p)
		p->children.push_back(c);
}

// Clocks waiting for a parent that just registered.
void adopt_orphans()
{
	for (struct clk *o : clocks) {
		if (!o->orphan)
			continue;
		// One pass is enough: clocks below an orphan are already linked to it, and the subtree
		// recalculation reaches them.
		struct clk *p = hw_parent(o);
		if (p) {
			link_parent(o, p);
			recalc_subtree(o);
		}
	}
}

void unprepare_locked(struct clk *c);

// Only the first prepare reaches the hardware and the parent, parent first. A child prepared twice
// has count 2 but holds its parent just once.
int prepare_locked(struct clk *c)
{
	if (!c)
		return 0;
	if (c->prepare_count == 0) {
		int ret = prepare_locked(c->parent);
		if (ret)
			return ret;
		if (c->ops->prepare) {
			ret = c->ops->prepare(c->hw);
			if (ret) {
				// Gives back the reference taken on the parent; the clock's own count has not been
				// raised yet.
				unprepare_locked(c->parent);
				return ret;
			}
		}
	}
	c->prepare_count++;
	return 0;
}

void unprepare_locked(struct clk *c)
{
	if (!c)
		return;
	// Returning here keeps the unsigned count from wrapping below 0.
	if (WARN(c->prepare_count == 0, "clk: %s unprepared more than prepared\n", c->name.c_str()))
		return;
	if (--c->prepare_count > 0)
		return;
	WARN(c->enable_count, "clk: %s unprepared while enabled\n", c->name.c_str());
	if (c->ops->unprepare)
		c->ops->unprepare(c->hw);
	// Reverse order of preparing: the clock itself stops before its parent is released.
	unprepare_locked(c->parent);
}

void disable_locked(struct clk *c);

// Same scheme as prepare_locked, run under the enable spinlock. The parent is running before the
// clock's own operation is called, and is released again if that fails.
int enable_locked(struct clk *c)
{
	if (!c)
		return 0;
	if (WARN(c->prepare_count == 0, "clk: %s enabled before it was prepared\n", c->name.c_str()))
		return -ESHUTDOWN;
	if (c->enable_count == 0) {
		int ret = enable_locked(c->parent);
		if (ret)
			return ret;
		if (c->ops->enable) {
			ret = c->ops->enable(c->hw);
			if (ret) {
				disable_locked(c->parent);
				return ret;
			}
		}
	}
	c->enable_count++;
	return 0;
}

void disable_locked(struct clk *c)
{
	if (!c)
		return;
	if (WARN(c->enable_count == 0, "clk: %s disabled more than enabled\n", c->name.c_str()))
		return;
	if (--c->enable_count > 0)
		return;
	if (c->ops->disable)
		c->ops->disable(c->hw);
	disable_locked(c->parent);
}

// Works out what a request would give without changing the clock. A provider may write another
// parent rate into prate, but it is a local copy and is dropped.
long round_locked(struct clk *c, unsigned long rate)
{
	if (!c)
		return 0;
	if (!c->ops->round_rate) {
		if ((c->flags & CLK_SET_RATE_PARENT) && c->parent)
			return round_locked(c->parent, rate);
		return c->rate;
	}
	unsigned long prate = c->parent ? c->parent->rate : 0;
	return c->ops->round_rate(c->hw, rate, &prate);
}

struct rate_step {
	struct clk *c;
	unsigned long rate;
};

int set_rate_locked(struct clk *clk, unsigned long rate)
{
	// Nothing to do when the cached rate matches, unless the flag says the cache may be out of
	// date.
	if (rate == clk->rate && !(clk->flags & CLK_GET_RATE_NOCACHE))
		return 0;
	if ((clk->flags & CLK_SET_RATE_GATE) && clk->prepare_count)
		return -EBUSY;

	// Walk up as far as the rate request has to go: each clock rounds the rate it is asked
	// for and may ask its parent for another.
	std::vector<rate_step> chain;
	struct clk *c = clk;
	unsigned long want = rate;
	for (;;) {
		struct clk *p = c->parent;
		if (c->ops->round_rate) {
			// Goes in as the parent's present rate and comes back as the one the provider wants.
			// If a divider asked for 50 under a parent at 120 answers 50 with prate 100, the walk
			// goes on to ask the parent for 100.
			unsigned long prate = p ? p->rate : 0;
			long got = c->ops->round_rate(c->hw, want, &prate);
			if (got < 0)
				return (int)got;
			chain.push_back({ c, (unsigned long)got });
			if ((c->flags & CLK_SET_RATE_PARENT) && p && prate != p->rate) {
				c = p;
				want = prate;
				continue;
			}
			break;
		}
		// A clock that cannot round passes the request on to its parent unchanged.
		if ((c->flags & CLK_SET_RATE_PARENT) && p) {
			chain.push_back({ c, want });
			c = p;
			continue;
		}
		// The walk ends at a clock that can neither round nor pass the request on; it keeps its
		// present rate.
		chain.push_back({ c, c->rate });
		break;
	}

	// Change from the top down, so each clock is set knowing its parent's new rate.
	int ret = 0;
	for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
		struct clk *s = it->c;
		if (s->ops->set_rate) {
			unsigned long prate = s->parent ? s->parent->rate : 0;
			int r = s->ops->set_rate(s->hw, it->rate, prate);
			// The first error is kept, but the loop goes on so that each cached rate in the chain
			// is still refreshed.
			if (r && !ret)
				ret = r;
		}
		// Uses the rate recalculated after the change, not the requested one, so the next clock
		// down is set against what its parent really delivers.
		s->rate = recalc(s);
	}
	// The last entry is the highest clock touched; starting there also updates children outside
	// the chain.
	recalc_subtree(chain.back().c);
	return ret;
}

int set_parent_locked(struct clk *clk, struct clk *parent, unsigned int index)
{
	// Remembered because link_parent overwrites clk->parent, and the old parent is released only
	// after that.
	struct clk *old = clk->parent;
	int ret;
	unsigned long flags;

	// The new parent runs before the switch when the clock does, so the clock never
	// stops; the old one is released after it.
	if (clk->prepare_count) {
		ret = prepare_locked(parent);
		if (ret)
			return ret;
	}
	if (clk->enable_count) {
		spin_lock_irqsave(&enable_lock, flags);
		ret = enable_locked(parent);
		spin_unlock_irqrestore(&enable_lock, flags);
		if (ret) {
			if (clk->prepare_count)
				unprepare_locked(parent);
			return ret;
		}
	}

	ret = clk->ops->set_parent(clk->hw, (u8)index);
	if (ret) {
		if (clk->enable_count) {
			spin_lock_irqsave(&enable_lock, flags);
			disable_locked(parent);
			spin_unlock_irqrestore(&enable_lock, flags);
		}
		if (clk->prepare_count)
			unprepare_locked(parent);
		return ret;
	}

	link_parent(clk, parent);
	// Disable comes before unprepare, as unprepare_locked warns about a clock that is still
	// enabled.
	if (clk->enable_count) {
		spin_lock_irqsave(&enable_lock, flags);
		disable_locked(old);
		spin_unlock_irqrestore(&enable_lock, flags);
	}
	if (clk->prepare_count)
		unprepare_locked(old);
	recalc_subtree(clk);
	return 0;
}

// Holds the prepare lock for a scope, so early returns release it too.
struct prepare_guard {
	prepare_guard() { clkfw::prepare_lock(); }
	~prepare_guard() { clkfw::prepare_unlock(); }
};

void summary_line(std::string &out, struct clk *c, int depth)
{
	char line[256];
	int indent = depth * 3;
	// The name column shrinks as the indent grows, so the numbers stay aligned: depth 2 indents by
	// 6 and leaves 34 of 40.
	int width = std::max(0, 40 - indent);
	snprintf(line, sizeof(line), " %*s%-*s %10u %11u %12lu  %s\n", indent, "", width, c->name.c_str(),
		 c->enable_count, c->prepare_count, c->rate,
		 c->parent ? c->parent->name.c_str() : (c->orphan ? "(orphan)" : "-"));
	out += line;
	for (struct clk *child : c->children)
		summary_line(out, child, depth + 1);
}

} // namespace

namespace clkfw {

void prepare_lock()
{
	struct task_struct *me = current;
	// Reading the owner before taking the mutex works because only the current task can have
	// stored itself there. Without a current task, the nested path is not taken.
	if (prepare_owner == me && me) {
		prepare_depth++;
		return;
	}
	mutex_lock(&prepare_mutex);
	prepare_owner = me;
	prepare_depth = 1;
}

void prepare_unlock()
{
	if (--prepare_depth > 0)
		return;
	// Cleared while the mutex is still held; afterwards it could wipe out the next owner's entry.
	prepare_owner = nullptr;
	mutex_unlock(&prepare_mutex);
}

std::vector<struct clk *> all_clocks_locked() { return clocks; }

std::vector<struct clk *> roots_locked()
{
	std::vector<struct clk *> r;
	for (struct clk *c : clocks)
		if (!c->parent && !c->orphan)
			r.push_back(c);
	return r;
}

std::vector<struct clk *> orphans_locked()
{
	std::vector<struct clk *> r;
	for (struct clk *c : clocks)
		if (c->orphan)
			r.push_back(c);
	return r;
}

} // namespace clkfw

// Creates the core's record for a provider's clk_hw. On failure it returns an error pointer and
// the caller still owns its allocation; the registration helpers free it then.
struct clk *clk_register(struct device *dev, struct clk_hw *hw)
{
	if (!hw || !hw->init || !hw->init->name || !hw->init->ops)
		return ERR_PTR(-EINVAL);
	const struct clk_init_data *init = hw->init;
	if (init->num_parents && !init->parent_names)
		return ERR_PTR(-EINVAL);
	// Without get_parent, hw_parent would take a clock with several parents to be on index 0,
	// whatever was set.
	if (init->ops->set_parent && !init->ops->get_parent) {
		pr_warn("clk: %s can set a parent but not tell it\n", init->name);
		return ERR_PTR(-EINVAL);
	}

	// Taken before the name check, so two registrations of the same name cannot both pass it.
	prepare_guard g;
	if (lookup(init->name)) {
		pr_err("clk: %s is already registered\n", init->name);
		return ERR_PTR(-EEXIST);
	}
	struct clk *c = new struct clk;
	c->name = init->name;
	c->ops = init->ops;
	c->hw = hw;
	c->dev = dev;
	c->flags = init->flags;
	for (unsigned int i = 0; i < init->num_parents; i++)
		c->parent_names.push_back(init->parent_names[i] ? init->parent_names[i] : "");
	c->parents.assign(c->parent_names.size(), nullptr);
	// Has to come before hw_parent: a mux's get_parent reads the number of parents through
	// hw->clk.
	hw->clk = c;

	link_parent(c, hw_parent(c));
	c->rate = recalc(c);
	if (c->ops->init)
		c->ops->init(hw);
	clocks.push_back(c);
	by_name[c->name] = c;
	// Runs once the name is in the map, because orphans find their parent by looking it up there.
	adopt_orphans();
	hw->init = nullptr;
	return c;
}

// Removes a clock and turns its children into orphans. The core's record is deleted, but the
// provider's clk_hw is only detached and stays with the provider.
void clk_unregister(struct clk *clk)
{
	if (IS_ERR_OR_NULL(clk))
		return;
	prepare_guard g;
	if (WARN(clk->prepare_count, "clk: %s unregistered while prepared\n", clk->name.c_str()))
		return;
	unlink_parent(clk);
	// Loops over a copy, since link_parent erases each child from the original list.
	for (struct clk *child : std::vector<struct clk *>(clk->children)) {
		link_parent(child, nullptr);
		child->orphan = true;
		recalc_subtree(child);
	}
	// Drops the cached pointers in other clocks; otherwise parent_by_index would hand out the
	// deleted record.
	for (struct clk *o : clocks)
		std::replace(o->parents.begin(), o->parents.end(), clk, (struct clk *)nullptr);
	clocks.erase(std::remove(clocks.begin(), clocks.end(), clk), clocks.end());
	by_name.erase(clk->name);
	clk->hw->clk = nullptr;
	delete clk;
}

// These accessors take no lock and accept null and error pointers. The name points into the
// clock's own string and ends with the clock.
const char *__clk_get_name(struct clk *clk) { return IS_ERR_OR_NULL(clk) ? NULL : clk->name.c_str(); }
struct clk_hw *__clk_get_hw(struct clk *clk) { return IS_ERR_OR_NULL(clk) ? NULL : clk->hw; }
u8 __clk_get_num_parents(struct clk *clk) { return IS_ERR_OR_NULL(clk) ? 0 : (u8)clk->parent_names.size(); }
struct clk *__clk_get_parent(struct clk *clk) { return IS_ERR_OR_NULL(clk) ? NULL : clk->parent; }
unsigned int __clk_get_enable_count(struct clk *clk) { return IS_ERR_OR_NULL(clk) ? 0 : clk->enable_count; }
unsigned int __clk_get_prepare_count(struct clk *clk) { return IS_ERR_OR_NULL(clk) ? 0 : clk->prepare_count; }
unsigned long __clk_get_rate(struct clk *clk) { return IS_ERR_OR_NULL(clk) ? 0 : clk->rate; }
unsigned long __clk_get_flags(struct clk *clk) { return IS_ERR_OR_NULL(clk) ? 0 : clk->flags; }

bool __clk_is_enabled(struct clk *clk)
{
	if (IS_ERR_OR_NULL(clk))
		return false;
	// Asks the hardware when the provider can tell; otherwise the core's own count decides.
	if (clk->ops->is_enabled)
		return clk->ops->is_enabled(clk->hw);
	return clk->enable_count > 0;
}

struct clk *__clk_lookup(const char *name)
{
	if (!name)
		return NULL;
	prepare_guard g;
	return lookup(name);
}

long __clk_round_rate(struct clk *clk, unsigned long rate)
{
	// Providers call this from their round operation while the lock is already held, which is why
	// the lock must be re-entrant.
	prepare_guard g;
	return round_locked(clk, rate);
}

// A null clock counts as success, so callers need no special case for an absent one; an error
// pointer gives back its own code. The mutex may sleep, unlike the spinlock in clk_enable.
int clk_prepare(struct clk *clk)
{
	if (!clk)
		return 0;
	if (IS_ERR(clk))
		return (int)PTR_ERR(clk);
	prepare_guard g;
	return prepare_locked(clk);
}

void clk_unprepare(struct clk *clk)
{
	if (IS_ERR_OR_NULL(clk))
		return;
	prepare_guard g;
	unprepare_locked(clk);
}

int clk_enable(struct clk *clk)
{
	if (!clk)
		return 0;
	if (IS_ERR(clk))
		return (int)PTR_ERR(clk);
	unsigned long flags;
	spin_lock_irqsave(&enable_lock, flags);
	int ret = enable_locked(clk);
	spin_unlock_irqrestore(&enable_lock, flags);
	return ret;
}

void clk_disable(struct clk *clk)
{
	if (IS_ERR_OR_NULL(clk))
		return;
	unsigned long flags;
	spin_lock_irqsave(&enable_lock, flags);
	disable_locked(clk);
	spin_unlock_irqrestore(&enable_lock, flags);
}

unsigned long clk_get_rate(struct clk *clk)
{
	if (IS_ERR_OR_NULL(clk))
		return 0;
	prepare_guard g;
	// The rate may change behind the core's back, so it is read again, along with the clocks below
	// it.
	if (clk->flags & CLK_GET_RATE_NOCACHE)
		recalc_subtree(clk);
	return clk->rate;
}

long clk_round_rate(struct clk *clk, unsigned long rate)
{
	if (!clk)
		return 0;
	if (IS_ERR(clk))
		return PTR_ERR(clk);
	prepare_guard g;
	return round_locked(clk, rate);
}

int clk_set_rate(struct clk *clk, unsigned long rate)
{
	if (!clk)
		return 0;
	if (IS_ERR(clk))
		return (int)PTR_ERR(clk);
	prepare_guard g;
	return set_rate_locked(clk, rate);
}

struct clk *clk_get_parent(struct clk *clk)
{
	if (IS_ERR_OR_NULL(clk))
		return NULL;
	prepare_guard g;
	return clk->parent;
}

int clk_set_parent(struct clk *clk, struct clk *parent)
{
	if (!clk)
		return 0;
	if (IS_ERR(clk))
		return (int)PTR_ERR(clk);
	if (IS_ERR_OR_NULL(parent))
		return -EINVAL;
	prepare_guard g;
	// Checked before the set_parent operation, so a clock with a fixed parent still accepts a
	// request for the parent it has.
	if (clk->parent == parent)
		return 0;
	if (!clk->ops->set_parent)
		return -ENOSYS;
	if ((clk->flags & CLK_SET_PARENT_GATE) && clk->prepare_count)
		return -EBUSY;
	// The position in the parent list is the index the provider expects; a clock that is not
	// listed cannot become the parent.
	for (unsigned int i = 0; i < clk->parent_names.size(); i++)
		if (parent_by_index(clk, i) == parent)
			return set_parent_locked(clk, parent, i);
	return -EINVAL;
}

namespace vboard {

std::string clk_summary()
{
	std::string out =
		"   clock                                    enable_cnt prepare_cnt         rate  parent\n"
		"------------------------------------------------------------------------------------------\n";
	prepare_guard g;
	// Roots and orphans both head their own subtrees, so clocks below an orphan appear under it
	// and not on their own.
	for (struct clk *c : clkfw::roots_locked())
		summary_line(out, c, 0);
	for (struct clk *c : clkfw::orphans_locked())
		summary_line(out, c, 0);
	return out;
}

} // namespace vboard
