// CPU masks. The boot CPU 0 is possible, present and online from the start; the SMP start-up
// code brings up the others.
#include "core.h"

#include <linux/cpumask.h>
#include <linux/smp.h>

struct cpumask __cpu_possible_mask = {{1}};
struct cpumask __cpu_online_mask = {{1}};
struct cpumask __cpu_present_mask = {{1}};

static const struct cpumask single_cpu_masks[NR_CPUS] = {{{1}}, {{2}}, {{4}}, {{8}}};

const struct cpumask *cpumask_of(unsigned int cpu) { return &single_cpu_masks[cpu % NR_CPUS]; }

void set_cpu_online(unsigned int cpu, bool online)
{
	if (online)
		cpumask_set_cpu(cpu, &__cpu_online_mask);
	else
		cpumask_clear_cpu(cpu, &__cpu_online_mask);
}

void set_cpu_possible(unsigned int cpu, bool possible)
{
	if (possible)
		cpumask_set_cpu(cpu, &__cpu_possible_mask);
	else
		cpumask_clear_cpu(cpu, &__cpu_possible_mask);
}

void set_cpu_present(unsigned int cpu, bool present)
{
	if (present)
		cpumask_set_cpu(cpu, &__cpu_present_mask);
	else
		cpumask_clear_cpu(cpu, &__cpu_present_mask);
}

int raw_smp_processor_id(void) { return vboard::sched::cur()->cpu; }
