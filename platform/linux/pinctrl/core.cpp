// The pin-control core: controllers, device states built from the device tree through the
// controllers' dt_node_to_map, and selecting them.
//
// One mutex serialises everything (the controllers' operations take no lock of their own).
// A setting is resolved to selectors when the state is built, so a bad name in a map is
// reported when the device asks for its pins, not when the state is selected later.
#include <linux/pinctrl/consumer.h>
#include <linux/pinctrl/devinfo.h>
#include <linux/pinctrl/pinconf.h>
#include <linux/pinctrl/pinctrl.h>
#include <linux/pinctrl/pinmux.h>
#include <linux/device.h>
#include <linux/of.h>
#include <linux/slab.h>
#include <linux/string.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// desc and dev are borrowed and must outlive the controller. The two hog states point into p and
// are null when the node does not define them.
struct pinctrl_dev {
	struct pinctrl_desc *desc;
	struct device *dev;
	void *driver_data;
	struct pinctrl *p; // the hog: the controller's own states
	struct pinctrl_state *hog_default;
	struct pinctrl_state *hog_sleep;
};

namespace {

// A map entry in resolved form, ready for the controller's operations. For a pin, target is the
// pin's number and not its index in the table; for a group it is the selector.
struct setting {
	enum pinctrl_map_type type;
	struct pinctrl_dev *pctldev;
	unsigned func = 0, group = 0; // mux
	unsigned target = 0;          // configs: pin or group
	std::vector<unsigned long> configs;
};

// One result of dt_node_to_map, kept so that free_handle can return it to the controller that made
// it.
struct dt_maps {
	struct pinctrl_dev *pctldev;
	struct pinctrl_map *map;
	unsigned num;
};

} // namespace

struct pinctrl_state {
	std::string name;
	std::vector<setting> settings;
};

// One handle per device, shared by its users and freed when the count reaches zero. States are
// held by pointer, so a pinctrl_state given to a caller stays put while the vector grows. state is
// null until a state is applied, and again after a failed attempt.
struct pinctrl {
	struct device *dev;
	int users = 1;
	std::vector<std::unique_ptr<pinctrl_state>> states;
	struct pinctrl_state *state = nullptr;
	std::vector<dt_maps> maps;
};

