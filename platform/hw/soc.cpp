// The SoC's blocks of the machine start-up, put on the bus together at first use.
#include <hw/soc.h>
#include <hw/ccm.h>
#include <hw/gpc.h>
#include <hw/gpio.h>
#include <hw/weim.h>

#include <linux/of_fdt.h>
#include <linux/printk.h>
#include <vboard/dt.h>

namespace vboard::hw {

namespace {

// The chip soldered on the board the loaded tree describes.
bool tree_says_duallite()
{
	if (!vboard::dt_loaded())
		return false;
	static const char *const dl[] = { "dez,imx6dl", nullptr };
	return of_flat_dt_match(of_get_flat_dt_root(), dl) > 0;
}

void put(uint32_t base, uint32_t size, device &dev)
{
	if (!attach(base, size, dev))
		pr_err("soc: cannot attach %s at 0x%08x\n", dev.name(), base);
}

} // namespace

void soc_models::set_chip(uint32_t type, uint32_t minor, unsigned cores)
{
	type_ = type;
	cores_ = cores;
	anatop.set_digprog(type, minor);
	scu.set_cores(cores);
}

soc_models &board_soc()
{
	static soc_models *s = [] {
		auto *m = new soc_models; // lives as long as the process: cores may run at exit
		put(SCU_PHYS, SCU_SIZE, m->scu);
		put(PL310_PHYS, PL310_SIZE, m->pl310);
		put(GPT_PHYS, GPT_SIZE, m->gpt);
		put(WDOG1_PHYS, WDOG_SIZE, m->wdog1);
		put(WDOG2_PHYS, WDOG_SIZE, m->wdog2);
		put(ANATOP_PHYS, ANATOP_SIZE, m->anatop);
		put(SRC_PHYS, SRC_SIZE, m->src);
		put(IOMUXC_PHYS, IOMUXC_SIZE, m->iomuxc);
		put(OCOTP_PHYS, OCOTP_SIZE, m->ocotp);
		board_ccm();
		board_gpio();
		board_gpc();
		board_mmdc();
		board_weim();
		// Quad revision 1.2 and DualLite revision 1.1 unless a test says otherwise.
		if (tree_says_duallite())
			m->set_chip(0x61, 1, 2);
		else
			m->set_chip(0x63, 2, 4);
		m->cpus.power_on(cpu_cores::max);
		return m;
	}();
	return *s;
}

} // namespace vboard::hw
