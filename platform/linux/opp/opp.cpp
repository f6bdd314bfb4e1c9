// The operating-point library: one sorted table per device.
#include <linux/device.h>
#include <linux/errno.h>
#include <linux/of.h>
#include <linux/opp.h>
#include <linux/printk.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

// rate is in hertz. Disabling a point only clears available; the point stays in its table, so
// pointers to it and its place in the order survive.
struct opp {
	unsigned long rate;
	unsigned long u_volt;
	bool available;
};

namespace {

// Guards the tables and the available flags. The two getters read without it, which works because
// rate and u_volt are not written after a point is created.
std::mutex opp_lock;
// Points are never freed: callers keep pointers to them.
std::map<struct device *, std::vector<struct opp *>> *tables = new std::map<struct device *, std::vector<struct opp *>>;

// Call with opp_lock held. Null means that no point was ever added for the device.
std::vector<struct opp *> *table_of(struct device *dev)
{
	auto it = tables->find(dev);
	return it == tables->end() ? nullptr : &it->second;
}

int set_availability(struct device *dev, unsigned long freq, bool on)
{
	std::lock_guard g(opp_lock);
	auto *t = table_of(dev);
	if (!t)
		return -ENODEV;
	for (struct opp *o : *t)
		if (o->rate == freq) {
			o->available = on;
			return 0;
		}
	return -ENODEV;
}

} // namespace

int opp_add(struct device *dev, unsigned long freq, unsigned long u_volt)
{
	std::lock_guard g(opp_lock);
	auto &t = (*tables)[dev];
	// lower_bound finds the first point not below freq, so inserting there keeps the ascending
	// order that the ceil and floor searches rely on. Adding 792000000 to 396000000 and 996000000
	// puts it between them.
	auto pos = std::lower_bound(t.begin(), t.end(), freq, [](struct opp *o, unsigned long f) { return o->rate < f; });
	// A second add at the same rate keeps the first point, with its voltage and availability, and
	// still counts as success.
	if (pos != t.end() && (*pos)->rate == freq) {
		dev_warn(dev, "%s: duplicate OPPs detected. Existing: freq: %lu, volt: %lu\n", __func__, freq, u_volt);
		return 0;
	}
	t.insert(pos, new opp{ freq, u_volt, true });
	return 0;
}

int opp_enable(struct device *dev, unsigned long freq) { return set_availability(dev, freq, true); }
int opp_disable(struct device *dev, unsigned long freq) { return set_availability(dev, freq, false); }

int of_init_opp_table(struct device *dev)
{
	int len = 0;
	const __be32 *val = of_get_property(dev->of_node, "operating-points", &len);
	if (!val)
		return -ENODEV;
	// The property is a flat list of frequency and voltage cells, so an odd count is refused
	// before any point is added.
	int nr = len / (int)sizeof(u32);
	if (nr % 2) {
		dev_err(dev, "%s: Invalid OPP list\n", __func__);
		return -EINVAL;
	}
	for (int i = 0; i < nr; i += 2) {
		// The tree gives kilohertz: 396000 becomes 396000000 Hz. The voltage is stored as given.
		unsigned long freq = of_read_number(val + i, 1) * 1000UL;
		unsigned long volt = of_read_number(val + i + 1, 1);
		if (opp_add(dev, freq, volt))
			dev_warn(dev, "%s: Failed to add OPP %ld\n", __func__, freq);
	}
	return 0;
}

struct opp *opp_find_freq_exact(struct device *dev, unsigned long freq, bool available)
{
	std::lock_guard g(opp_lock);
	auto *t = table_of(dev);
	if (!t)
		return ERR_PTR(-ENODEV);
	for (struct opp *o : *t)
		if (o->rate == freq && o->available == available)
			return o;
	return ERR_PTR(-ERANGE);
}

// Walking upwards, the first available hit is the lowest rate at or above *freq. *freq is
// overwritten only on success.
struct opp *opp_find_freq_ceil(struct device *dev, unsigned long *freq)
{
	if (!dev || !freq)
		return ERR_PTR(-EINVAL);
	std::lock_guard g(opp_lock);
	auto *t = table_of(dev);
	if (!t)
		return ERR_PTR(-ENODEV);
	for (struct opp *o : *t)
		if (o->available && o->rate >= *freq) {
			*freq = o->rate;
			return o;
		}
	return ERR_PTR(-ERANGE);
}

// The same search from the top down, so a request of ~0ul yields the highest available point.
struct opp *opp_find_freq_floor(struct device *dev, unsigned long *freq)
{
	if (!dev || !freq)
		return ERR_PTR(-EINVAL);
	std::lock_guard g(opp_lock);
	auto *t = table_of(dev);
	if (!t)
		return ERR_PTR(-ENODEV);
	for (auto it = t->rbegin(); it != t->rend(); ++it)
		if ((*it)->available && (*it)->rate <= *freq) {
			*freq = (*it)->rate;
			return *it;
		}
	return ERR_PTR(-ERANGE);
}

unsigned long opp_get_voltage(struct opp *o) { return IS_ERR_OR_NULL(o) ? 0 : o->u_volt; }
unsigned long opp_get_freq(struct opp *o) { return IS_ERR_OR_NULL(o) ? 0 : o->rate; }

// A known device whose points are disabled gives 0, while an unknown one gives -ENODEV.
int opp_get_opp_count(struct device *dev)
{
	std::lock_guard g(opp_lock);
	auto *t = table_of(dev);
	if (!t)
		return -ENODEV;
	return (int)std::count_if(t->begin(), t->end(), [](struct opp *o) { return o->available; });
}