namespace {

// The helpers below, down to put_locked, expect this mutex to be held and do not take it
// themselves; the public functions take it around them.
DEFINE_MUTEX(pinctrl_mutex);

// Allocated once and not deleted, so the list is still usable while static objects are destroyed
// at exit. The two maps below work the same way.
std::vector<struct pinctrl_dev *> &controllers()
{
	static auto *v = new std::vector<struct pinctrl_dev *>;
	return *v;
}

std::map<struct device *, struct pinctrl *> &handles()
{
	static auto *m = new std::map<struct device *, struct pinctrl *>;
	return *m;
}

// The states pinctrl_bind_pins found, for the PM helpers.
struct bound_pins {
	struct pinctrl *p;
	struct pinctrl_state *def, *sleep, *idle;
};
std::map<struct device *, bound_pins> &bound()
{
	static auto *m = new std::map<struct device *, bound_pins>;
	return *m;
}

// The controller a configuration node belongs to: the registered controller whose node
// is the nearest ancestor.
struct pinctrl_dev *find_controller(struct device_node *np)
{
	for (struct device_node *n = np; n; n = n->parent)
		for (struct pinctrl_dev *pd : controllers())
			if (pd->dev->of_node == n)
				return pd;
	return nullptr;
}

bool is_ancestor(struct device_node *anc, struct device_node *np)
{
	for (struct device_node *n = np; anc && n; n = n->parent)
		if (n == anc)
			return true;
	return false;
}

// The selector is the index at which the controller reports the name; the first match wins.
int group_selector(struct pinctrl_dev *pd, const char *name)
{
	const struct pinctrl_ops *ops = pd->desc->pctlops;
	int n = ops->get_groups_count(pd);
	for (int i = 0; i < n; i++)
		if (!strcmp(ops->get_group_name(pd, i), name))
			return i;
	return -EINVAL;
}

// Pin muxing is optional for a controller, so a missing pmxops is reported like an unknown name.
int function_selector(struct pinctrl_dev *pd, const char *name)
{
	const struct pinmux_ops *ops = pd->desc->pmxops;
	if (!ops)
		return -EINVAL;
	int n = ops->get_functions_count(pd);
	for (int i = 0; i < n; i++)
		if (!strcmp(ops->get_function_name(pd, i), name))
			return i;
	return -EINVAL;
}

// Returns the pin's own number, which may differ from its index. Pins without a name cannot be
// found this way.
int pin_by_name(struct pinctrl_dev *pd, const char *name)
{
	for (unsigned i = 0; i < pd->desc->npins; i++)
		if (pd->desc->pins[i].name && !strcmp(pd->desc->pins[i].name, name))
			return pd->desc->pins[i].number;
	return -EINVAL;
}

struct pinctrl_state *find_state(struct pinctrl *p, const char *name)
{
	for (auto &s : p->states)
		if (s->name == name)
			return s.get();
	return nullptr;
}

// Creates the state at its first mention, then appends the resolved setting. An error can leave a
// partly filled state behind; create_handle then discards the whole handle.
int add_setting(struct pinctrl *p, struct pinctrl_dev *pd, const struct pinctrl_map *map)
{
	struct pinctrl_state *st = find_state(p, map->name);
	if (!st) {
		p->states.push_back(std::make_unique<pinctrl_state>());
		st = p->states.back().get();
		st->name = map->name;
	}
	// A dummy entry only makes the state exist. It must leave here, since pd is null for it.
	if (map->type == PIN_MAP_TYPE_DUMMY_STATE)
		return 0;
	setting s{ map->type, pd };
	switch (map->type) {
	case PIN_MAP_TYPE_MUX_GROUP: {
		// The selector is kept signed until the error check, because the fields in setting are
		// unsigned.
		int f = function_selector(pd, map->data.mux.function);
		if (f < 0) {
			dev_err(pd->dev, "invalid function %s in map table\n", map->data.mux.function);
			return f;
		}
		int g = group_selector(pd, map->data.mux.group);
		if (g < 0) {
			dev_err(pd->dev, "invalid group \"%s\" for function \"%s\"\n", map->data.mux.group,
				map->data.mux.function);
			return g;
		}
		s.func = f;
		s.group = g;
		break;
	}
	case PIN_MAP_TYPE_CONFIGS_PIN:
	case PIN_MAP_TYPE_CONFIGS_GROUP: {
		int t = map->type == PIN_MAP_TYPE_CONFIGS_PIN ? pin_by_name(pd, map->data.configs.group_or_pin)
							       : group_selector(pd, map->data.configs.group_or_pin);
		if (t < 0) {
			dev_err(pd->dev, "could not map pin config for \"%s\"\n", map->data.configs.group_or_pin);
			return t;
		}
		if (!pd->desc->confops) {
			dev_err(pd->dev, "does not support config function\n");
			return -EINVAL;
		}
		s.target = t;
		// The values are copied, so applying a state later does not read the controller's map.
		s.configs.assign(map->data.configs.configs, map->data.configs.configs + map->data.configs.num_configs);
		break;
	}
	default:
		return -EINVAL;
	}
	st->settings.push_back(std::move(s));
	return 0;
}

// The maps go back through the stored controller pointers, so those controllers must still exist
// when a handle is freed. dt_free_map is optional.
void free_handle(struct pinctrl *p)
{
	for (auto &m : p->maps)
		if (m.pctldev->desc->pctlops->dt_free_map)
			m.pctldev->desc->pctlops->dt_free_map(m.pctldev, m.map, m.num);
	delete p;
}

// One state's phandle list: each configuration node's maps become settings.
int parse_state(struct pinctrl *p, struct device_node *np, const char *statename, int index,
		struct pinctrl_dev *self)
{
	// State 0 reads "pinctrl-0", state 1 "pinctrl-1". The buffer fits any int: 8 characters of
	// prefix, at most 11 for the number and the terminator make 20. A return of 1 ends the
	// caller's loop, and 0 moves it to the next index.
	char prop[24];
	snprintf(prop, sizeof(prop), "pinctrl-%d", index);
	int size;
	const __be32 *list = of_get_property(np, prop, &size);
	if (!list)
		return 1; // no more states
	// A phandle is one 4-byte cell, so a property of 8 bytes names two configuration nodes.
	int n = size / 4;
	if (!n) { // an empty state
		struct pinctrl_map dummy = {};
		dummy.name = statename;
		dummy.type = PIN_MAP_TYPE_DUMMY_STATE;
		return add_setting(p, nullptr, &dummy);
	}
	for (int i = 0; i < n; i++) {
		struct device_node *cfg = of_find_node_by_phandle(of_read_cell(list, i));
		if (!cfg) {
			dev_err(p->dev, "prop %s index %i invalid phandle\n", prop, i);
			return -EINVAL;
		}
		struct pinctrl_dev *pd = find_controller(cfg);
		if (!pd && self && cfg->parent == self->dev->of_node)
			pd = self;
		if (!pd && is_ancestor(p->dev->of_node, cfg)) {
			// The controller's own states before it registered (its probe is about
			// to run): not a reason to wait, they are applied when it registers.
			of_node_put(cfg);
			// pinctrl_bind_pins takes this code as success and logs nothing, so the controller's
			// own probe can go ahead.
			return -ENODEV;
		}
		if (!pd) {
			of_node_put(cfg);
			dev_info(p->dev, "could not find pctldev for node %s, deferring probe\n", cfg->full_name);
			// This is the one error that pinctrl_bind_pins passes on to its caller, so the device
			// can be tried again once the controller exists.
			return -EPROBE_DEFER;
		}
		if (!pd->desc->pctlops->dt_node_to_map) {
			of_node_put(cfg);
			dev_err(p->dev, "pctldev %s doesn't support DT\n", dev_name(pd->dev));
			return -ENODEV;
		}
		struct pinctrl_map *map = nullptr;
		unsigned num = 0;
		int ret = pd->desc->pctlops->dt_node_to_map(pd, cfg, &map, &num);
		of_node_put(cfg);
		if (ret < 0)
			return ret;
		// Recorded before the entries are parsed, so that free_handle also returns this map if one
		// of them fails below.
		p->maps.push_back({ pd, map, num });
		for (unsigned k = 0; k < num; k++) {
			// The controller describes only the pins; which device and state they serve is filled
			// in here. add_setting needs the name to find the state.
			map[k].dev_name = dev_name(p->dev);
			map[k].name = statename;
			map[k].ctrl_dev_name = dev_name(pd->dev);
			ret = add_setting(p, pd, &map[k]);
			if (ret)
				return ret;
		}
	}
	return 0;
}

// Builds a handle from the device's node (an empty handle without one).
struct pinctrl *create_handle(struct device *dev, struct pinctrl_dev *self, int *err)
{
	auto *p = new pinctrl;
	p->dev = dev;
	struct device_node *np = dev->of_node;
	*err = 0;
	if (!np)
		return p;
	for (int i = 0;; i++) {
		const char *statename;
		char fallback[24];
		// A nonzero result means there is no name at this index. With the single name "default"
		// and a pinctrl-1 property, the second state is called "1".
		if (of_property_read_string_index(np, "pinctrl-names", i, &statename)) {
			// An unnamed state is known by its number.
			snprintf(fallback, sizeof(fallback), "%d", i);
			statename = nullptr;
		}
		// The name must outlive the maps; keep it in the node (property strings live as
		// long as the tree) or make one.
		const char *name = statename ? statename : kstrdup(fallback, GFP_KERNEL);
		int ret = parse_state(p, np, name, i, self);
		if (ret == 1) {
			// The property does not exist, so no map refers to the made-up name and it can be
			// freed.
			if (!statename)
				kfree(name);
			break;
		}
		if (ret) {
			*err = ret;
			// One bad state discards the whole handle, including states already parsed, and the
			// caller gets the code through err.
			free_handle(p);
			return nullptr;
		}
	}
	return p;
}

// Applies the settings in the order they were parsed and stops at the first failure. Settings
// already applied are not rolled back, so state becomes null and the next selection applies its
// state in full. Whether the state is already current is for the callers to check.
int commit_state(struct pinctrl *p, struct pinctrl_state *st)
{
	for (const setting &s : st->settings) {
		const struct pinctrl_desc *d = s.pctldev->desc;
		int ret = 0;
		switch (s.type) {
		case PIN_MAP_TYPE_MUX_GROUP:
			ret = d->pmxops->enable(s.pctldev, s.func, s.group);
			break;
		case PIN_MAP_TYPE_CONFIGS_PIN:
			for (unsigned long c : s.configs) {
				// A controller may lack this operation; that shows up here, when the state is
				// applied, and not when it is built.
				ret = d->confops->pin_config_set ? d->confops->pin_config_set(s.pctldev, s.target, c)
								 : -EINVAL;
				if (ret)
					break;
			}
			break;
		case PIN_MAP_TYPE_CONFIGS_GROUP:
			for (unsigned long c : s.configs) {
				ret = d->confops->pin_config_group_set
					      ? d->confops->pin_config_group_set(s.pctldev, s.target, c)
					      : -EINVAL;
				if (ret)
					break;
			}
			break;
		default:
			break;
		}
		if (ret < 0) {
			p->state = nullptr;
			return ret;
		}
	}
	p->state = st;
	return 0;
}

// A device that already has a handle gets the same one with one more user; its node is not parsed
// again.
struct pinctrl *get_locked(struct device *dev, struct pinctrl_dev *self)
{
	auto it = handles().find(dev);
	if (it != handles().end()) {
		it->second->users++;
		return it->second;
	}
	int err;
	struct pinctrl *p = create_handle(dev, self, &err);
	if (!p)
		return (struct pinctrl *)ERR_PTR(err);
	// Only complete handles are stored, so after a failure such as -EPROBE_DEFER the next call
	// starts afresh.
	handles()[dev] = p;
	return p;
}

// The entry is erased first, because p->dev is its key and p is gone after free_handle. The pins
// keep their last setting.
void put_locked(struct pinctrl *p)
{
	if (--p->users)
		return;
	handles().erase(p->dev);
	free_handle(p);
}

} // namespace

