// The driver core on small device-tree fragments: devices made from the tree, drivers
// bound by compatible, id table or name, devres unwound in reverse, deferred probes retried.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <vboard/boot.h>
#include <vboard/dt.h>
#include <vboard/log.h>

#include <linux/device.h>
#include <linux/io.h>
#include <linux/of_platform.h>
#include <linux/platform_device.h>
#include <linux/slab.h>

namespace {

// The tree under test. The empty ranges of soc keep addresses unchanged, while those of sub shift
// them: 0x6000 becomes 0x2106000. One node is disabled, one has no compatible, and one sits below
// mfd, which is not a bus.
const char *const soc_dts = R"(/dts-v1/;
/ {
	#address-cells = <1>;
	#size-cells = <1>;
	compatible = "test,board";
	soc {
		compatible = "simple-bus";
		#address-cells = <1>;
		#size-cells = <1>;
		ranges;
		toy@2001000 {
			compatible = "test,toy";
			reg = <0x2001000 0x1000>, <0x2002000 0x100>;
			reg-names = "ctrl", "fifo";
		};
		toy@2003000 {
			compatible = "test,toy";
			reg = <0x2003000 0x1000>;
			status = "disabled";
		};
		plain@2004000 {
			reg = <0x2004000 0x100>;
		};
		mfd@2005000 {
			compatible = "test,mfd";
			reg = <0x2005000 0x100>;
			toy@0 {
				compatible = "test,toy";
			};
		};
		sub {
			compatible = "simple-bus";
			#address-cells = <1>;
			#size-cells = <1>;
			ranges = <0x0 0x2100000 0x10000>;
			toy@6000 {
				compatible = "test,specific", "test,toy";
				reg = <0x6000 0x100>;
			};
		};
	};
};
)";

// Compiles first so that a syntax error shows the compiler's message. A failing ASSERT leaves only
// this helper; the calling test goes on.
void load(const char *dts)
{
	std::string err;
	ASSERT_FALSE(vboard::dt_compile(dts, &err).empty()) << err;
	ASSERT_EQ(vboard::dt_load_source(dts), 0) << vboard::log_text();
}

struct platform_device *find(const char *name)
{
	struct device *dev = bus_find_device_by_name(&platform_bus_type, NULL, name);
	if (!dev)
		return nullptr;
	// The lookup took a reference, which is given back at once. The returned pointer is good only
	// while the device stays registered.
	put_device(dev);
	return to_platform_device(dev);
}

// Returning 0 keeps bus_for_each_dev going; any other value would end the walk early.
int count_one(struct device *dev, void *data)
{
	(*(int *)data)++;
	return 0;
}

int count_devices()
{
	int n = 0;
	bus_for_each_dev(&platform_bus_type, NULL, &n, count_one);
	return n;
}

// What the toy drivers did, in order.
std::vector<std::string> events;

// Allocated with devm_kzalloc in toy_probe, so toy_remove has nothing to free.
struct toy_priv {
	int id;
};

// ---- a driver that binds by compatible ----

const struct of_device_id toy_dt_ids[] = {
	{ .compatible = "test,toy", .data = (const void *)1 },
	{ .compatible = "test,specific", .data = (const void *)2 },
	{}
};

int toy_probe(struct platform_device *pdev)
{
	struct toy_priv *priv = devm_kzalloc(&pdev->dev, sizeof(*priv), GFP_KERNEL);
	if (!priv)
		return -ENOMEM;
	// The data field of the matching entry is a small number stored as a pointer: 1 for
	// "test,toy", 2 for "test,specific". Without a match the id is 0.
	const struct of_device_id *match = of_match_device(toy_dt_ids, &pdev->dev);
	priv->id = match ? (int)(unsigned long)match->data : 0;
	platform_set_drvdata(pdev, priv);
	dev_info(&pdev->dev, "probed as %d\n", priv->id);
	// Tests compare the whole list, so both the order and the number of probes matter. Nothing
	// here clears it: the tests count on starting with it empty.
	events.push_back(std::string("probe ") + dev_name(&pdev->dev));
	return 0;
}

int toy_remove(struct platform_device *pdev)
{
	events.push_back(std::string("remove ") + dev_name(&pdev->dev));
	return 0;
}

