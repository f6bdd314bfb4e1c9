// Stand-ins for the SoC identification, timer and low-power calls the clock tree makes,
// for as long as their own code is not linked into this program. They are weak: the real
// functions replace them.
#include "soc_fakes.h"

#include <soc/common.h>

int soc_fakes::timer_starts;
void __iomem *soc_fakes::timer_base;
int soc_fakes::timer_irq = -1;
void __iomem *soc_fakes::pm_ccm_base;
int soc_fakes::lpm_mode = -1;

__attribute__((weak)) int __dod_cpu_type;
namespace {
int fake_revision;
}

__attribute__((weak)) void dod_set_cpu_type(int type) { __dod_cpu_type = type; }
__attribute__((weak)) void imx_set_soc_revision(int rev) { fake_revision = rev; }
__attribute__((weak)) int imx_get_soc_revision(void) { return fake_revision; }

__attribute__((weak)) void dod_timer_init(void __iomem *base, int irq)
{
	soc_fakes::timer_starts++;
	soc_fakes::timer_base = base;
	soc_fakes::timer_irq = irq;
}

__attribute__((weak)) void imx6_pm_set_ccm_base(void __iomem *base) { soc_fakes::pm_ccm_base = base; }

__attribute__((weak)) int imx6_set_lpm(enum dod_cpu_pwr_mode mode)
{
	soc_fakes::lpm_mode = mode;
	return 0;
}
