/*
 * Checks the operating-point library against a small device tree compiled from source at run time.
 * The fixture loads the tree, points a device at /cpu and fills its table; the tests then search
 * it, switch a point off and on, and try unknown devices and malformed nodes. Since dt_load_source
 * refuses a second tree, each test needs a process of its own.
 */
#include <gtest/gtest.h>

#include <linux/device.h>
#include <linux/err.h>
#include <linux/of.h>
#include <linux/opp.h>
#include <vboard/dt.h>

namespace {

// The /cpu points are deliberately usable only after sorting: 996000 comes first and 396000
// second. /odd holds half a pair and /none has no property.
const char *const tree = R"(/dts-v1/;
/ { cpu { operating-points = < 996000 1250000  396000 950000  792000 1175000 >; };
    odd { operating-points = < 996000 >; };
    none { }; };)";

class Opp : public testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_EQ(vboard::dt_load_source(tree), 0);
		dev.of_node = of_find_node_by_path("/cpu");
		ASSERT_EQ(of_init_opp_table(&dev), 0);
	}
	struct device dev {};
};

TEST_F(Opp, TableFromTheTreeInHertzSortedByFrequency)
{
	EXPECT_EQ(opp_get_opp_count(&dev), 3);
	unsigned long f = 0;
	struct opp *o = opp_find_freq_ceil(&dev, &f);
	ASSERT_FALSE(IS_ERR(o));
	EXPECT_EQ(f, 396000000ul);
	EXPECT_EQ(opp_get_voltage(o), 950000ul);
	f = ~0ul;
	EXPECT_FALSE(IS_ERR(opp_find_freq_floor(&dev, &f)));
	EXPECT_EQ(f, 996000000ul);
}

TEST_F(Opp, ADisabledPointIsSkippedUntilEnabledAgain)
{
	ASSERT_EQ(opp_disable(&dev, 996000000), 0);
	EXPECT_EQ(opp_get_opp_count(&dev), 2);
	EXPECT_EQ(PTR_ERR(opp_find_freq_exact(&dev, 996000000, true)), -ERANGE);
	EXPECT_FALSE(IS_ERR(opp_find_freq_exact(&dev, 996000000, false)));
	// With 996 MHz disabled, nothing available lies at or above 900 MHz, so the upward search
	// fails and the downward one stops at 792 MHz.
	unsigned long f = 900000000;
	EXPECT_EQ(PTR_ERR(opp_find_freq_ceil(&dev, &f)), -ERANGE);
	f = ~0ul;
	opp_find_freq_floor(&dev, &f);
	EXPECT_EQ(f, 792000000ul);

	ASSERT_EQ(opp_enable(&dev, 996000000), 0);
	EXPECT_EQ(opp_get_opp_count(&dev), 3);
}

TEST_F(Opp, UnknownPointsAndDevicesAreErrors)
{
	EXPECT_EQ(opp_disable(&dev, 1200000000), -ENODEV);
	struct device other {};
	EXPECT_EQ(opp_disable(&other, 996000000), -ENODEV);
	EXPECT_EQ(opp_get_opp_count(&other), -ENODEV);
	unsigned long f = 0;
	EXPECT_EQ(PTR_ERR(opp_find_freq_ceil(&other, &f)), -ENODEV);
}

TEST_F(Opp, TheTreeMustGivePairs)
{
	struct device odd {}, none {};
	odd.of_node = of_find_node_by_path("/odd");
	none.of_node = of_find_node_by_path("/none");
	EXPECT_EQ(of_init_opp_table(&odd), -EINVAL);
	EXPECT_EQ(of_init_opp_table(&none), -ENODEV);
}

} // namespace