struct pinctrl *pinctrl_get(struct device *dev)
{
	if (!dev)
		return (struct pinctrl *)ERR_PTR(-EINVAL);
	mutex_lock(&pinctrl_mutex);
	struct pinctrl *p = get_locked(dev, nullptr);
	mutex_unlock(&pinctrl_mutex);
	return p;
}

void pinctrl_put(struct pinctrl *p)
{
	mutex_lock(&pinctrl_mutex);
	put_locked(p);
	mutex_unlock(&pinctrl_mutex);
}

namespace {

// res is the managed slot that holds the handle pointer, not the handle itself, hence the extra
// dereference here and in the match.
void devm_pinctrl_release(struct device *dev, void *res)
{
	pinctrl_put(*(struct pinctrl **)res);
}

int devm_pinctrl_match(struct device *dev, void *res, void *data)
{
	return *(struct pinctrl **)res == data;
}

} // namespace

struct pinctrl *devm_pinctrl_get(struct device *dev)
{
	// The slot is allocated first, so running out of memory leaves no handle to give back.
	struct pinctrl **ptr = devres_alloc(devm_pinctrl_release, sizeof(*ptr), GFP_KERNEL);
	if (!ptr)
		return (struct pinctrl *)ERR_PTR(-ENOMEM);
	struct pinctrl *p = pinctrl_get(dev);
	if (IS_ERR(p)) {
		devres_free(ptr);
		return p;
	}
	*ptr = p;
	devres_add(dev, ptr);
	return p;
}

