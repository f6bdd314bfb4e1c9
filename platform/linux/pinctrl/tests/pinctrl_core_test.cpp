// The pin-control core with a small controller of its own: device states built from the
// tree through dt_node_to_map, the default state bound before probe, deferral while the
// controller is missing, the controller's own hog, and bad maps refused.
#include <gtest/gtest.h>

#include <linux/device.h>
#include <linux/of.h>
#include <linux/of_platform.h>
#include <linux/pinctrl/consumer.h>
#include <linux/pinctrl/pinconf.h>
#include <linux/pinctrl/pinctrl.h>
#include <linux/pinctrl/pinmux.h>
#include <linux/platform_device.h>
#include <linux/slab.h>
#include <linux/string.h>
#include <vboard/dt.h>
#include <vboard/log.h>

#include <string>
#include <vector>

namespace {

// What the controller was asked to do, in order ("mux fn/grp_a", "conf 1=0x11").
std::vector<std::string> calls;

// node_to_map walks this table by index, so the position of a pin here decides which configuration
// word it gets.
const struct pinctrl_pin_desc pins[] = { PINCTRL_PIN(0, "P0"), PINCTRL_PIN(1, "P1"), PINCTRL_PIN(2, "P2") };
const char *const groups[] = { "grp_a", "grp_b", "grp_hog" };
// The rows have a fixed width of two; for the one-pin groups the second entry is filler, and
// get_group_pins reports a count of 1 so that it is not read.
const unsigned grp_pins[][2] = { { 0, 1 }, { 2, 2 }, { 2, 2 } };
const char *const fn_groups[] = { "grp_a", "grp_b", "grp_hog" };

int get_groups_count(struct pinctrl_dev *) { return 3; }
const char *get_group_name(struct pinctrl_dev *, unsigned sel) { return groups[sel]; }
int get_group_pins(struct pinctrl_dev *, unsigned sel, const unsigned **p, unsigned *n)
{
	*p = grp_pins[sel];
	*n = sel == 0 ? 2 : 1;
	return 0;
}

// A group node: its name is the group, its parent the function, "cfg" one word per pin of
// the group (a pin config map entry each); "bad-group" names a group the controller lacks.
int node_to_map(struct pinctrl_dev *, struct device_node *np, struct pinctrl_map **map, unsigned *num)
{
	// The count is negative when the node has no "cfg", as with grp_hog and grp_bad; it is then
	// taken as zero and the map holds just the mux entry.
	int n = of_property_count_u32_elems(np, "cfg");
	if (n < 0)
		n = 0;
	// One block: the entries, then their configuration words.
	auto *m = (struct pinctrl_map *)kzalloc((n + 1) * (sizeof(**map) + sizeof(unsigned long)), GFP_KERNEL);
	// The words start behind all n + 1 map entries. Sharing one allocation lets free_map release
	// entries and words with a single kfree, and keeps the configs pointers valid as long as the
	// map is.
	auto *cfg = (unsigned long *)(m + n + 1);
	const char *grp = np->name;
	// A missing property leaves grp as it was, so the node name stays the default. For grp_bad the
	// map names "nosuch" instead, which get_group_name does not offer for any selector.
	of_property_read_string(np, "bad-group", &grp);
	m[0].type = PIN_MAP_TYPE_MUX_GROUP;
	m[0].data.mux.group = grp;
	m[0].data.mux.function = np->parent->name;
	for (int i = 0; i < n; i++) {
		u32 v;
		of_property_read_u32_index(np, "cfg", i, &v);
		cfg[i] = v;
		m[i + 1].type = PIN_MAP_TYPE_CONFIGS_PIN;
		// Word i goes to pins[i], counted from the start of the pin table. For grp_b the single
		// word 0x33 therefore lands on pin 0, which is the "conf 0=0x33" expected below.
		m[i + 1].data.configs.group_or_pin = pins[i].name;
		m[i + 1].data.configs.configs = &cfg[i];
		m[i + 1].data.configs.num_configs = 1;
	}
	*map = m;
	*num = n + 1;
	return 0;
}

void free_map(struct pinctrl_dev *, struct pinctrl_map *map, unsigned num) { kfree(map); }

int funcs_count(struct pinctrl_dev *) { return 1; }
const char *func_name(struct pinctrl_dev *, unsigned) { return "fn"; }
int func_groups(struct pinctrl_dev *, unsigned, const char *const **g, unsigned *n)
{
	*g = fn_groups;
	*n = 3;
	return 0;
}
// Records the group by its selector, an index into groups; the function selector is not needed in
// the text because funcs_count reports a single function.
int enable(struct pinctrl_dev *, unsigned f, unsigned g)
{
	calls.push_back(std::string("mux fn/") + groups[g]);
	return 0;
}
int conf_set(struct pinctrl_dev *, unsigned pin, unsigned long c)
{
	char buf[40];
	snprintf(buf, sizeof(buf), "conf %u=0x%lx", pin, c);
	calls.push_back(buf);
	return 0;
}

// These tables are filled by position, so the entries must follow the member order of the
// structures, with nullptr holding the place of an operation that is left out.
const struct pinctrl_ops pctl_ops = { get_groups_count, get_group_name, get_group_pins, nullptr, node_to_map,
				      free_map };
const struct pinmux_ops pmx_ops = { nullptr, nullptr, funcs_count, func_name, func_groups, enable };
const struct pinconf_ops conf_ops = { false, nullptr, conf_set };
struct pinctrl_desc desc = { "test-pctl", pins, 3, &pctl_ops, &pmx_ops, &conf_ops, nullptr };

struct pinctrl_dev *pctl;

// Returning an error when registration yields NULL makes the probe fail. The controller's own hog
// is applied within this step, so its mux call is logged before any consumer is bound.
int pctl_probe(struct platform_device *pdev)
{
	pctl = pinctrl_register(&desc, &pdev->dev, nullptr);
	return pctl ? 0 : -EINVAL;
}
int pctl_remove(struct platform_device *pdev)
{
	pinctrl_unregister(pctl);
	pctl = nullptr;
	return 0;
}

const struct of_device_id pctl_ids[] = { { .compatible = "test,pctl" }, {} };
struct platform_driver pctl_driver = { .probe = pctl_probe, .remove = pctl_remove,
				       .driver = { .name = "test-pctl", .of_match_table = pctl_ids } };

// Counts probes of the node called "user" alone; "broken" matches the same driver but is left out
// of the count.
int user_probes;
int user_probe(struct platform_device *pdev)
{
	// Logged in the same list as the mux and conf calls, so that comparing the list also proves
	// their order relative to probe.
	calls.push_back("probe " + std::string(pdev->dev.of_node->name));
	if (!strcmp(pdev->dev.of_node->name, "user"))
		user_probes++;
	return 0;
}
const struct of_device_id user_ids[] = { { .compatible = "test,user" }, {} };
struct platform_driver user_driver = { .probe = user_probe,
				       .driver = { .name = "test-user", .of_match_table = user_ids } };

const char *const dts = R"(/dts-v1/;
/ { #address-cells = <1>; #size-cells = <1>;
  pctl@1000 { compatible = "test,pctl"; reg = <0x1000 0x100>;
    pinctrl-names = "default"; pinctrl-0 = <&hog>;
    fn { a: grp_a { cfg = <0x11 0x22>; }; b: grp_b { cfg = <0x33>; }; hog: grp_hog { };
         bad: grp_bad { bad-group = "nosuch"; }; };
  };
  user { compatible = "test,user"; pinctrl-names = "default", "sleep"; pinctrl-0 = <&a>; pinctrl-1 = <&b>; };
  broken { compatible = "test,user"; pinctrl-names = "default"; pinctrl-0 = <&bad>; };
};)";