struct platform_driver toy_driver = {
	.probe = toy_probe,
	.remove = toy_remove,
	.driver = {
		.name = "toy",
		.of_match_table = toy_dt_ids,
	},
};

} // namespace

TEST(DriverCore, PopulatesAvailableCompatibleNodesUnderSimpleBuses)
{
	load(soc_dts);
	ASSERT_EQ(of_platform_populate(NULL, of_default_bus_match_table, NULL, NULL), 0);

	// Named "<translated address>.<node name>"; a node without reg by name and counter.
	struct platform_device *toy = find("2001000.toy");
	// An ASSERT, since the pointer is used further down; the plain lookups after it can fail
	// without stopping the test.
	ASSERT_NE(toy, nullptr);
	EXPECT_NE(find("soc.0"), nullptr);
	EXPECT_NE(find("2106000.toy"), nullptr) << "translated through the sub-bus ranges";
	EXPECT_NE(find("2005000.mfd"), nullptr);

	// Disabled, without compatible, or below a node that is not a bus: no device.
	EXPECT_EQ(find("2003000.toy"), nullptr);
	EXPECT_EQ(find("2004000.plain"), nullptr);
	// The mfd node has a device, but its child toy@0 has none, although its compatible is one a
	// driver could match.
	EXPECT_EQ(of_find_device_by_node(of_find_node_by_path("/soc/mfd@2005000/toy@0")), nullptr);

	EXPECT_EQ(toy->dev.parent, &find("soc.0")->dev);
	EXPECT_STREQ(toy->name, "2001000.toy");
	// dma_mask is a pointer, so this also needs it to be set: devices from the tree get a 32-bit
	// mask.
	EXPECT_EQ(*toy->dev.dma_mask, 0xffffffffull);

	// Memory resources from "reg", named by "reg-names".
	ASSERT_EQ(toy->num_resources, 2u);
	struct resource *ctrl = platform_get_resource(toy, IORESOURCE_MEM, 0);
	ASSERT_NE(ctrl, nullptr);
	EXPECT_EQ(ctrl->start, 0x2001000u);
	// The end address is inclusive: 0x2001000 plus 0x1000, less one.
	EXPECT_EQ(ctrl->end, 0x2001fffu);
	struct resource *fifo = platform_get_resource_byname(toy, IORESOURCE_MEM, "fifo");
	ASSERT_NE(fifo, nullptr);
	EXPECT_EQ(fifo->start, 0x2002000u);
	// The node has two reg entries, so memory index 2 is the first one past the end.
	EXPECT_EQ(platform_get_resource(toy, IORESOURCE_MEM, 2), nullptr);
	EXPECT_EQ(platform_get_irq(toy, 0), -ENXIO);

	struct device_node *np = of_find_node_by_path("/soc/toy@2001000");
	struct platform_device *found = of_find_device_by_node(np);
	EXPECT_EQ(found, toy);
	// of_find_device_by_node returned a reference. If it were kept, the unregistering below would
	// not release the device and its node would stay marked as populated.
	put_device(&found->dev);

	// A node gets one device, however often the tree is populated.
	int before = count_devices();
	ASSERT_EQ(of_platform_populate(NULL, of_default_bus_match_table, NULL, NULL), 0);
	EXPECT_EQ(count_devices(), before);
	// The node is still marked as populated, so a direct request for a device is refused as well.
	EXPECT_EQ(of_platform_device_create(np, NULL, NULL), nullptr);
	// Drops the last reference. platform_device_release then clears the node's mark, which lets
	// the create call below succeed. The toy pointer must not be used after this.
	of_device_unregister(toy);
	EXPECT_EQ(count_devices(), before - 1);
	EXPECT_NE(of_platform_device_create(np, NULL, NULL), nullptr) << "free again once its device is gone";
}

