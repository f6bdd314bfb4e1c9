// The regulator core: registration with the board's constraints, supply chains, consumers
// with their own enable counts and voltage ranges, notifier events and the "regulator"
// class in sysfs.
//
// Lock order: a regulator's mutex before its supply's (the supply is enabled before and
// disabled after its child, outside the child's lock).
#include <linux/regulator/driver.h>
#include <linux/regulator/machine.h>
#include <linux/regulator/of_regulator.h>
#include <linux/regulator/consumer.h>
#include <linux/regmap.h>
#include <linux/delay.h>
#include <linux/of.h>
#include <linux/slab.h>
#include <linux/string.h>
#include <linux/kernel.h>

#include <cstdlib>

// One consumer's handle on a regulator. A child regulator holds one on its parent as well, so
// supply chains use the same counting as drivers do.
struct regulator {
	struct device *dev;
	// Link in rdev->consumer_list, changed under rdev->mutex.
	struct list_head list;
	int uA_load;
	// The range this consumer asked for, after narrowing to the constraints. Both zero means it
	// has made no demand, and check_consumers passes over it.
	int min_uV;
	int max_uV;
	int enabled; // this consumer's enable count
	// The handle's own copy, freed in regulator_put.
	char *supply_name;
	struct regulator_dev *rdev;
};