struct PinctrlCore : testing::Test {
	void SetUp() override
	{
		// The tree must be loaded before it is populated, since the devices are made from its
		// nodes. No driver is registered here: each test picks whether the controller or the
		// consumer comes first.
		ASSERT_EQ(vboard::dt_load_source(dts), 0) << vboard::log_text();
		ASSERT_EQ(of_platform_populate(NULL, of_default_bus_match_table, NULL, NULL), 0);
	}
	// The path must name a node for which populate made a platform device, since the results of
	// the two lookups are used directly.
	struct device *dev_of(const char *path)
	{
		return &of_find_device_by_node(of_find_node_by_path(path))->dev;
	}
};

} // namespace

TEST_F(PinctrlCore, DefaultStateIsAppliedBeforeProbeAndSleepOnRequest)
{
	ASSERT_EQ(platform_driver_register(&pctl_driver), 0);
	EXPECT_EQ(calls, (std::vector<std::string>{ "mux fn/grp_hog" })) << "the controller's own hog";
	calls.clear();
	ASSERT_EQ(platform_driver_register(&user_driver), 0);
	// State "default" of /user is &a: one mux entry, then 0x11 for pin 0 and 0x22 for pin 1, and
	// then its probe. /broken adds no mux call because its group is refused, yet its probe still
	// appears.
	EXPECT_EQ(calls, (std::vector<std::string>{ "mux fn/grp_a", "conf 0=0x11", "conf 1=0x22", "probe user",
						     "probe broken" }))
		<< "a device whose pins cannot be set still probes";

	calls.clear();
	struct device *user = dev_of("/user");
	EXPECT_EQ(pinctrl_pm_select_sleep_state(user), 0);
	EXPECT_EQ(calls, (std::vector<std::string>{ "mux fn/grp_b", "conf 0=0x33" }));
	calls.clear();
	EXPECT_EQ(pinctrl_pm_select_sleep_state(user), 0);
	EXPECT_TRUE(calls.empty()) << "selecting the current state again changes nothing";
}