TEST(DriverCore, DriverBindsByCompatibleAndLogsWithItsName)
{
	load(soc_dts);
	ASSERT_EQ(of_platform_populate(NULL, of_default_bus_match_table, NULL, NULL), 0);
	struct platform_device *toy = find("2001000.toy");
	// Until a driver is bound, messages carry the bus name "platform" in front of the device name;
	// afterwards they carry the driver's name.
	dev_info(&toy->dev, "before binding\n");
	EXPECT_TRUE(vboard::log_contains("platform 2001000.toy: before binding"));

	ASSERT_EQ(platform_driver_register(&toy_driver), 0);
	// Devices are probed in the order in which they were added, so the one below the sub-bus comes
	// second.
	EXPECT_EQ(events, (std::vector<std::string>{ "probe 2001000.toy", "probe 2106000.toy" }));
	EXPECT_TRUE(vboard::log_contains("toy 2001000.toy: probed as 1"));
	// The node's first compatible picks the table entry, whatever the table order.
	EXPECT_TRUE(vboard::log_contains("toy 2106000.toy: probed as 2"));
	EXPECT_EQ(toy->dev.driver, &toy_driver.driver);
	struct toy_priv *priv = platform_get_drvdata(toy);
	ASSERT_NE(priv, nullptr);
	EXPECT_EQ(priv->id, 1);

	// A second driver of the same name is refused.
	struct platform_driver twin = { .driver = { .name = "toy" } };
	// The name alone decides: twin has no probe function and no tables, and is still turned away
	// because "toy" is taken.
	EXPECT_EQ(platform_driver_register(&twin), -EBUSY);

	platform_driver_unregister(&toy_driver);
	EXPECT_EQ(events.back(), "remove 2001000.toy") << "unbound newest first";
	// Unbinding leaves the device registered but clears both its driver and its driver data, so no
	// pointer to the freed toy_priv remains.
	EXPECT_EQ(toy->dev.driver, nullptr);
	EXPECT_EQ((void *)dev_get_drvdata(&toy->dev), nullptr);
}

TEST(DriverCore, DeviceAddedAfterItsDriverBindsAtOnce)
{
	load(soc_dts);
	// Registering works with no device on the bus, and nothing is probed yet.
	ASSERT_EQ(platform_driver_register(&toy_driver), 0);
	EXPECT_TRUE(events.empty());
	struct device_node *np = of_find_node_by_path("/soc/toy@2001000");
	// Probing happens inside this call, so the event can be checked right after it.
	struct platform_device *pdev = of_platform_device_create(np, NULL, NULL);
	ASSERT_NE(pdev, nullptr);
	EXPECT_EQ(events, (std::vector<std::string>{ "probe 2001000.toy" }));

	// Removing the device runs the driver's remove function first, although the driver itself
	// stays registered.
	of_device_unregister(pdev);
	EXPECT_EQ(events.back(), "remove 2001000.toy");
	EXPECT_EQ(find("2001000.toy"), nullptr);
}

// ---- devres ----

namespace {

// Steps 1 to 3 are written by release_step and 0 by unwinding_remove, so one list shows the order
// of both.
std::vector<int> released;
// What unwinding_probe returns at its end: 0 to bind, or the error to test with.
int fail_with;

void release_step(void *data) { released.push_back((int)(intptr_t)data); }

// Registers the actions 1, 2 and 3 and takes 2 back, which leaves 3 and 1 to run when the device
// is unwound. The managed string stays as well and has to go with them.
int unwinding_probe(struct platform_device *pdev)
{
	for (intptr_t step = 1; step <= 3; step++) {
		int ret = devm_add_action(&pdev->dev, release_step, (void *)step);
		if (ret)
			return ret;
	}
	// One given back early: it must not be released again.
	void *scratch = devm_kzalloc(&pdev->dev, 64, GFP_KERNEL);
	devm_kfree(&pdev->dev, scratch);
	// Takes the action off the list without running it, so 2 must not show up in released.
	devm_remove_action(&pdev->dev, release_step, (void *)2);
	if (!devm_kstrdup(&pdev->dev, "label", GFP_KERNEL))
		return -ENOMEM;
	return fail_with;
}

int unwinding_remove(struct platform_device *pdev)
{
	released.push_back(0); // remove runs before the managed resources go
	return 0;
}

struct platform_driver unwinding_driver = {
	.probe = unwinding_probe,
	.remove = unwinding_remove,
	.driver = { .name = "unwinding" },
};

} // namespace