namespace {

// Guards regulator_list, next_nr and the creation of the dummy. Where both are held, it is taken
// before a regulator's own mutex.
DEFINE_MUTEX(regulator_list_mutex);
LIST_HEAD(regulator_list);
// Once set, get_common stops standing in the dummy for a supply that nobody describes and returns
// -ENODEV.
bool has_full_constraints;
// Shared by real regulators and the dummy; it supplies the N in the "regulator.N" sysfs name.
int next_nr;
struct regulator_dev *dummy_rdev;

const char *rdev_name(struct regulator_dev *rdev)
{
	if (rdev->constraints && rdev->constraints->name)
		return rdev->constraints->name;
	return rdev->desc->name ? rdev->desc->name : "";
}

// The prefix is joined to fmt by the preprocessor, so fmt must be a string literal.
#define rdev_err(rdev, fmt, ...) pr_err("%s: " fmt, rdev_name(rdev), ##__VA_ARGS__)
#define rdev_warn(rdev, fmt, ...) pr_warn("%s: " fmt, rdev_name(rdev), ##__VA_ARGS__)
#define rdev_info(rdev, fmt, ...) pr_info("%s: " fmt, rdev_name(rdev), ##__VA_ARGS__)
#define rdev_dbg(rdev, fmt, ...) pr_debug("%s: " fmt, rdev_name(rdev), ##__VA_ARGS__)

// Constraints are zeroed when the board gives none, so by default nothing may be changed.
bool can_change(struct regulator_dev *rdev, unsigned op)
{
	return rdev->constraints && (rdev->constraints->valid_ops_mask & op);
}

// A regulator that cannot report its state is taken to be on, so enable_locked just counts users
// for it. This is how the dummy works, whose ops are empty.
int is_enabled_locked(struct regulator_dev *rdev)
{
	if (!rdev->desc->ops->is_enabled)
		return 1;
	return rdev->desc->ops->is_enabled(rdev);
}

// Splits the wait so that udelay stays below a millisecond: 2500 becomes mdelay(2) and
// udelay(500).
void wait_us(unsigned int us)
{
	if (!us)
		return;
	if (us >= 1000)
		mdelay(us / 1000);
	udelay(us % 1000);
}

int notify(struct regulator_dev *rdev, unsigned long event, void *data)
{
	return blocking_notifier_call_chain(&rdev->notifier, event, data);
}

int list_voltage(struct regulator_dev *rdev, unsigned sel)
{
	const struct regulator_ops *ops = rdev->desc->ops;
	// Bounds the selector here so that drivers do not have to. Regulators that leave n_voltages at
	// 0 have every selector refused.
	if (!ops->list_voltage || sel >= rdev->desc->n_voltages)
		return -EINVAL;
	return ops->list_voltage(rdev, sel);
}

// Prefers a selector read back from the hardware, then a direct reading, then entry 0 of the
// voltage list, which serves fixed regulators. Negative results are error codes. The caller holds
// rdev->mutex, except while the regulator is still being registered.
int get_voltage_locked(struct regulator_dev *rdev)
{
	const struct regulator_ops *ops = rdev->desc->ops;
	int ret;
	if (ops->get_voltage_sel) {
		int sel = ops->get_voltage_sel(rdev);
		if (sel < 0)
			return sel;
		ret = ops->list_voltage ? ops->list_voltage(rdev, sel) : -EINVAL;
	} else if (ops->get_voltage) {
		ret = ops->get_voltage(rdev);
	} else if (ops->list_voltage) {
		ret = ops->list_voltage(rdev, 0);
	} else {
		return -EINVAL;
	}
	return ret;
}

int do_enable(struct regulator_dev *rdev)
{
	const struct regulator_ops *ops = rdev->desc->ops;
	// Asked for before switching on; a failure to tell the ramp time is only warned about and does
	// not stop the enable.
	int delay = ops->enable_time ? ops->enable_time(rdev) : (int)rdev->desc->enable_time;
	if (delay < 0) {
		rdev_warn(rdev, "enable_time() failed: %d\n", delay);
		delay = 0;
	}
	if (!ops->enable)
		return -EINVAL;
	int ret = ops->enable(rdev);
	if (ret < 0)
		return ret;
	// The rail is usable once it has ramped up.
	wait_us(delay);
	// Sent after the ramp delay, so listeners hear of the rail once it is usable.
	notify(rdev, REGULATOR_EVENT_ENABLE, NULL);
	return 0;
}

// The hardware is touched for the first user alone; later ones just raise use_count. A rail found
// already on, for instance left on by the boot loader, is taken over without needing permission to
// change its status.
int enable_locked(struct regulator_dev *rdev)
{
	if (rdev->use_count == 0) {
		int ret = is_enabled_locked(rdev);
		// -EINVAL from is_enabled is treated like "off", so the rail is switched on; other errors
		// are returned and the count stays as it was.
		if (ret == -EINVAL || ret == 0) {
			if (!can_change(rdev, REGULATOR_CHANGE_STATUS))
				return -EPERM;
			ret = do_enable(rdev);
			if (ret < 0)
				return ret;
		} else if (ret < 0) {
			rdev_err(rdev, "is_enabled() failed: %d\n", ret);
			return ret;
		}
	}
	rdev->use_count++;
	return 0;
}

// Without a disable operation this succeeds and sends no events. PRE_DISABLE goes out while the
// rail is still up, so listeners can react before power is lost.
int do_disable(struct regulator_dev *rdev)
{
	const struct regulator_ops *ops = rdev->desc->ops;
	if (!ops->disable)
		return 0;
	notify(rdev, REGULATOR_EVENT_PRE_DISABLE, NULL);
	int ret = ops->disable(rdev);
	if (ret) {
		rdev_err(rdev, "failed to disable\n");
		return ret;
	}
	notify(rdev, REGULATOR_EVENT_DISABLE, NULL);
	return 0;
}

// Drops one user. The rail goes off when the last one leaves, provided it is not always on and
// status changes are allowed; without that permission the count still reaches zero and the rail
// stays on. If the hardware refuses, the count is kept, so the disable can be tried again.
int disable_locked(struct regulator_dev *rdev)
{
	if (WARN(rdev->use_count <= 0, "unbalanced disables for %s\n", rdev_name(rdev)))
		return -EIO;
	if (rdev->use_count == 1 && !rdev->constraints->always_on) {
		if (can_change(rdev, REGULATOR_CHANGE_STATUS)) {
			int ret = do_disable(rdev);
			if (ret)
				return ret;
		}
		rdev->use_count = 0;
	} else if (rdev->use_count > 1) {
		rdev->use_count--;
	} else {
		rdev->use_count = 0; // always on: stays on
	}
	return 0;
}

int do_set_voltage(struct regulator_dev *rdev, int min_uV, int max_uV)
{
	const struct regulator_ops *ops = rdev->desc->ops;
	int old_sel = -1, best = -1, ret;
	unsigned sel = 0;
	// The old selector has to be read before the change, as the settling time depends on the
	// distance moved. It stays -1 when either operation is missing, and the wait is then skipped.
	if (ops->get_voltage_sel && ops->set_voltage_time_sel)
		old_sel = ops->get_voltage_sel(rdev);
	if (ops->set_voltage) {
		ret = ops->set_voltage(rdev, min_uV, max_uV, &sel);
		if (ret == 0)
			best = ops->list_voltage ? ops->list_voltage(rdev, sel) : min_uV;
	} else if (ops->set_voltage_sel) {
		// A driver without its own mapping gets the search through all its listed voltages, which
		// picks the lowest one that fits.
		ret = ops->map_voltage ? ops->map_voltage(rdev, min_uV, max_uV)
				       : regulator_map_voltage_iterate(rdev, min_uV, max_uV);
		if (ret >= 0) {
			best = list_voltage(rdev, ret);
			// Checks what the mapping returned before it reaches the hardware. An error from
			// list_voltage is negative and fails the lower bound too.
			if (best < min_uV || best > max_uV) {
				ret = -EINVAL;
			} else {
				sel = ret;
				ret = ops->set_voltage_sel(rdev, sel);
			}
		}
	} else {
		ret = -EINVAL;
	}
	if (ret < 0)
		return ret;
	// Wait for the rail to settle at its new voltage.
	if (ops->set_voltage_time_sel && old_sel >= 0 && (unsigned)old_sel != sel) {
		int delay = ops->set_voltage_time_sel(rdev, old_sel, sel);
		if (delay < 0)
			rdev_warn(rdev, "set_voltage_time_sel() failed: %d\n", delay);
		else
			wait_us(delay);
	}
	return 0;
}

// The consumers' common range.
int check_consumers(struct regulator_dev *rdev, int *min_uV, int *max_uV)
{
	struct regulator *r;
	// Intersects the range passed in with each consumer's demand. With 900000-1100000 uV from one
	// and 1000000-1200000 from another, 1000000-1100000 is left; if the ranges do not overlap, min
	// ends above max and -EINVAL results.
	list_for_each_entry(r, &rdev->consumer_list, list) {
		if (!r->min_uV && !r->max_uV)
			continue;
		if (*max_uV > r->max_uV)
			*max_uV = r->max_uV;
		if (*min_uV < r->min_uV)
			*min_uV = r->min_uV;
	}
	return *min_uV > *max_uV ? -EINVAL : 0;
}

// Narrows the request to the board's limits instead of refusing it outright. With limits
// 900000-1300000 uV, a request for 800000-1000000 becomes 900000-1000000; one for 700000-800000
// becomes 900000-800000 and is rejected.
int check_voltage(struct regulator_dev *rdev, int *min_uV, int *max_uV)
{
	if (!can_change(rdev, REGULATOR_CHANGE_VOLTAGE)) {
		rdev_err(rdev, "operation not allowed\n");
		return -EPERM;
	}
	if (*max_uV > rdev->constraints->max_uV)
		*max_uV = rdev->constraints->max_uV;
	if (*min_uV < rdev->constraints->min_uV)
		*min_uV = rdev->constraints->min_uV;
	if (*min_uV > *max_uV) {
		rdev_err(rdev, "unsupportable voltage range: %d-%duV\n", *min_uV, *max_uV);
		return -EINVAL;
	}
	return 0;
}

struct regulator *create_consumer(struct regulator_dev *rdev, struct device *dev, const char *supply)
{
	// Zeroed memory gives the handle no enables and no voltage demand, so merely getting a
	// regulator does not restrict its other consumers.
	struct regulator *r = kzalloc(sizeof(*r), GFP_KERNEL);
	if (!r)
		return NULL;
	r->rdev = rdev;
	r->dev = dev;
	r->supply_name = kstrdup(supply ? supply : "", GFP_KERNEL);
	mutex_lock(&rdev->mutex);
	list_add(&r->list, &rdev->consumer_list);
	// Counts open handles, not enables. get_common uses it to refuse an exclusive request, and
	// regulator_unregister warns when it is not zero.
	rdev->open_count++;
	mutex_unlock(&rdev->mutex);
	return r;
}

// The caller holds regulator_list_mutex, here and in find_by_name and lookup, since the list is
// walked without taking it.
struct regulator_dev *find_by_node(struct device_node *np)
{
	struct regulator_dev *rdev;
	list_for_each_entry(rdev, &regulator_list, list)
		if (rdev->dev.of_node == np)
			return rdev;
	return NULL;
}

struct regulator_dev *find_by_name(const char *name)
{
	struct regulator_dev *rdev;
	list_for_each_entry(rdev, &regulator_list, list)
		if (!strcmp(rdev_name(rdev), name))
			return rdev;
	return NULL;
}

// The regulator behind dev's supply id: *ret -EPROBE_DEFER when its node names one that is
// not registered, -ENODEV when nothing names one.
struct regulator_dev *lookup(struct device *dev, const char *supply, int *ret)
{
	*ret = -ENODEV;
	if (dev && dev->of_node) {
		char prop[64];
		// Supply "vdd" is looked up as the property "vdd-supply".
		snprintf(prop, sizeof(prop), "%s-supply", supply);
		struct device_node *np = of_parse_phandle(dev->of_node, prop, 0);
		if (np) {
			struct regulator_dev *r = find_by_node(np);
			// The node was needed just to compare pointers, so its reference is returned before
			// the result is looked at.
			of_node_put(np);
			if (r)
				return r;
			*ret = -EPROBE_DEFER;
			return NULL;
		}
	}
	// Board consumer tables ("supply" for "dev_name").
	struct regulator_dev *rdev;
	const char *devname = dev ? dev_name(dev) : NULL;
	list_for_each_entry(rdev, &regulator_list, list) {
		// Tables are used when the node has no such property; a property that points at an
		// unregistered regulator has already ended in a deferral above.
		const struct regulator_init_data *init = rdev->init_data;
		for (int i = 0; init && i < init->num_consumer_supplies; i++) {
			const struct regulator_consumer_supply *cs = &init->consumer_supplies[i];
			if (strcmp(cs->supply, supply))
				continue;
			// An entry without a dev_name serves any device; one with a name does not match a
			// request made without a device.
			if (cs->dev_name && (!devname || strcmp(cs->dev_name, devname)))
				continue;
			return rdev;
		}
	}
	return NULL;
}

struct regulator_dev *dummy();

// Common path of the shared and exclusive getters. regulator_list_mutex is held throughout, so the
// regulator found cannot be unregistered, nor claimed by someone else, between the lookup and the
// new handle.
struct regulator *get_common(struct device *dev, const char *id, bool exclusive)
{
	if (!id) {
		pr_err("get() with no identifier\n");
		return (struct regulator *)ERR_PTR(-EINVAL);
	}
	const char *devname = dev ? dev_name(dev) : "deviceless";
	mutex_lock(&regulator_list_mutex);
	int ret;
	struct regulator_dev *rdev = lookup(dev, id, &ret);
	if (!rdev && ret == -ENODEV && !exclusive && !has_full_constraints) {
		pr_warn("%s supply %s not found, using dummy regulator\n", devname, id);
		rdev = dummy();
	}
	if (!rdev) {
		mutex_unlock(&regulator_list_mutex);
		return (struct regulator *)ERR_PTR(ret);
	}
	// An exclusive holder shuts out everyone, and an exclusive request fails if any handle is
	// open. This must be tested before create_consumer, which raises open_count itself.
	if (rdev->exclusive || (exclusive && rdev->open_count)) {
		mutex_unlock(&regulator_list_mutex);
		return (struct regulator *)ERR_PTR(-EBUSY);
	}
	struct regulator *r = create_consumer(rdev, dev, id);
	if (!r) {
		mutex_unlock(&regulator_list_mutex);
		return (struct regulator *)ERR_PTR(-ENOMEM);
	}
	if (exclusive) {
		rdev->exclusive = 1;
		if (is_enabled_locked(rdev) > 0)
			rdev->use_count = 1;
	}
	mutex_unlock(&regulator_list_mutex);
	return r;
}

// ---- sysfs ----

ssize_t name_show(struct device *dev, struct device_attribute *attr, char *buf)
{
	// The driver data is the regulator_dev that add_class_device passed to device_create; the
	// other show functions get at it in the same way.
	struct regulator_dev *rdev = dev_get_drvdata(dev);
	return sprintf(buf, "%s\n", rdev_name(rdev));
}

ssize_t microvolts_show(struct device *dev, struct device_attribute *attr, char *buf)
{
	struct regulator_dev *rdev = dev_get_drvdata(dev);
	mutex_lock(&rdev->mutex);
	// If the voltage cannot be read, the negative error code is what gets printed.
	int uV = get_voltage_locked(rdev);
	mutex_unlock(&rdev->mutex);
	return sprintf(buf, "%d\n", uV);
}

ssize_t state_show(struct device *dev, struct device_attribute *attr, char *buf)
{
	struct regulator_dev *rdev = dev_get_drvdata(dev);
	mutex_lock(&rdev->mutex);
	int on = is_enabled_locked(rdev);
	mutex_unlock(&rdev->mutex);
	return sprintf(buf, "%s\n", on > 0 ? "enabled" : on == 0 ? "disabled" : "unknown");
}

ssize_t num_users_show(struct device *dev, struct device_attribute *attr, char *buf)
{
	struct regulator_dev *rdev = dev_get_drvdata(dev);
	return sprintf(buf, "%u\n", rdev->use_count);
}

ssize_t type_show(struct device *dev, struct device_attribute *attr, char *buf)
{
	struct regulator_dev *rdev = dev_get_drvdata(dev);
	return sprintf(buf, "%s\n", rdev->desc->type == REGULATOR_CURRENT ? "current" : "voltage");
}

ssize_t min_microvolts_show(struct device *dev, struct device_attribute *attr, char *buf)
{
	struct regulator_dev *rdev = dev_get_drvdata(dev);
	return sprintf(buf, "%d\n", rdev->constraints->min_uV);
}

ssize_t max_microvolts_show(struct device *dev, struct device_attribute *attr, char *buf)
{
	struct regulator_dev *rdev = dev_get_drvdata(dev);
	return sprintf(buf, "%d\n", rdev->constraints->max_uV);
}

// DEVICE_ATTR_RO(name) defines dev_attr_name around name_show, so the function name and the sysfs
// file name are tied together.
DEVICE_ATTR_RO(name);
DEVICE_ATTR_RO(microvolts);
DEVICE_ATTR_RO(state);
DEVICE_ATTR_RO(num_users);
DEVICE_ATTR_RO(type);
DEVICE_ATTR_RO(min_microvolts);
DEVICE_ATTR_RO(max_microvolts);

// The class is created at the first call and then shared. The decltype takes the return type from
// class_create itself, without evaluating the call.
decltype(class_create(THIS_MODULE, "regulator")) regulator_class()
{
	static auto cls = class_create(THIS_MODULE, "regulator");
	return cls;
}

// A failure here leaves the regulator working without its sysfs entry. Files are added according
// to what the regulator can do: no state without is_enabled, no microvolts unless the voltage can
// be read or is fixed, and the limits just where the voltage may change.
void add_class_device(struct regulator_dev *rdev)
{
	auto cls = regulator_class();
	if (IS_ERR_OR_NULL(cls))
		return;
	struct device *cdev = device_create(cls, rdev->dev.parent, 0, rdev, "regulator.%d", rdev->nr);
	if (IS_ERR_OR_NULL(cdev)) {
		rdev_warn(rdev, "no sysfs entry: %ld\n", PTR_ERR(cdev));
		return;
	}
	rdev->cdev = cdev;
	device_create_file(cdev, &dev_attr_name);
	device_create_file(cdev, &dev_attr_type);
	device_create_file(cdev, &dev_attr_num_users);
	if (rdev->desc->ops->is_enabled)
		device_create_file(cdev, &dev_attr_state);
	if (rdev->desc->ops->get_voltage || rdev->desc->ops->get_voltage_sel ||
	    (rdev->desc->ops->list_voltage && rdev->desc->n_voltages == 1))
		device_create_file(cdev, &dev_attr_microvolts);
	if (rdev->constraints->valid_ops_mask & REGULATOR_CHANGE_VOLTAGE) {
		device_create_file(cdev, &dev_attr_min_microvolts);
		device_create_file(cdev, &dev_attr_max_microvolts);
	}
}

// ---- registration ----

int machine_constraints_voltage(struct regulator_dev *rdev, struct regulation_constraints *c)
{
	const struct regulator_ops *ops = rdev->desc->ops;
	// Applied when the board pins the voltage to one nonzero value. set_machine_constraints does
	// this before switching the rail on, so the rail comes up at the right level.
	if (c->apply_uV && c->min_uV == c->max_uV && c->min_uV) {
		int ret = do_set_voltage(rdev, c->min_uV, c->max_uV);
		if (ret < 0) {
			rdev_err(rdev, "failed to apply %duV constraint\n", c->min_uV);
			return ret;
		}
	}
	// The constraints must allow at least one voltage the regulator can make.
	if (ops->list_voltage && rdev->desc->n_voltages && (c->valid_ops_mask & REGULATOR_CHANGE_VOLTAGE)) {
		int cmin = c->min_uV, cmax = c->max_uV;
		if (cmin <= 0 || cmax <= 0) {
			// A fixed regulator may leave both limits at zero; there is nothing to choose from, so
			// nothing is checked.
			if (rdev->desc->n_voltages == 1 && !cmin && !cmax)
				return 0;
			rdev_err(rdev, "invalid voltage constraints\n");
			return -EINVAL;
		}
		// lo becomes the lowest listed voltage at or above cmin, hi the highest at or below cmax.
		// With steps of 800000, 900000 and 1000000 uV and limits 850000-950000, both are 900000
		// and the limits tighten to that.
		int lo = INT_MAX, hi = INT_MIN;
		for (unsigned i = 0; i < rdev->desc->n_voltages; i++) {
			int v = ops->list_voltage(rdev, i);
			if (v <= 0)
				continue;
			if (v >= cmin && v < lo)
				lo = v;
			if (v <= cmax && v > hi)
				hi = v;
		}
		// Limits that fall between two steps end with lo above hi: 910000-990000 in the same list
		// gives lo 1000000 and hi 900000.
		if (lo == INT_MAX || hi == INT_MIN || lo > hi) {
			rdev_err(rdev, "unsupportable voltage constraints\n");
			return -EINVAL;
		}
		if (c->min_uV < lo)
			c->min_uV = lo;
		if (c->max_uV > hi)
			c->max_uV = hi;
	}
	return 0;
}

int set_machine_constraints(struct regulator_dev *rdev, const struct regulation_constraints *src)
{
	rdev->constraints = kzalloc(sizeof(*rdev->constraints), GFP_KERNEL);
	if (!rdev->constraints)
		return -ENOMEM;
	// Works on a copy because machine_constraints_voltage may narrow the limits, and the board's
	// data is const. With no source the zeroed copy permits no changes.
	if (src)
		*rdev->constraints = *src;
	int ret = machine_constraints_voltage(rdev, rdev->constraints);
	if (ret)
		return ret;
	const struct regulator_ops *ops = rdev->desc->ops;
	if (rdev->constraints->ramp_delay && ops->set_ramp_delay) {
		ret = ops->set_ramp_delay(rdev, rdev->constraints->ramp_delay);
		if (ret < 0) {
			rdev_err(rdev, "failed to set ramp_delay\n");
			return ret;
		}
	}
	if ((rdev->constraints->always_on || rdev->constraints->boot_on) && ops->enable) {
		// An error from is_enabled also leads to an enable attempt, so a rail that must be on is
		// not left in doubt.
		if (is_enabled_locked(rdev) <= 0) {
			ret = do_enable(rdev);
			if (ret < 0) {
				rdev_err(rdev, "failed to enable\n");
				return ret;
			}
		}
	}
	return 0;
}

// Sets up everything except the constraints, number and supply. The result is not on
// regulator_list yet; until then free_rdev is enough to undo it.
struct regulator_dev *make_rdev(const struct regulator_desc *desc, const struct regulator_config *config)
{
	struct regulator_dev *rdev = kzalloc(sizeof(*rdev), GFP_KERNEL);
	if (!rdev)
		return NULL;
	rdev->desc = desc;
	rdev->owner = desc->owner;
	rdev->reg_data = config->driver_data;
	rdev->regmap = config->regmap;
	rdev->init_data = config->init_data;
	mutex_init(&rdev->mutex);
	INIT_LIST_HEAD(&rdev->consumer_list);
	INIT_LIST_HEAD(&rdev->list);
	BLOCKING_INIT_NOTIFIER_HEAD(&rdev->notifier);
	device_initialize(&rdev->dev);
	rdev->dev.parent = config->dev;
	rdev->dev.of_node = of_node_get(config->of_node);
	return rdev;
}

// Counterpart of make_rdev: returns the node reference taken there. kfree accepts constraints that
// are still NULL after an early failure.
void free_rdev(struct regulator_dev *rdev)
{
	of_node_put(rdev->dev.of_node);
	kfree(rdev->constraints);
	kfree(rdev);
}

// ---- the dummy regulator: always on, any voltage ----

const struct regulator_ops dummy_ops = {};
const struct regulator_desc dummy_desc = { .name = "regulator-dummy", .id = -1, .ops = &dummy_ops,
					   .type = REGULATOR_VOLTAGE };

// Made at the first need and then reused for every missing supply. Called with
// regulator_list_mutex held, which protects both the list and dummy_rdev.
struct regulator_dev *dummy()
{
	if (dummy_rdev)
		return dummy_rdev;
	struct regulator_config cfg = {};
	struct regulator_dev *rdev = make_rdev(&dummy_desc, &cfg);
	if (!rdev)
		return NULL;
	rdev->constraints = kzalloc(sizeof(*rdev->constraints), GFP_KERNEL);
	rdev->constraints->always_on = 1;
	rdev->nr = next_nr++;
	list_add_tail(&rdev->list, &regulator_list);
	add_class_device(rdev);
	dummy_rdev = rdev;
	return rdev;
}

} // namespace

