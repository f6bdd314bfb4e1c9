// The root interrupt controllers the kernel knows, started from the device tree.
#include <linux/irqchip.h>
#include <linux/irqchip/arm-gic.h>
#include <linux/of.h>
#include <linux/of_irq.h>
#include <linux/mod_devicetable.h>
#include <linux/of_platform.h>

namespace {

const void *cb(of_irq_init_cb_t fn) { return reinterpret_cast<const void *>(fn); }

const struct of_device_id irqchip_of_match[] = {
	{"", "", "arm,cortex-a9-gic", cb(gic_of_init)},
	{},
};

} // namespace

// From here on devices made from the tree get their interrupts as resources, mapped through
// the domains of their controllers.
void irqchip_init(void)
{
	of_platform_irq_resources = of_irq_platform_resources;
	of_irq_init(irqchip_of_match);
}