// Runs the same failing probe twice with different errors. The cleanup has to be the same both
// times; only the warning differs.
TEST(DriverCore, ProbeFailureReleasesManagedResourcesInReverseOrder)
{
	fail_with = -EIO;
	struct platform_device *pdev = platform_device_register_simple("unwinding", 3, NULL, 0);
	ASSERT_FALSE(IS_ERR(pdev));
	EXPECT_STREQ(dev_name(&pdev->dev), "unwinding.3");

	// Registration returns 0 even though the probe fails: the error concerns the device, not the
	// driver.
	ASSERT_EQ(platform_driver_register(&unwinding_driver), 0);
	EXPECT_EQ(released, (std::vector<int>{ 3, 1 }));
	EXPECT_TRUE(vboard::log_contains("unwinding: probe of unwinding.3 failed with error -5"));
	EXPECT_EQ(pdev->dev.driver, nullptr);
	// The list must be empty, so the string from devm_kstrdup is gone too, though it leaves no
	// trace in released.
	EXPECT_TRUE(list_empty(&pdev->dev.devres_head));

	// -ENODEV and -ENXIO say "not mine": no warning.
	platform_driver_unregister(&unwinding_driver);
	// Cleared so that the second round is compared by itself.
	released.clear();
	fail_with = -ENODEV;
	ASSERT_EQ(platform_driver_register(&unwinding_driver), 0);
	EXPECT_EQ(released, (std::vector<int>{ 3, 1 }));
	// The log still holds the warning from the -EIO round, so a count of 1 means that -ENODEV
	// added none.
	EXPECT_EQ(vboard::log_count("probe of unwinding.3 failed"), 1);
	platform_driver_unregister(&unwinding_driver);
	platform_device_unregister(pdev);
}

TEST(DriverCore, UnbindRemovesThenReleasesManagedResourcesInReverseOrder)
{
	fail_with = 0;
	struct platform_device *pdev = platform_device_register_simple("unwinding", PLATFORM_DEVID_NONE, NULL, 0);
	ASSERT_FALSE(IS_ERR(pdev));
	EXPECT_STREQ(dev_name(&pdev->dev), "unwinding");
	ASSERT_EQ(platform_driver_register(&unwinding_driver), 0);
	EXPECT_TRUE(released.empty());
	EXPECT_EQ(pdev->dev.driver, &unwinding_driver.driver);

	// Unbinds the device but leaves it on the bus, which is what allows device_attach to bind it
	// again below.
	device_release_driver(&pdev->dev);
	// The 0 comes first: remove runs while the managed resources still exist, and then they go in
	// reverse order.
	EXPECT_EQ(released, (std::vector<int>{ 0, 3, 1 }));
	EXPECT_EQ(pdev->dev.driver, nullptr);

	// Bound again on request, and unbound by the device going away.
	released.clear();
	// A return value of 1 means that a driver was bound; the driver is still registered, so it is
	// found again.
	EXPECT_EQ(device_attach(&pdev->dev), 1);
	platform_device_unregister(pdev);
	EXPECT_EQ(released, (std::vector<int>{ 0, 3, 1 }));
	platform_driver_unregister(&unwinding_driver);
}

TEST(DriverCore, ManagedRegionIsBusyUntilItsDriverLetsGo)
{
	// Start and size: the last address is 0x02400fff, as the log message below shows it.
	const struct resource res[] = { DEFINE_RES_MEM(0x02400000, 0x1000) };
	struct platform_device *pdev = platform_device_register_simple("regions", 0, res, 1);
	ASSERT_FALSE(IS_ERR(pdev));
	struct device *dev = &pdev->dev;
	struct resource *r = platform_get_resource(pdev, IORESOURCE_MEM, 0);

	// The range was already claimed for the device when it was added, but that does not make it
	// busy: this first request succeeds and the second is refused.
	void __iomem *base = devm_ioremap_resource(dev, r);
	ASSERT_FALSE(IS_ERR(base));
	void __iomem *again = devm_ioremap_resource(dev, r);
	ASSERT_TRUE(IS_ERR(again));
	EXPECT_EQ(PTR_ERR(again), -EBUSY);
	EXPECT_TRUE(vboard::log_contains("platform regions.0: can't request region for resource [mem 0x02400000-0x02400fff]"));
	EXPECT_EQ(PTR_ERR(devm_ioremap_resource(dev, NULL)), -EINVAL);
	EXPECT_TRUE(vboard::log_contains("platform regions.0: invalid resource"));

	// Exactly two: the refused second request and the call with NULL left nothing behind.
	EXPECT_EQ(devres_release_all(dev), 2) << "the region and the mapping";
	EXPECT_FALSE(IS_ERR(devm_ioremap_resource(dev, r))) << "released with its devres";
	// No driver is bound whose unbinding would do this, so the test releases the second mapping
	// itself.
	devres_release_all(dev);
	platform_device_unregister(pdev);
}