void regulator_has_full_constraints(void) { has_full_constraints = true; }

const char *rdev_get_name(struct regulator_dev *rdev) { return rdev_name(rdev); }

// Applies the constraints, attaches the parent supply, and only then puts the regulator on the
// list, so lookups cannot find one that is half set up. Errors are returned as ERR_PTR values,
// -EPROBE_DEFER among them when a named parent is not registered yet.
struct regulator_dev *regulator_register(const struct regulator_desc *desc, const struct regulator_config *config)
{
	if (!desc || !config || !desc->name || !desc->ops)
		return (struct regulator_dev *)ERR_PTR(-EINVAL);
	if (desc->type != REGULATOR_VOLTAGE && desc->type != REGULATOR_CURRENT)
		return (struct regulator_dev *)ERR_PTR(-EINVAL);
	const struct regulator_ops *ops = desc->ops;
	// A selector-based regulator needs a way to map voltages to selectors.
	if ((ops->get_voltage && ops->get_voltage_sel) || (ops->set_voltage && ops->set_voltage_sel))
		return (struct regulator_dev *)ERR_PTR(-EINVAL);
	// A selector means nothing without a list to turn it into microvolts, for reading as well as
	// for setting.
	if (ops->get_voltage_sel && !ops->list_voltage)
		return (struct regulator_dev *)ERR_PTR(-EINVAL);
	if (ops->set_voltage_sel && !ops->list_voltage)
		return (struct regulator_dev *)ERR_PTR(-EINVAL);

