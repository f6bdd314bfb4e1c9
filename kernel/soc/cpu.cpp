// The SoC's type and silicon revision, the start-up banner, the "soc" device, and the AIPS
// bus-bridge set-up.
#include <asm/io.h>
#include <linux/bug.h>
#include <linux/err.h>
#include <linux/export.h>
#include <linux/kernel.h>
#include <linux/of.h>
#include <linux/of_address.h>
#include <linux/slab.h>
#include <linux/sys_soc.h>

#include "common.h"

#define DIGPROG 0x260
#define DIGPROG_IMX6SL 0x280

#define MXC_CPU_MX1 1
#define MXC_CPU_MX21 21
#define MXC_CPU_MX25 25
#define MXC_CPU_MX27 27
#define MXC_CPU_MX31 31
#define MXC_CPU_MX35 35
#define MXC_CPU_MX51 51
#define MXC_CPU_MX53 53

#define IMX_CHIP_REVISION_UNKNOWN 0xff

int __dod_cpu_type;
EXPORT_SYMBOL(__dod_cpu_type);

static int imx_soc_revision;

void dod_set_cpu_type(int type) { __dod_cpu_type = type; }

void imx_set_soc_revision(int rev) { imx_soc_revision = rev; }

int imx_get_soc_revision(void) { return imx_soc_revision; }

void imx_print_silicon_rev(const char *cpu, int srev)
{
	if (srev == IMX_CHIP_REVISION_UNKNOWN)
		pr_info("CPU identified as %s, unknown revision\n", cpu);
	else
		pr_info("CPU identified as %s, silicon rev %d.%d\n", cpu, (srev >> 4) & 0xf, srev & 0xf);
}

void imx_init_revision_from_anatop(void)
{
	struct device_node *np = of_find_compatible_node(NULL, NULL, "dez,vav6u-anatop");
	void __iomem *anatop_base = of_iomap(np, 0);
	// Without the analog block there is nothing to read: type and revision stay unknown.
	if (WARN_ON(!anatop_base)) {
		imx_set_soc_revision(IMX_CHIP_REVISION_UNKNOWN);
		return;
	}
	u32 offset = of_device_is_compatible(np, "dez,imx6sl-anatop") ? DIGPROG_IMX6SL : DIGPROG;
	unsigned int digprog = readl_relaxed(anatop_base + offset);
	iounmap(anatop_base);

	static const int revisions[] = { 0x10, 0x11, 0x12, 0x13, 0x14, 0x15 };
	unsigned int minor = digprog & 0xff;
	int revision = minor < ARRAY_SIZE(revisions) ? revisions[minor] : IMX_CHIP_REVISION_UNKNOWN;

	dod_set_cpu_type((digprog >> 16) & 0xff);
	imx_set_soc_revision(revision);
}

static const char *imx_soc_id(int type)
{
	switch (type) {
	case MXC_CPU_MX1: return "i.MX1";
	case MXC_CPU_MX21: return "i.MX21";
	case MXC_CPU_MX25: return "i.MX25";
	case MXC_CPU_MX27: return "i.MX27";
	case MXC_CPU_MX31: return "i.MX31";
	case MXC_CPU_MX35: return "i.MX35";
	case MXC_CPU_MX51: return "i.MX51";
	case MXC_CPU_MX53: return "i.MX53";
	case MXC_CPU_IMX6SL: return "i.MX6SL";
	case MXC_CPU_IMX6DL: return "i.MX6DL";
	case MXC_CPU_IMX6Q: return "i.MX6Q";
	default: return "Unknown";
	}
}

struct device *imx_soc_device_init(void)
{
	struct soc_device_attribute *soc_dev_attr = kzalloc(sizeof(*soc_dev_attr), GFP_KERNEL);
	if (!soc_dev_attr)
		return NULL;

	soc_dev_attr->family = "Dezmar i.MX";

	struct device_node *root = of_find_node_by_path("/");
	int ret = of_property_read_string(root, "model", &soc_dev_attr->machine);
	of_node_put(root);
	if (ret)
		goto free_soc;

	soc_dev_attr->soc_id = imx_soc_id(__dod_cpu_type);
	soc_dev_attr->revision = kasprintf(GFP_KERNEL, "%d.%d", (imx_soc_revision >> 4) & 0xf, imx_soc_revision & 0xf);
	if (!soc_dev_attr->revision)
		goto free_soc;

	{
		struct soc_device *soc_dev = soc_device_register(soc_dev_attr);
		if (IS_ERR(soc_dev))
			goto free_rev;
		return soc_device_to_device(soc_dev);
	}

free_rev:
	kfree(soc_dev_attr->revision);
free_soc:
	kfree(soc_dev_attr);
	return NULL;
}

#define AIPS_MPROT0 0x00
#define AIPS_MPROT1 0x04
#define AIPS_OPACR0_7 0x40
#define AIPS_OPACR8_15 0x44
#define AIPS_OPACR16_23 0x48
#define AIPS_OPACR24_31 0x4c
#define AIPS_OPACR32_33 0x50

void imx_set_aips(void __iomem *aips_base)
{
	// Every master trusted for reads and writes, no peripheral restricted to privileged
	// or trusted accesses.
	__raw_writel(0x77777777, aips_base + AIPS_MPROT0);
	__raw_writel(0x77777777, aips_base + AIPS_MPROT1);
	__raw_writel(0, aips_base + AIPS_OPACR0_7);
	__raw_writel(0, aips_base + AIPS_OPACR8_15);
	__raw_writel(0, aips_base + AIPS_OPACR16_23);
	__raw_writel(0, aips_base + AIPS_OPACR24_31);
	u32 reg = __raw_readl(aips_base + AIPS_OPACR32_33);
	reg &= 0x00FFFFFF;
	__raw_writel(reg, aips_base + AIPS_OPACR32_33);
}
