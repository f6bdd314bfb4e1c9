// The DDR controller: turns on its automatic power saving at probe.
#include <linux/delay.h>
#include <linux/err.h>
#include <linux/init.h>
#include <linux/io.h>
#include <linux/kernel.h>
#include <linux/module.h>
#include <linux/of.h>
#include <linux/of_address.h>
#include <linux/platform_device.h>

#define MMDC_MAPSR 0x404
#define BP_MMDC_MAPSR_PSD 0
#define BP_MMDC_MAPSR_PSS 4

static int imx_mmdc_probe(struct platform_device *pdev)
{
	struct device_node *np = pdev->dev.of_node;
	void __iomem *mmdc_base, *reg_mapsr;
	u32 val;
	int timeout = 0x400;

	mmdc_base = of_iomap(np, 0);
	// Without its window there is nothing to turn on.
	if (WARN_ON(!mmdc_base))
		return -ENOMEM;

	reg_mapsr = (char __iomem *)mmdc_base + MMDC_MAPSR;

	// Automatic power saving on.
	val = readl_relaxed(reg_mapsr);
	val &= ~(1 << BP_MMDC_MAPSR_PSD);
	writel_relaxed(val, reg_mapsr);

	// Ensure it's successfully enabled.
	while (!(readl_relaxed(reg_mapsr) & 1 << BP_MMDC_MAPSR_PSS) && --timeout)
		cpu_relax();

	if (unlikely(!timeout)) {
		pr_warn("%s: failed to enable automatic power saving\n", __func__);
		return -EBUSY;
	}
	return 0;
}

static const struct of_device_id imx_mmdc_dt_ids[] = {
	{ .compatible = "dez,vav6u-mmdc" },
	{ /* sentinel */ }
};

static struct platform_driver imx_mmdc_driver = {
	.probe = imx_mmdc_probe,
	.driver = {
		.name = "imx-mmdc",
		.owner = THIS_MODULE,
		.of_match_table = imx_mmdc_dt_ids,
	},
};

static int __init imx_mmdc_init(void)
{
	return platform_driver_register(&imx_mmdc_driver);
}
postcore_initcall(imx_mmdc_init);