// Removes the managed entry and runs its release, so the handle is not put a second time when the
// device goes away.
void devm_pinctrl_put(struct pinctrl *p)
{
	devres_release(p->dev, devm_pinctrl_release, devm_pinctrl_match, p);
}

// Gives back either a handle with the named state applied or an error; on both later failures the
// handle is put first.
struct pinctrl *devm_pinctrl_get_select(struct device *dev, const char *name)
{
	struct pinctrl *p = devm_pinctrl_get(dev);
	if (IS_ERR(p))
		return p;
	struct pinctrl_state *s = pinctrl_lookup_state(p, name);
	if (IS_ERR(s)) {
		devm_pinctrl_put(p);
		return (struct pinctrl *)ERR_CAST(s);
	}
	int ret = pinctrl_select_state(p, s);
	if (ret < 0) {
		devm_pinctrl_put(p);
		return (struct pinctrl *)ERR_PTR(ret);
	}
	return p;
}

struct pinctrl_state *pinctrl_lookup_state(struct pinctrl *p, const char *name)
{
	mutex_lock(&pinctrl_mutex);
	struct pinctrl_state *s = find_state(p, name);
	mutex_unlock(&pinctrl_mutex);
	if (!s) {
		dev_dbg(p->dev, "using pinctrl dummy state (%s)\n", name);
		return (struct pinctrl_state *)ERR_PTR(-ENODEV);
	}
	return s;
}

