#pragma once
// SMP start-up and CPU hot-unplug of the architecture layer. The machine description's
// operations start and stop the secondary cores; the generic code below brings them online
// and takes them down. Each secondary core runs on a context of its own (a host thread
// bound to that CPU), entered at the address the SoC code hands its core.
#include <linux/compiler.h>
#include <linux/types.h>
#include <linux/cpumask.h>
#include <linux/smp.h>

struct task_struct;

// Slot order as the kernel's record.
struct smp_operations {
	void (*smp_init_cpus)(void);
	void (*smp_prepare_cpus)(unsigned int max_cpus);
	void (*smp_secondary_init)(unsigned int cpu);
	int (*smp_boot_secondary)(unsigned int cpu, struct task_struct *idle);
	// 1 when the CPU is dead, 0 when it could not be killed.
	int (*cpu_kill)(unsigned int cpu);
	// Runs on the dying CPU and does not return.
	void (*cpu_die)(unsigned int cpu);
	int (*cpu_disable)(unsigned int cpu);
};

void smp_set_ops(struct smp_operations *ops);

// The boot's steps: the CPUs the tree and the SoC have (setup_arch), the SoC's preparation
// (before the early initcalls), and every present CPU brought online (after them).
void smp_init_cpus(void);
void smp_prepare_cpus(unsigned int max_cpus);
void smp_init(void);

// Where a secondary CPU's own start-up stub branches once its core is set up.
void secondary_startup(void);
// The dying CPU's end of a hot-unplug: reports its death and calls the operations' cpu_die.
void cpu_die(void) __noreturn;

// Wakes a CPU that waits in WFI (the kernel's reschedule interrupt).
void smp_send_reschedule(int cpu);