	struct regulator_dev *rdev = make_rdev(desc, config);
	if (!rdev)
		return (struct regulator_dev *)ERR_PTR(-ENOMEM);
	const struct regulator_init_data *init = config->init_data;

	mutex_lock(&regulator_list_mutex);
	int ret = set_machine_constraints(rdev, init ? &init->constraints : NULL);
	if (ret < 0)
		goto fail;

	// The parent supply, by node property or by name.
	{
		// This block keeps its variables out of scope at the fail label; C++ does not allow the
		// goto above to jump past their initialisation.
		const char *supply = NULL;
		struct regulator_dev *parent = NULL;
		if (init && init->supply_regulator) {
			supply = init->supply_regulator;
			parent = find_by_name(supply);
		} else if (desc->supply_name && config->of_node) {
			char prop[64];
			snprintf(prop, sizeof(prop), "%s-supply", desc->supply_name);
			struct device_node *np = of_parse_phandle(config->of_node, prop, 0);
			if (np) {
				supply = desc->supply_name;
				parent = find_by_node(np);
				of_node_put(np);
			}
		}
		// supply is set just when a parent was actually named, so a regulator without one goes on
		// and registers with no supply.
		if (supply && !parent) {
			pr_debug("%s: supply %s not found, deferring\n", desc->name, supply);
			ret = -EPROBE_DEFER;
			goto fail;
		}
		if (parent) {
			if (parent == rdev) {
				ret = -EINVAL;
				goto fail;
			}
			// The parent sees an ordinary consumer; regulator_enable and regulator_disable follow
			// this handle up the chain.
			rdev->supply = create_consumer(parent, &rdev->dev, "SUPPLY");
			if (!rdev->supply) {
				ret = -ENOMEM;
				goto fail;
			}
			// A rail switched on at registration keeps its parent on.
			if (is_enabled_locked(rdev) > 0 && rdev->constraints->always_on) {
				mutex_unlock(&regulator_list_mutex);
				ret = regulator_enable(rdev->supply);
				mutex_lock(&regulator_list_mutex);
				if (ret < 0)
					goto fail;
			}
		}
	}
	if (rdev->constraints->always_on)
		rdev->use_count = 0;
	rdev->nr = next_nr++;
	list_add_tail(&rdev->list, &regulator_list);
	mutex_unlock(&regulator_list_mutex);
	add_class_device(rdev);
	return rdev;

fail:
	// regulator_put takes regulator_list_mutex itself, so the mutex has to be released first.
	mutex_unlock(&regulator_list_mutex);
	if (rdev->supply)
		regulator_put(rdev->supply);
	free_rdev(rdev);
	return (struct regulator_dev *)ERR_PTR(ret);
}

