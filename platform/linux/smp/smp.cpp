// Secondary CPU start-up and hot-unplug: the architecture's generic part around the
// machine's SMP operations. A secondary CPU runs on its core's context from the entry point
// its SoC code handed the core; it comes online, then idles in WFI until it is taken down.
#include <asm/cp15.h>
#include <asm/proc-fns.h>
#include <asm/smp.h>
#include <asm/smp_plat.h>
#include <linux/completion.h>
#include <linux/cpu.h>
#include <linux/errno.h>
#include <linux/irqchip/arm-gic.h>
#include <linux/jiffies.h>
#include <linux/kernel.h>
#include <linux/mutex.h>
#include <linux/of.h>
#include <linux/printk.h>
#include <hw/soc.h>

u32 __cpu_logical_map[NR_CPUS] = { 0, 1, 2, 3 };

namespace {

struct smp_operations smp_ops;
DEFINE_MUTEX(cpu_add_remove_lock);
struct completion cpu_running;
struct completion cpu_died;

int platform_cpu_kill(unsigned int cpu)
{
	if (smp_ops.cpu_kill)
		return smp_ops.cpu_kill(cpu);
	return 1;
}

// The boot CPU keeps the tick and the interrupts: it stays, unless the SoC says otherwise.
int platform_cpu_disable(unsigned int cpu)
{
	if (smp_ops.cpu_disable)
		return smp_ops.cpu_disable(cpu);
	return cpu == 0 ? -EPERM : 0;
}

void cpu_idle_loop(unsigned int cpu)
{
	for (;;) {
		while (!cpu_is_offline(cpu))
			cpu_do_idle();
		cpu_die();
	}
}

} // namespace

void smp_set_ops(struct smp_operations *ops)
{
	if (ops)
		smp_ops = *ops;
}

void arm_dt_init_cpu_maps(void)
{
	struct device_node *cpus = of_find_node_by_path("/cpus");
	if (!cpus)
		return;
	u32 map[NR_CPUS];
	unsigned int n = 0;
	bool boot_found = false;
	struct device_node *np;
	for_each_child_of_node(cpus, np) {
		const char *type = NULL;
		u32 hwid;
		if (of_property_read_string(np, "device_type", &type) || strcmp(type, "cpu"))
			continue;
		if (of_property_read_u32(np, "reg", &hwid)) {
			pr_warn("%s: missing reg property\n", of_node_full_name(np));
			continue;
		}
		if (n == NR_CPUS) {
			pr_warn("DT /cpu %u nodes greater than max cores %u, capping them\n", n + 1, NR_CPUS);
			break;
		}
		// The boot CPU (hardware id 0) is logical CPU 0.
		if (hwid == 0) {
			boot_found = true;
			map[n] = map[0];
			map[0] = 0;
		} else {
			map[n] = hwid;
		}
		n++;
	}
	if (!n || !boot_found)
		return;
	for (unsigned int i = 0; i < n; i++) {
		cpu_logical_map(i) = map[i];
		set_cpu_possible(i, true);
	}
	for (unsigned int i = n; i < NR_CPUS; i++)
		set_cpu_possible(i, false);
}

void smp_init_cpus(void)
{
	if (smp_ops.smp_init_cpus)
		smp_ops.smp_init_cpus();
}

void smp_prepare_cpus(unsigned int max_cpus)
{
	unsigned int ncores = num_possible_cpus();
	if (max_cpus > ncores)
		max_cpus = ncores;
	if (ncores > 1 && max_cpus) {
		unsigned int cpu;
		for_each_possible_cpu(cpu)
			set_cpu_present(cpu, true);
		if (smp_ops.smp_prepare_cpus)
			smp_ops.smp_prepare_cpus(max_cpus);
	}
}

void smp_init(void)
{
	unsigned int cpu;
	for_each_present_cpu(cpu) {
		if (!cpu_online(cpu))
			cpu_up(cpu);
	}
	pr_info("Brought up %u CPUs\n", num_online_cpus());
	pr_info("SMP: Total of %u processors activated.\n", num_online_cpus());
}

static int __cpu_up(unsigned int cpu)
{
	if (!smp_ops.smp_boot_secondary)
		return -ENOSYS;
	init_completion(&cpu_running);
	int ret = smp_ops.smp_boot_secondary(cpu, NULL);
	if (ret == 0) {
		wait_for_completion_timeout(&cpu_running, msecs_to_jiffies(1000));
		if (!cpu_online(cpu)) {
			pr_crit("CPU%u: failed to come online\n", cpu);
			ret = -EIO;
		}
	} else {
		pr_err("CPU%u: failed to boot: %d\n", cpu, ret);
	}
	return ret;
}

int cpu_up(unsigned int cpu)
{
	if (cpu >= NR_CPUS || !cpumask_test_cpu(cpu, cpu_possible_mask)) {
		pr_err("can't online cpu %u because it is not configured as may-hotadd at boot time\n", cpu);
		return -EINVAL;
	}
	mutex_lock(&cpu_add_remove_lock);
	int ret = (cpu_online(cpu) || !cpumask_test_cpu(cpu, cpu_present_mask)) ? -EINVAL : __cpu_up(cpu);
	mutex_unlock(&cpu_add_remove_lock);
	return ret;
}

int cpu_down(unsigned int cpu)
{
	if (cpu >= NR_CPUS)
		return -EINVAL;
	mutex_lock(&cpu_add_remove_lock);
	int ret = 0;
	if (num_online_cpus() == 1)
		ret = -EBUSY;
	else if (!cpu_online(cpu))
		ret = -EINVAL;
	else
		ret = platform_cpu_disable(cpu);
	if (ret) {
		mutex_unlock(&cpu_add_remove_lock);
		return ret;
	}
	init_completion(&cpu_died);
	set_cpu_online(cpu, false);
	smp_send_reschedule((int)cpu);
	if (!wait_for_completion_timeout(&cpu_died, msecs_to_jiffies(5000))) {
		pr_err("CPU%u: cpu didn't die\n", cpu);
	} else {
		printk(KERN_NOTICE "CPU%u: shutdown\n", cpu);
		if (!platform_cpu_kill(cpu))
			printk("CPU%u: unable to kill\n", cpu);
	}
	mutex_unlock(&cpu_add_remove_lock);
	return 0;
}

void smp_send_reschedule(int cpu) { vboard::hw::board_soc().cpus.kick((unsigned)cpu); }

// Runs on the new CPU's context.
static void secondary_start_kernel(void)
{
	unsigned int cpu = (unsigned int)smp_processor_id();
	printk("CPU%u: Booted secondary processor\n", cpu);
	if (smp_ops.smp_secondary_init)
		smp_ops.smp_secondary_init(cpu);
	// The CPU's GIC interface and interrupt context (the kernel's CPU-starting step).
	gic_secondary_init(cpu);
	set_cpu_online(cpu, true);
	complete(&cpu_running);
	local_irq_enable();
	cpu_idle_loop(cpu);
}

void secondary_startup(void)
{
	// Back in the kernel's world: coherent and with caches on.
	set_auxcr(get_auxcr() | ACTLR_SMP);
	set_cr(get_cr() | CR_C);
	secondary_start_kernel();
}

void cpu_die(void)
{
	unsigned int cpu = (unsigned int)smp_processor_id();
	local_irq_disable();
	complete(&cpu_died);
	if (smp_ops.cpu_die)
		smp_ops.cpu_die(cpu);
	// A SoC without a way to stop the core: it stays in WFI until reset.
	for (;;)
		cpu_do_idle();
}