// ---- deferred probing ----

namespace {

// Stands for whatever the consumer depends on. supplier_probe sets it, and one test sets it by
// hand.
bool supplier_ready;

int consumer_probe(struct platform_device *pdev)
{
	// Recorded on each attempt, so a retry shows up as a second entry.
	events.push_back(std::string("consumer ") + (supplier_ready ? "bound" : "defers"));
	return supplier_ready ? 0 : -EPROBE_DEFER;
}

int supplier_probe(struct platform_device *pdev)
{
	supplier_ready = true;
	events.push_back("supplier bound");
	return 0;
}

struct platform_driver consumer_driver = { .probe = consumer_probe, .driver = { .name = "consumer" } };
struct platform_driver supplier_driver = { .probe = supplier_probe, .driver = { .name = "supplier" } };

} // namespace

// The consumer's driver is registered first, so its probe has to defer. The supplier's binding
// must then trigger the retry without any help from the test.
TEST(DriverCore, DeferredProbeBindsOnceItsSupplierBinds)
{
	struct platform_device *consumer = platform_device_register_simple("consumer", -1, NULL, 0);
	struct platform_device *supplier = platform_device_register_simple("supplier", -1, NULL, 0);
	// Deferral is not an error of the registration, which still returns 0.
	ASSERT_EQ(platform_driver_register(&consumer_driver), 0);
	EXPECT_EQ(consumer->dev.driver, nullptr);
	EXPECT_TRUE(device_is_deferred(&consumer->dev));
	EXPECT_TRUE(vboard::log_contains("platform consumer: Driver consumer requests probe deferral"));

	ASSERT_EQ(platform_driver_register(&supplier_driver), 0);
	// All three steps are over when the supplier's registration returns, and the consumer was
	// tried exactly twice.
	EXPECT_EQ(events, (std::vector<std::string>{ "consumer defers", "supplier bound", "consumer bound" }));
	EXPECT_EQ(consumer->dev.driver, &consumer_driver.driver);
	EXPECT_FALSE(device_is_deferred(&consumer->dev));
	(void)supplier;
}

TEST(DriverCore, DeferredProbeIsRetriedOnceMoreAtLateInitcall)
{
	struct platform_device *consumer = platform_device_register_simple("consumer", -1, NULL, 0);
	ASSERT_EQ(platform_driver_register(&consumer_driver), 0);
	EXPECT_TRUE(device_is_deferred(&consumer->dev));

	// What it waited for came without a driver binding.
	supplier_ready = true;
	// Changing the flag alone starts nothing; the device waits for a binding or for the initcall.
	EXPECT_TRUE(device_is_deferred(&consumer->dev));
	// Calls the function of the late initcall directly, which goes through the deferred list once
	// more.
	__initcall_deferred_probe_initcall.fn();
	EXPECT_EQ(consumer->dev.driver, &consumer_driver.driver);

	// A device deferred with no supplier ever coming stays unbound and listed.
	supplier_ready = false;
	struct platform_device *late = platform_device_register_simple("consumer", 1, NULL, 0);
	// The consumer driver is still registered, so adding this device probes it at once, and it
	// defers.
	EXPECT_TRUE(device_is_deferred(&late->dev));
	platform_device_unregister(late);
	EXPECT_FALSE(device_is_deferred(&late->dev)) << "a removed device leaves the deferred list";
}

// ---- matching order ----

namespace {

const struct of_device_id multi_dt_ids[] = { { .compatible = "test,toy" }, {} };
// The second field is driver_data; multi_probe prints it to show which entry matched.
const struct platform_device_id multi_ids[] = { { "multi-a", 10 }, { "multi-b", 11 }, {} };

std::vector<std::string> matched;

// Tells the two kinds of match apart. platform_match returns before looking at the id table when
// the compatible fits, so id is NULL for tree devices.
int multi_probe(struct platform_device *pdev)
{
	const struct platform_device_id *id = platform_get_device_id(pdev);
	matched.push_back(std::string(dev_name(&pdev->dev)) + (id ? " id " + std::to_string(id->driver_data) : " of"));
	return 0;
}

int named_probe(struct platform_device *pdev)
{
	matched.push_back(std::string(dev_name(&pdev->dev)) + " name");
	return 0;
}

struct platform_driver multi_driver = {
	.probe = multi_probe,
	.driver = { .name = "multi", .of_match_table = multi_dt_ids },
	.id_table = multi_ids,
};

// Has the same name as an entry in multi_ids, so both drivers could take the device "multi-b".
struct platform_driver named_driver = { .probe = named_probe, .driver = { .name = "multi-b" } };

} // namespace