void regulator_unregister(struct regulator_dev *rdev)
{
	if (!rdev)
		return;
	if (rdev->supply) {
		// The handle may hold several enables, one for each enable passed up from this regulator.
		// They are undone first so that regulator_put does not find it still enabled.
		while (rdev->supply->enabled > 0)
			regulator_disable(rdev->supply);
		regulator_put(rdev->supply);
	}
	mutex_lock(&regulator_list_mutex);
	WARN_ON(rdev->open_count);
	list_del(&rdev->list);
	mutex_unlock(&regulator_list_mutex);
	// The sysfs files read rdev through their driver data, so the class device goes before rdev is
	// freed.
	if (rdev->cdev)
		device_unregister(rdev->cdev);
	free_rdev(rdev);
}

namespace {

void devm_rdev_release(struct device *dev, void *res)
{
	regulator_unregister(*(struct regulator_dev **)res);
}

void devm_regulator_release(struct device *dev, void *res)
{
	regulator_put(*(struct regulator **)res);
}

int devm_regulator_match(struct device *dev, void *res, void *data)
{
	return *(struct regulator **)res == data;
}

} // namespace

struct regulator_dev *devm_regulator_register(struct device *dev, const struct regulator_desc *desc,
					      const struct regulator_config *config)
{
	// The devres record is allocated before registering, so running out of memory here leaves
	// nothing to undo. It takes effect at devres_add; until then a failure just frees it.
	// devm_regulator_get follows the same order.
	struct regulator_dev **ptr = devres_alloc(devm_rdev_release, sizeof(*ptr), GFP_KERNEL);
	if (!ptr)
		return (struct regulator_dev *)ERR_PTR(-ENOMEM);
	struct regulator_dev *rdev = regulator_register(desc, config);
	if (IS_ERR(rdev)) {
		devres_free(ptr);
		return rdev;
	}
	*ptr = rdev;
	devres_add(dev, ptr);
	return rdev;
}

