// What the i.MX clock trees share: the CCM lock, the CSCMR1 fix-up and the board clocks.
#include "clk.h"

#include <linux/err.h>
#include <linux/kernel.h>
#include <linux/of.h>
#include <linux/slab.h>

DEFINE_SPINLOCK(imx_ccm_lock);

void imx_cscmr1_fixup(u32 *val)
{
	*val ^= 0x00600000;
}

struct clk *imx_obtain_fixed_clock(const char *name, unsigned long rate)
{
	char *path = kasprintf(GFP_KERNEL, "/clocks/%s", name);
	if (path) {
		struct device_node *np = of_find_node_by_path(path);
		kfree(path);
		if (np) {
			struct of_phandle_args pargs = {};
			pargs.np = np;
			struct clk *clk = of_clk_get_from_provider(&pargs);
			of_node_put(np);
			if (!IS_ERR(clk))
				return clk;
		}
	}
	return imx_clk_fixed(name, rate);
}