TEST(DriverCore, MatchesByCompatibleThenIdTableThenName)
{
	load(soc_dts);
	ASSERT_EQ(of_platform_populate(NULL, of_default_bus_match_table, NULL, NULL), 0);
	platform_device_register_simple("multi-b", -1, NULL, 0);
	platform_device_register_simple("multi", -1, NULL, 0);

	// "multi-b" matches multi's id table before named_driver's name; "multi" has the driver's
	// name but the driver has an id table, so it does not match by name.
	ASSERT_EQ(platform_driver_register(&multi_driver), 0);
	// At this point "multi-b" is already bound to multi_driver, so this driver finds no free
	// device and adds nothing to matched.
	ASSERT_EQ(platform_driver_register(&named_driver), 0);
	EXPECT_EQ(matched, (std::vector<std::string>{ "2001000.toy of", "2106000.toy of", "multi-b id 11" }));
	EXPECT_EQ(find("multi")->dev.driver, nullptr);

	// Without an id table the driver's name is the match.
	platform_driver_unregister(&multi_driver);
	matched.clear();
	// Unregistering multi_driver left the device unbound. Only named_driver can take it now, and
	// it does so by name.
	EXPECT_EQ(device_attach(&find("multi-b")->dev), 1);
	EXPECT_EQ(matched, (std::vector<std::string>{ "multi-b name" }));
}

// ---- board data for tree devices ----

namespace {

struct toy_pdata {
	int lanes;
};
// A static object: the test hands out its address and expects the device to use it without taking
// ownership.
struct toy_pdata first_pdata = { 4 };

} // namespace

// An auxdata entry applies to a node only if both compatible and address fit. It then replaces the
// device name made from the address and supplies the platform data.
TEST(DriverCore, AuxdataNamesTheDeviceAndHandsItPlatformData)
{
	load(soc_dts);
	const struct of_dev_auxdata lookup[] = {
		OF_DEV_AUXDATA("test,toy", 0x2001000, "toy.0", &first_pdata),
		// Same compatible, no node at that address: nothing changes.
		OF_DEV_AUXDATA("test,toy", 0x2009000, "toy.9", NULL),
		{},
	};
	struct device *parent = root_device_register("soc0");
	ASSERT_FALSE(IS_ERR(parent));
	ASSERT_EQ(of_platform_populate(NULL, of_default_bus_match_table, lookup, parent), 0);

	struct platform_device *toy = find("toy.0");
	ASSERT_NE(toy, nullptr);
	// The same pointer, not a copy, unlike data that goes through platform_device_add_data.
	EXPECT_EQ((void *)dev_get_platdata(&toy->dev), (void *)&first_pdata);
	// The parent passed to populate becomes the parent of the top-level devices; the toys stay
	// below soc.0.
	EXPECT_EQ(find("soc.0")->dev.parent, parent);
	EXPECT_NE(find("2106000.toy"), nullptr);
	EXPECT_EQ(find("toy.9"), nullptr);

	// Named by the board code, the device matches a driver of that name too.
	struct platform_driver by_name = { .probe = named_probe, .driver = { .name = "toy.0" } };
	matched.clear();
	// by_name has no compatibles and no id table, so only the name can match here. It lives on the
	// stack and has to be unregistered before the test ends.
	ASSERT_EQ(platform_driver_register(&by_name), 0);
	EXPECT_EQ(matched, (std::vector<std::string>{ "toy.0 name" }));

	// The board's data is not freed with the device.
	platform_driver_unregister(&by_name);
	// The data was not set by platform_device_add_data, so owns_platform_data is false and the
	// release leaves first_pdata alone.
	of_device_unregister(toy);
	EXPECT_EQ(first_pdata.lanes, 4);
}

// ---- interrupts ----