int regulator_notifier_call_chain(struct regulator_dev *rdev, unsigned long event, void *data)
{
	notify(rdev, event, data);
	return NOTIFY_DONE;
}

struct regulator *regulator_get(struct device *dev, const char *id) { return get_common(dev, id, false); }
struct regulator *regulator_get_exclusive(struct device *dev, const char *id) { return get_common(dev, id, true); }

struct regulator *devm_regulator_get(struct device *dev, const char *id)
{
	struct regulator **ptr = devres_alloc(devm_regulator_release, sizeof(*ptr), GFP_KERNEL);
	if (!ptr)
		return (struct regulator *)ERR_PTR(-ENOMEM);
	struct regulator *r = regulator_get(dev, id);
	if (IS_ERR(r)) {
		devres_free(ptr);
		return r;
	}
	*ptr = r;
	devres_add(dev, ptr);
	return r;
}

// Accepts NULL and error pointers, so failure paths need no check. It takes the locks in the same
// order as get_common, list before regulator, and clears exclusive, which reopens the regulator to
// others once its sole holder lets go.
void regulator_put(struct regulator *regulator)
{
	if (IS_ERR_OR_NULL(regulator))
		return;
	struct regulator_dev *rdev = regulator->rdev;
	WARN(regulator->enabled, "%s: regulator put while enabled\n", rdev_name(rdev));
	mutex_lock(&regulator_list_mutex);
	mutex_lock(&rdev->mutex);
	list_del(&regulator->list);
	rdev->open_count--;
	rdev->exclusive = 0;
	mutex_unlock(&rdev->mutex);
	mutex_unlock(&regulator_list_mutex);
	kfree(regulator->supply_name);
	kfree(regulator);
}

void devm_regulator_put(struct regulator *regulator)
{
	// Finds the devres record that holds this pointer, removes it and runs the release, which does
	// the regulator_put. The warning fires for a handle that did not come from devm_regulator_get.
	WARN_ON(devres_release(regulator->dev, devm_regulator_release, devm_regulator_match, regulator));
}

// Powers the chain from the top down: the supply first, recursively, then this regulator. Every
// successful enable adds one to the supply's count too, even when this rail is already on, and
// regulator_disable takes one off in return.
int regulator_enable(struct regulator *regulator)
{
	struct regulator_dev *rdev = regulator->rdev;
	int ret;
	if (rdev->supply) {
		ret = regulator_enable(rdev->supply);
		if (ret)
			return ret;
	}
	mutex_lock(&rdev->mutex);
	ret = enable_locked(rdev);
	if (ret == 0)
		regulator->enabled++;
	mutex_unlock(&rdev->mutex);
	// The supply was enabled for this attempt alone, so its count is given back.
	if (ret && rdev->supply)
		regulator_disable(rdev->supply);
	return ret;
}

int regulator_disable(struct regulator *regulator)
{
	struct regulator_dev *rdev = regulator->rdev;
	mutex_lock(&rdev->mutex);
	int ret;
	// Checks this consumer's own count and not the shared use_count, so one driver cannot switch
	// off a rail that another still holds.
	if (regulator->enabled <= 0) {
		WARN(1, "unbalanced disables for %s\n", rdev_name(rdev));
		ret = -EIO;
	} else {
		ret = disable_locked(rdev);
		if (ret == 0)
			regulator->enabled--;
	}
	mutex_unlock(&rdev->mutex);
	// The parent is released after the child is off, and just when that worked; a child that
	// stayed on still needs its input.
	if (ret == 0 && rdev->supply)
		regulator_disable(rdev->supply);
	return ret;
}