int pinctrl_select_state(struct pinctrl *p, struct pinctrl_state *s)
{
	if (IS_ERR_OR_NULL(p) || IS_ERR_OR_NULL(s))
		return -EINVAL;
	mutex_lock(&pinctrl_mutex);
	// Selecting the current state does nothing. After a failed commit state is null, so the same
	// state is applied again.
	int ret = p->state == s ? 0 : commit_state(p, s);
	mutex_unlock(&pinctrl_mutex);
	return ret;
}

struct pinctrl_dev *pinctrl_register(struct pinctrl_desc *pctldesc, struct device *dev, void *driver_data)
{
	if (!pctldesc || !dev || !pctldesc->name)
		return NULL;
	const struct pinctrl_ops *ops = pctldesc->pctlops;
	// The name lookups call these without testing them, so they are required here. dt_node_to_map
	// is tested later, when a node needs it.
	if (!ops || !ops->get_groups_count || !ops->get_group_name) {
		dev_err(dev, "pinctrl ops lacks necessary functions\n");
		return NULL;
	}
	const struct pinmux_ops *pmx = pctldesc->pmxops;
	if (pmx && (!pmx->get_functions_count || !pmx->get_function_name || !pmx->get_function_groups ||
		    !pmx->enable)) {
		dev_err(dev, "pinmux ops lacks necessary functions\n");
		return NULL;
	}
	// Compares each pin with those before it. Numbers must be unique because a pin setting carries
	// nothing but the number.
	for (unsigned i = 0; i < pctldesc->npins; i++)
		for (unsigned j = 0; j < i; j++)
			if (pctldesc->pins[i].number == pctldesc->pins[j].number) {
				dev_err(dev, "pin %d already registered on %s\n", pctldesc->pins[i].number,
					pctldesc->name);
				return NULL;
			}
	struct pinctrl_dev *pd = kzalloc(sizeof(*pd), GFP_KERNEL);
	if (!pd)
		return NULL;
	pd->desc = pctldesc;
	pd->dev = dev;
	pd->driver_data = driver_data;

	mutex_lock(&pinctrl_mutex);
	// The controller joins the list before its own states are parsed, so that find_controller can
	// resolve the configuration nodes beneath it.
	controllers().push_back(pd);
	// The hog: the controller's own states, applied now.
	struct pinctrl *p = get_locked(dev, pd);
	// A failure here does not undo the registration: p and the hog states stay null, and the force
	// functions then do nothing.
	if (IS_ERR(p)) {
		dev_err(dev, "could not claim hogs: %ld\n", PTR_ERR(p));
	} else {
		pd->p = p;
		pd->hog_default = find_state(p, PINCTRL_STATE_DEFAULT);
		pd->hog_sleep = find_state(p, PINCTRL_STATE_SLEEP);
		if (pd->hog_default && commit_state(p, pd->hog_default))
			dev_err(dev, "failed to select default state\n");
	}
	mutex_unlock(&pinctrl_mutex);
	return pd;
}

void pinctrl_unregister(struct pinctrl_dev *pctldev)
{
	if (!pctldev)
		return;
	mutex_lock(&pinctrl_mutex);
	// The hog handle goes first, because freeing its maps calls back into this controller.
	if (pctldev->p)
		put_locked(pctldev->p);
	auto &v = controllers();
	for (auto it = v.begin(); it != v.end(); ++it)
		if (*it == pctldev) {
			v.erase(it);
			break;
		}
	mutex_unlock(&pinctrl_mutex);
	kfree(pctldev);
}