namespace {

// The interrupt core's translation: two interrupts per node, numbered from 100.
int fake_irq_resources(struct device_node *np, struct resource *res, int nr)
{
	// A call without an array only asks how many interrupts there are, so the caller knows how
	// much room to make.
	if (!res)
		return 2;
	for (int i = 0; i < nr; i++) {
		// An interrupt is a single number, so start and end are equal: 100 for "rx" and 101 for
		// "tx".
		res[i].start = res[i].end = 100 + i;
		res[i].flags = IORESOURCE_IRQ;
		res[i].name = i ? "tx" : "rx";
	}
	return nr;
}

} // namespace

TEST(DriverCore, InterruptResourcesByIndexAndName)
{
	load(soc_dts);
	// Must be installed before the device is created, because the interrupt resources are filled
	// in at that point.
	of_platform_irq_resources = fake_irq_resources;
	struct platform_device *pdev =
		of_platform_device_create(of_find_node_by_path("/soc/toy@2001000"), NULL, NULL);
	ASSERT_NE(pdev, nullptr);
	// Two memory ranges from reg and two interrupts from the hook share one array.
	EXPECT_EQ(pdev->num_resources, 4u);
	EXPECT_EQ(platform_get_irq(pdev, 0), 100);
	EXPECT_EQ(platform_get_irq(pdev, 1), 101);
	EXPECT_EQ(platform_get_irq(pdev, 2), -ENXIO);
	EXPECT_EQ(platform_get_irq_byname(pdev, "tx"), 101);
	EXPECT_EQ(platform_get_irq_byname(pdev, "none"), -ENXIO);
	// The index counts within one type, so the interrupts in the same array do not shift it.
	EXPECT_EQ(platform_get_resource(pdev, IORESOURCE_MEM, 1)->start, 0x2002000u);

	const struct resource res[] = { DEFINE_RES_MEM(0x02500000, 0x100), DEFINE_RES_IRQ_NAMED(42, "wake") };
	struct platform_device *board = platform_device_register_resndata(NULL, "boardchip", PLATFORM_DEVID_AUTO, res, 2,
									  &first_pdata, sizeof(first_pdata));
	ASSERT_FALSE(IS_ERR(board));
	// The lowest free automatic id is 0, and the suffix keeps the name apart from a fixed id 0,
	// which would give "boardchip.0".
	EXPECT_STREQ(dev_name(&board->dev), "boardchip.0.auto");
	EXPECT_EQ(platform_get_irq_byname(board, "wake"), 42);
	// Platform data is copied.
	EXPECT_NE((void *)dev_get_platdata(&board->dev), (void *)&first_pdata);
	EXPECT_EQ(((struct toy_pdata *)dev_get_platdata(&board->dev))->lanes, 4);
	// Registered with a NULL parent, so platform_device_add put it under platform_bus.
	EXPECT_EQ(board->dev.parent, &platform_bus);
	platform_device_unregister(board);
}

// ---- drivers for devices present at registration only ----

namespace {

int once_probe(struct platform_device *pdev)
{
	matched.push_back(std::string("once ") + dev_name(&pdev->dev));
	return 0;
}

// Neither driver sets probe here; platform_driver_probe takes it as a separate argument and clears
// the field again afterwards.
struct platform_driver once_driver = { .driver = { .name = "once" } };
struct platform_driver absent_driver = { .driver = { .name = "absent" } };

} // namespace

TEST(DriverCore, ProbeOnceDriverTakesOnlyDevicesPresentAtRegistration)
{
	platform_device_register_simple("once", 1, NULL, 0);
	// Returns 0 because once.1 was there and got bound; without it the result would be -ENODEV.
	EXPECT_EQ(platform_driver_probe(&once_driver, once_probe), 0);
	// once.2 matches the driver by name too, but the driver's probe is platform_drv_probe_fail by
	// now, so the device stays unbound.
	struct platform_device *later = platform_device_register_simple("once", 2, NULL, 0);
	EXPECT_EQ(matched, (std::vector<std::string>{ "once once.1" }));
	EXPECT_EQ(later->dev.driver, nullptr);

	// No device is called "absent": the registration itself works, the driver's device list stays
	// empty, and it is taken back.
	EXPECT_EQ(platform_driver_probe(&absent_driver, once_probe), -ENODEV);
	EXPECT_EQ(driver_find("absent", &platform_bus_type), nullptr) << "unregistered again";
}