// Switches off whatever use_count and the constraints say, and leaves the parent supply alone. It
// sends DISABLE without a PRE_DISABLE, and a regulator that has no disable operation gives -EINVAL
// here, where do_disable would report success.
int regulator_force_disable(struct regulator *regulator)
{
	struct regulator_dev *rdev = regulator->rdev;
	mutex_lock(&rdev->mutex);
	int ret = rdev->desc->ops->disable ? rdev->desc->ops->disable(rdev) : -EINVAL;
	if (ret == 0) {
		notify(rdev, REGULATOR_EVENT_DISABLE, NULL);
		rdev->use_count = 0;
		regulator->enabled = 0;
	}
	mutex_unlock(&rdev->mutex);
	return ret;
}

int regulator_is_enabled(struct regulator *regulator)
{
	// An exclusive holder that has not enabled the rail is told it is off, whatever the hardware
	// reports.
	if (regulator->rdev->exclusive && !regulator->enabled)
		return 0;
	mutex_lock(&regulator->rdev->mutex);
	int ret = is_enabled_locked(regulator->rdev);
	mutex_unlock(&regulator->rdev->mutex);
	return ret;
}

int regulator_count_voltages(struct regulator *regulator)
{
	return regulator->rdev->desc->n_voltages ? (int)regulator->rdev->desc->n_voltages : -EINVAL;
}

// 0 means the selector exists but is not usable under the constraints; a negative value is an
// error such as a selector out of range.
int regulator_list_voltage(struct regulator *regulator, unsigned selector)
{
	struct regulator_dev *rdev = regulator->rdev;
	mutex_lock(&rdev->mutex);
	int ret = list_voltage(rdev, selector);
	mutex_unlock(&rdev->mutex);
	// Voltages outside the constraints are not offered.
	if (ret > 0 && rdev->constraints && (ret < rdev->constraints->min_uV || ret > rdev->constraints->max_uV))
		return 0;
	return ret;
}

int regulator_is_supported_voltage(struct regulator *regulator, int min_uV, int max_uV)
{
	struct regulator_dev *rdev = regulator->rdev;
	// Where the voltage cannot be changed, the present one is the one candidate.
	if (!can_change(rdev, REGULATOR_CHANGE_VOLTAGE)) {
		int v = regulator_get_voltage(regulator);
		return v >= 0 && min_uV <= v && v <= max_uV;
	}
	// If the regulator lists no voltages, the count is -EINVAL, the loop does not run and the
	// answer is 0.
	int n = regulator_count_voltages(regulator);
	for (int i = 0; i < n; i++) {
		int v = regulator_list_voltage(regulator, i);
		if (v && v >= min_uV && v <= max_uV)
			return 1;
	}
	return 0;
}

// Combines three limits in turn: the request, the board's constraints and the other consumers'
// demands. Asking again for the range already stored returns at once without touching the
// hardware.
int regulator_set_voltage(struct regulator *regulator, int min_uV, int max_uV)
{
	struct regulator_dev *rdev = regulator->rdev;
	mutex_lock(&rdev->mutex);
	int ret = 0;
	if (regulator->min_uV == min_uV && regulator->max_uV == max_uV)
		goto out;
	ret = check_voltage(rdev, &min_uV, &max_uV);
	if (ret < 0)
		goto out;
	{
		int old_min = regulator->min_uV, old_max = regulator->max_uV;
		// Stored before check_consumers runs, because that walks all handles including this one;
		// with the old range still in place, a consumer could not move outside its earlier demand.
		// A failure puts the old range back.
		regulator->min_uV = min_uV;
		regulator->max_uV = max_uV;
		ret = check_consumers(rdev, &min_uV, &max_uV);
		if (ret == 0)
			ret = do_set_voltage(rdev, min_uV, max_uV);
		if (ret < 0) {
			regulator->min_uV = old_min;
			regulator->max_uV = old_max;
		}
	}
out:
	mutex_unlock(&rdev->mutex);
	return ret;
}

int regulator_get_voltage(struct regulator *regulator)
{
	mutex_lock(&regulator->rdev->mutex);
	int ret = get_voltage_locked(regulator->rdev);
	mutex_unlock(&regulator->rdev->mutex);
	return ret;
}

// Both voltages must match listed values exactly; the first matching selector is used for each.
// The answer is the driver's own estimate, and nothing is changed.
int regulator_set_voltage_time(struct regulator *regulator, int old_uV, int new_uV)
{
	struct regulator_dev *rdev = regulator->rdev;
	const struct regulator_ops *ops = rdev->desc->ops;
	if (!ops->set_voltage_time_sel || !rdev->desc->n_voltages)
		return -EINVAL;
	int old_sel = -1, new_sel = -1;
	for (unsigned i = 0; i < rdev->desc->n_voltages; i++) {
		int v = list_voltage(rdev, i);
		if (v == old_uV && old_sel < 0)
			old_sel = i;
		if (v == new_uV && new_sel < 0)
			new_sel = i;
	}
	if (old_sel < 0 || new_sel < 0)
		return -EINVAL;
	return ops->set_voltage_time_sel(rdev, old_sel, new_sel);
}

int regulator_register_notifier(struct regulator *regulator, struct notifier_block *nb)
{
	return blocking_notifier_chain_register(&regulator->rdev->notifier, nb);
}

int regulator_unregister_notifier(struct regulator *regulator, struct notifier_block *nb)
{
	return blocking_notifier_chain_unregister(&regulator->rdev->notifier, nb);
}

// ---- helpers ----

int regulator_list_voltage_linear(struct regulator_dev *rdev, unsigned int selector)
{
	if (selector >= rdev->desc->n_voltages)
		return -EINVAL;
	// Selectors below linear_min_sel give 0, meaning not usable. With min_uV 800000, uV_step 25000
	// and linear_min_sel 2, selector 5 gives 800000 + 3 * 25000 = 875000.
	if (selector < rdev->desc->linear_min_sel)
		return 0;
	selector -= rdev->desc->linear_min_sel;
	return rdev->desc->min_uV + rdev->desc->uV_step * selector;
}

int regulator_list_voltage_table(struct regulator_dev *rdev, unsigned int selector)
{
	if (!rdev->desc->volt_table) {
		BUG_ON(!rdev->desc->volt_table);
		return -EINVAL;
	}
	// The table needs n_voltages entries, since this is the only bound on the index.
	if (selector >= rdev->desc->n_voltages)
		return -EINVAL;
	return rdev->desc->volt_table[selector];
}

