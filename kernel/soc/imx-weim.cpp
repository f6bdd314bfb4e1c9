// WEIM external bus: programs the timing words of each chip select the device tree names,
// then creates the devices on the bus so their drivers can bind.
#include <linux/clk.h>
#include <linux/err.h>
#include <linux/init.h>
#include <linux/io.h>
#include <linux/kernel.h>
#include <linux/module.h>
#include <linux/of.h>
#include <linux/of_platform.h>
#include <linux/platform_device.h>
#include <linux/slab.h>

#define CS_TIMING_LEN 6
#define CS_REG_RANGE 0x18 // six 32-bit words per chip select
#define WEIM_MAX_CS 3

struct imx_weim {
	void __iomem *base;
	struct clk *clk;
};

static const struct of_device_id weim_id_table[] = {
	{ .compatible = "dez,vav6u-weim" },
	{}
};

static int weim_timing_setup(struct platform_device *pdev, struct device_node *np)
{
	struct imx_weim *weim = platform_get_drvdata(pdev);
	u32 value[CS_TIMING_LEN];
	u32 cs_idx;
	int ret;
	int i;

	ret = of_property_read_u32(np, "reg", &cs_idx);
	if (ret)
		return ret;
	if (cs_idx > WEIM_MAX_CS)
		return -EINVAL;

	ret = of_property_read_u32_array(np, "dez,weim-cs-timing", value, CS_TIMING_LEN);
	if (ret)
		return ret;

	for (i = 0; i < CS_TIMING_LEN; i++)
		writel(value[i], (char __iomem *)weim->base + cs_idx * CS_REG_RANGE + i * 4);
	return 0;
}

static int weim_parse_dt(struct platform_device *pdev)
{
	struct device_node *child;
	int ret = 0;

	for_each_child_of_node(pdev->dev.of_node, child) {
		if (!child->name)
			continue;
		ret = weim_timing_setup(pdev, child);
		if (ret) {
			dev_err(&pdev->dev, "%s set timing failed.\n", child->full_name);
			of_node_put(child);
			return ret;
		}
	}

	ret = of_platform_populate(pdev->dev.of_node, of_default_bus_match_table, NULL, &pdev->dev);
	if (ret)
		dev_err(&pdev->dev, "%s fail to create devices.\n", pdev->dev.of_node->full_name);
	return ret;
}

static int weim_probe(struct platform_device *pdev)
{
	struct imx_weim *weim;
	struct resource *res;
	int ret;

	weim = devm_kzalloc(&pdev->dev, sizeof(*weim), GFP_KERNEL);
	if (!weim)
		return -ENOMEM;

	res = platform_get_resource(pdev, IORESOURCE_MEM, 0);
	weim->base = devm_ioremap_resource(&pdev->dev, res);
	if (IS_ERR(weim->base))
		return PTR_ERR(weim->base);

	weim->clk = devm_clk_get(&pdev->dev, NULL);
	if (IS_ERR(weim->clk))
		return -EINVAL;

	ret = clk_prepare_enable(weim->clk);
	if (ret)
		return ret;

	platform_set_drvdata(pdev, weim);

	ret = weim_parse_dt(pdev);
	if (ret) {
		clk_disable_unprepare(weim->clk);
		return ret;
	}

	dev_info(&pdev->dev, "WEIM driver registered.\n");
	return 0;
}

static struct platform_driver weim_driver = {
	.probe = weim_probe,
	.driver = {
		.name = "imx-weim",
		.owner = THIS_MODULE,
		.of_match_table = weim_id_table,
	},
};
module_platform_driver(weim_driver);