TEST_F(PinctrlCore, ConsumerWaitsForItsController)
{
	// With the consumer driver registered first, the phandle in pinctrl-0 leads to a controller
	// that is not registered yet, so probe must not run.
	ASSERT_EQ(platform_driver_register(&user_driver), 0);
	EXPECT_EQ(user_probes, 0);
	struct pinctrl *p = pinctrl_get(dev_of("/user"));
	EXPECT_EQ(PTR_ERR(p), -EPROBE_DEFER);

	ASSERT_EQ(platform_driver_register(&pctl_driver), 0);
	EXPECT_EQ(user_probes, 1) << "the deferred consumer probes once its controller is there";
}

TEST_F(PinctrlCore, LookupAndBadMaps)
{
	ASSERT_EQ(platform_driver_register(&pctl_driver), 0);
	struct pinctrl *p = devm_pinctrl_get(dev_of("/user"));
	ASSERT_FALSE(IS_ERR(p));
	// /user names two states, "default" and "sleep", so "idle" has nothing to resolve to.
	EXPECT_EQ(PTR_ERR(pinctrl_lookup_state(p, "idle")), -ENODEV);
	EXPECT_FALSE(IS_ERR(pinctrl_lookup_state(p, PINCTRL_STATE_SLEEP)));
	EXPECT_EQ(pinctrl_get(dev_of("/user")), p) << "one handle per device";
	// Balances the pinctrl_get in the comparison above; the handle from devm_pinctrl_get is
	// released with the device.
	pinctrl_put(p);

	struct pinctrl *bad = pinctrl_get(dev_of("/broken"));
	// The controller is present here, so the failure comes from the map itself and is a final
	// error, not a deferral.
	EXPECT_EQ(PTR_ERR(bad), -EINVAL);
	EXPECT_TRUE(vboard::log_contains("invalid group \"nosuch\" for function \"fn\""));
}