int regulator_map_voltage_linear(struct regulator_dev *rdev, int min_uV, int max_uV)
{
	const struct regulator_desc *d = rdev->desc;
	// A single fixed voltage has no step to divide by, so it is just compared with the range.
	if (d->n_voltages == 1 && d->uV_step == 0) {
		if (min_uV <= (int)d->min_uV && (int)d->min_uV <= max_uV)
			return 0;
		return -EINVAL;
	}
	if (!d->uV_step) {
		BUG_ON(!d->uV_step);
		return -EINVAL;
	}
	if (min_uV < (int)d->min_uV)
		min_uV = d->min_uV;
	// Rounds up so that the result is not below the request. With base 800000, step 25000 and
	// linear_min_sel 2, a request for 860000-900000 gives 3, then selector 5, which is 875000 uV.
	int ret = DIV_ROUND_UP(min_uV - (int)d->min_uV, (int)d->uV_step);
	if (ret < 0)
		return ret;
	ret += d->linear_min_sel;
	// Rounding up may pass max_uV or run off the end of the list; the latter returns -EINVAL,
	// which is below min_uV and is rejected as well.
	int v = list_voltage(rdev, ret);
	if (v < min_uV || v > max_uV)
		return -EINVAL;
	return ret;
}

// Finds the lowest fitting voltage in a list of any order. From 1200000, 900000 and 1000000 uV
// with the range 950000-1250000, selector 2 wins with 1000000. The driver must provide
// list_voltage.
int regulator_map_voltage_iterate(struct regulator_dev *rdev, int min_uV, int max_uV)
{
	int best_val = INT_MAX, selector = 0;
	for (unsigned i = 0; i < rdev->desc->n_voltages; i++) {
		int v = rdev->desc->ops->list_voltage(rdev, i);
		if (v < 0)
			continue;
		if (v < best_val && v >= min_uV && v <= max_uV) {
			best_val = v;
			selector = i;
		}
	}
	return best_val != INT_MAX ? selector : -EINVAL;
}

// Needs volt_table sorted from low to high: the first entry that reaches min_uV settles the
// answer.
int regulator_map_voltage_ascend(struct regulator_dev *rdev, int min_uV, int max_uV)
{
	for (unsigned i = 0; i < rdev->desc->n_voltages; i++) {
		int v = rdev->desc->volt_table[i];
		if (v < min_uV)
			continue;
		if (v <= max_uV)
			return i;
		break; // ascending: nothing further fits
	}
	return -EINVAL;
}

int regulator_get_voltage_sel_regmap(struct regulator_dev *rdev)
{
	unsigned int val;
	int ret = regmap_read(rdev->regmap, rdev->desc->vsel_reg, &val);
	if (ret != 0)
		return ret;
	val &= rdev->desc->vsel_mask;
	// ffs counts from 1, hence the minus one. With mask 0x1F0 the shift is 4, so a register value
	// of 0x0A3 is masked to 0x0A0 and gives selector 10. The mask must not be zero.
	val >>= ffs(rdev->desc->vsel_mask) - 1;
	return val;
}

int regulator_set_voltage_sel_regmap(struct regulator_dev *rdev, unsigned sel)
{
	sel <<= ffs(rdev->desc->vsel_mask) - 1;
	int ret = regmap_update_bits(rdev->regmap, rdev->desc->vsel_reg, rdev->desc->vsel_mask, sel);
	if (ret)
		return ret;
	// The apply step comes after the selector is in place and is skipped if writing it failed.
	if (rdev->desc->apply_bit)
		ret = regmap_update_bits(rdev->regmap, rdev->desc->apply_reg, rdev->desc->apply_bit,
					 rdev->desc->apply_bit);
	return ret;
}

int regulator_is_enabled_regmap(struct regulator_dev *rdev)
{
	unsigned int val;
	int ret = regmap_read(rdev->regmap, rdev->desc->enable_reg, &val);
	if (ret != 0)
		return ret;
	// Any set bit of the mask counts as on; with an inverted enable, on means that all of them are
	// clear.
	bool on = val & rdev->desc->enable_mask;
	return rdev->desc->enable_is_inverted ? !on : on;
}

int regulator_enable_regmap(struct regulator_dev *rdev)
{
	// Writes the whole mask or zero, within the mask alone, so other fields of the register are
	// kept.
	unsigned int val = rdev->desc->enable_is_inverted ? 0 : rdev->desc->enable_mask;
	return regmap_update_bits(rdev->regmap, rdev->desc->enable_reg, rdev->desc->enable_mask, val);
}

int regulator_disable_regmap(struct regulator_dev *rdev)
{
	unsigned int val = rdev->desc->enable_is_inverted ? rdev->desc->enable_mask : 0;
	return regmap_update_bits(rdev->regmap, rdev->desc->enable_reg, rdev->desc->enable_mask, val);
}

int regulator_set_voltage_time_sel(struct regulator_dev *rdev, unsigned int old_selector,
				   unsigned int new_selector)
{
	unsigned int ramp_delay = 0;
	// The board's ramp rate takes precedence over the one in the descriptor; with neither, no wait
	// is requested.
	if (rdev->constraints->ramp_delay)
		ramp_delay = rdev->constraints->ramp_delay;
	else if (rdev->desc->ramp_delay)
		ramp_delay = rdev->desc->ramp_delay;
	if (ramp_delay == 0) {
		rdev_warn(rdev, "ramp_delay not set\n");
		return 0;
	}
	if (!rdev->desc->ops->list_voltage)
		return 0;
	int old_volt = rdev->desc->ops->list_voltage(rdev, old_selector);
	int new_volt = rdev->desc->ops->list_voltage(rdev, new_selector);
	// The rate is in microvolts per microsecond, so the result is in microseconds, rounded up.
	// From 1000000 to 1200000 uV at 12500 it is 16, and the same going down.
	return DIV_ROUND_UP(abs(new_volt - old_volt), ramp_delay);
}
