// The start-up sequence: from the boot loader's device tree to a running system.
#include <asm/mach/arch.h>
#include <asm/smp.h>
#include <linux/cpu.h>
#include <asm/system_misc.h>
#include <linux/clk-provider.h>
#include <linux/init.h>
#include <linux/irqchip.h>
#include <hw/memory.h>
#include <linux/kernel.h>
#include <linux/sysfs.h>
#include <linux/of_fdt.h>
#include <linux/preempt.h>
#include <vboard/boot.h>
#include <vboard/dt.h>

#include "boot.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>

// The CPUs /cpus lists become the possible CPUs (the SMP layer's).
void arm_dt_init_cpu_maps(void);

namespace {

const char *const level_names[INITCALL_NR_LEVELS] = {
	"early", "core", "core_sync", "postcore", "postcore_sync", "arch", "arch_sync", "subsys",
	"subsys_sync", "fs", "fs_sync", "device", "device_sync", "late", "late_sync",
};

// The build's time as the banner shows it ("Thu Dec 31 08:50:37 UTC 2026"), from the
// compiler's __DATE__ ("Dec 31 2026") and __TIME__.
std::string build_date()
{
	static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
	const char *date = __DATE__;
	int month = (int)(strstr(months, std::string(date, 3).c_str()) - months) / 3 + 1;
	int day = atoi(date + 4);
	int year = atoi(date + 7);
	using namespace std::chrono;
	weekday wd{ sys_days{ year_month_day{ std::chrono::year{ year }, std::chrono::month{ (unsigned)month },
					    std::chrono::day{ (unsigned)day } } } };
	static const char *const days[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
	char buf[64];
	snprintf(buf, sizeof(buf), "%s %.3s %02d %s UTC %d", days[wd.c_encoding()], date, day, __TIME__, year);
	return buf;
}

// A table entry at a level other than its record's is a mistake in the table: stop before
// anything runs in the wrong order.
void check_link_order(const vboard::link_order &order)
{
	for (const vboard::initcall_entry &e : order.initcalls) {
		if (e.rec->level != e.level)
			panic("link order: %s is a %s initcall but is listed at %s level", e.rec->name,
			      level_names[e.rec->level], level_names[e.level]);
	}
}

void do_one_initcall(const struct initcall_record *rec)
{
	int count = preempt_count();
	rec->fn();
	std::string msg;
	if (preempt_count() != count) {
		msg += "preemption imbalance ";
		preempt_count() = count;
	}
	if (irqs_disabled()) {
		msg += "disabled interrupts ";
		local_irq_enable();
	}
	WARN(!msg.empty(), "initcall %s returned with %s\n", rec->name, msg.c_str());
}

void do_initcall_level(const vboard::link_order &order, enum initcall_level level)
{
	for (const vboard::initcall_entry &e : order.initcalls)
		if (e.level == level)
			do_one_initcall(e.rec);
}

int load_tree(const vboard::boot_options &opt)
{
	if (vboard::dt_loaded())
		return 0;
	vboard::dt_load_options o;
	o.bootargs = opt.bootargs;
	o.unflatten = false;
	if (opt.dtb_path.empty())
		return vboard::dt_load_board(opt.board, o);

	std::ifstream f(opt.dtb_path, std::ios::binary);
	if (!f) {
		pr_err("cannot read device tree %s\n", opt.dtb_path.c_str());
		return -ENOENT;
	}
	std::vector<char> blob((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
	return vboard::dt_load_blob(blob.data(), blob.size(), o);
}

} // namespace

namespace vboard {

int boot(const link_order &order, const boot_options &opt)
{
	static bool booted;
	if (booted) {
		pr_err("boot: the board has booted already\n");
		return -EBUSY;
	}
	booted = true;
	bootseq::set_state(board_state::booting);
	check_link_order(order);

	if (load_tree(opt)) {
		bootseq::set_state(board_state::off);
		return -EINVAL;
	}
	// The DRAM takes the size the memory node gives (the layer caps it).
	struct of_memory_bank banks[OF_MAX_MEMORY_BANKS];
	int nbanks = of_get_memory_banks(banks, OF_MAX_MEMORY_BANKS);
	for (int i = 0; i < nbanks; i++)
		if (banks[i].base == vboard::hw::dram_base)
			vboard::hw::set_dram_size((uint32_t)std::min<u64>(banks[i].size, 0xFFFFF000ull));

	pr_info("Booting Linux on physical CPU 0x0\n");
	pr_notice("Linux version 3.10.17-tessa+g5a1c0e2 (builder@tessa) (gcc version %s) #1 SMP PREEMPT %s\n",
		  __VERSION__, build_date().c_str());

	// The architecture's set-up: machine, early options, static mappings, the node tree.
	const struct machine_desc *mdesc = bootseq::setup_machine_fdt(order.machines);
	if (!mdesc) {
		bootseq::set_state(board_state::halted);
		return -ENODEV;
	}
	machine_desc = mdesc;
	if (mdesc->restart)
		arm_pm_restart = mdesc->restart;
	bootseq::parse_early_param(order);
	if (mdesc->map_io)
		mdesc->map_io();
	unflatten_device_tree();
	arm_dt_init_cpu_maps();
	smp_set_ops(mdesc->smp);
	smp_init_cpus();
	if (mdesc->init_early)
		mdesc->init_early();

	bootseq::parse_command_line(order);
	param_sysfs_init(order.params.data(), (unsigned int)order.params.size());

	// Interrupts and time: the machine's own set-up, else the interrupt controllers and the
	// clock providers the tree describes.
	if (mdesc->init_irq)
		mdesc->init_irq();
	else
		irqchip_init();
	if (mdesc->init_time)
		mdesc->init_time();
	else
		of_clk_init(NULL);

	smp_prepare_cpus(NR_CPUS);
	do_initcall_level(order, INITCALL_EARLY);
	smp_init();
	cpu_dev_init();
	for (int level = INITCALL_CORE; level < INITCALL_NR_LEVELS; level++)
		do_initcall_level(order, (enum initcall_level)level);

	// Nothing of the image is discarded on the host.
	pr_info("Freeing unused kernel memory: 0K\n");
	system_state = SYSTEM_RUNNING;
	bootseq::set_state(board_state::running);
	return 0;
}

} // namespace vboard