const char *pinctrl_dev_get_name(struct pinctrl_dev *pctldev) { return pctldev->desc->name; }
const char *pinctrl_dev_get_devname(struct pinctrl_dev *pctldev) { return dev_name(pctldev->dev); }
__any_ptr pinctrl_dev_get_drvdata(struct pinctrl_dev *pctldev) { return __any_ptr{ pctldev->driver_data }; }
struct device *pinctrl_dev_get_dev(struct pinctrl_dev *pctldev) { return pctldev->dev; }

namespace {

// Applies the state even if it is already recorded as current, unlike pinctrl_select_state. A
// missing handle or state counts as success.
int force_state(struct pinctrl_dev *pd, struct pinctrl_state *st)
{
	if (!pd->p || !st)
		return 0;
	mutex_lock(&pinctrl_mutex);
	int ret = commit_state(pd->p, st);
	mutex_unlock(&pinctrl_mutex);
	return ret;
}

// The member pointer picks which bound state to apply. An unbound device, or one without that
// state, returns 0, so st is not null where the error message reads its name.
int select_bound(struct device *dev, struct pinctrl_state *bound_pins::*which)
{
	mutex_lock(&pinctrl_mutex);
	auto it = bound().find(dev);
	struct pinctrl *p = it == bound().end() ? nullptr : it->second.p;
	struct pinctrl_state *st = p ? it->second.*which : nullptr;
	int ret = st ? (p->state == st ? 0 : commit_state(p, st)) : 0;
	mutex_unlock(&pinctrl_mutex);
	if (ret)
		dev_err(dev, "failed to activate pinctrl state %s\n", st->name.c_str());
	return ret;
}

} // namespace

int pinctrl_force_sleep(struct pinctrl_dev *pctldev) { return force_state(pctldev, pctldev->hog_sleep); }
int pinctrl_force_default(struct pinctrl_dev *pctldev) { return force_state(pctldev, pctldev->hog_default); }

int pinctrl_pm_select_default_state(struct device *dev) { return select_bound(dev, &bound_pins::def); }
int pinctrl_pm_select_sleep_state(struct device *dev) { return select_bound(dev, &bound_pins::sleep); }
int pinctrl_pm_select_idle_state(struct device *dev) { return select_bound(dev, &bound_pins::idle); }

// Gives the device its default state and remembers its states for the PM helpers. Apart from
// -EPROBE_DEFER it returns 0; a default state that cannot be applied is only logged.
int pinctrl_bind_pins(struct device *dev)
{
	struct pinctrl *p = pinctrl_get(dev);
	if (IS_ERR(p)) {
		if (PTR_ERR(p) == -EPROBE_DEFER)
			return -EPROBE_DEFER;
		if (PTR_ERR(p) != -ENODEV)
			dev_info(dev, "no pinctrl handle\n");
		return 0;
	}
	mutex_lock(&pinctrl_mutex);
	bound_pins b{ p, find_state(p, PINCTRL_STATE_DEFAULT), find_state(p, PINCTRL_STATE_SLEEP),
		      find_state(p, PINCTRL_STATE_IDLE) };
	auto old = bound().find(dev);
	struct pinctrl *stale = nullptr;
	// Binding again finds the same handle, now with one user more. The earlier reference is
	// dropped after the new entry is stored: the count goes from 1 to 2 and back to 1, so the
	// handle survives.
	if (old != bound().end())
		stale = old->second.p;
	bound()[dev] = b;
	int ret = b.def ? commit_state(p, b.def) : 0;
	if (stale)
		put_locked(stale);
	mutex_unlock(&pinctrl_mutex);
	if (ret)
		dev_err(dev, "failed to activate default pinctrl state\n");
	return 0;
}

void pinctrl_unbind_pins(struct device *dev)
{
	mutex_lock(&pinctrl_mutex);
	auto it = bound().find(dev);
	if (it != bound().end()) {
		// Copied out first, since erasing the entry invalidates the iterator.
		struct pinctrl *p = it->second.p;
		bound().erase(it);
		put_locked(p);
	}
	mutex_unlock(&pinctrl_mutex);
}
