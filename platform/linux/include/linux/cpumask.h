/*
 * Represents a set of CPUs as bits of one word and declares three global sets: possible, online
 * and present. The lower-case mask macros give const views of these sets, and the iterators, the
 * counts and cpu_online all read through those views. Changes to the global sets have their own
 * setters, declared at the end.
 */
#pragma once
// CPU masks of the board's (up to four) cores.
#include <linux/types.h>
#include <linux/bitops.h>

#define NR_CPUS 4
#define CONFIG_NR_CPUS 4
struct cpumask {
	unsigned long bits[1];
};
typedef struct cpumask cpumask_t;
typedef struct cpumask *cpumask_var_t_ptr;

extern struct cpumask __cpu_possible_mask, __cpu_online_mask, __cpu_present_mask;
#define cpu_possible_mask ((const struct cpumask *)&__cpu_possible_mask)
#define cpu_online_mask ((const struct cpumask *)&__cpu_online_mask)
#define cpu_present_mask ((const struct cpumask *)&__cpu_present_mask)
const struct cpumask *cpumask_of(unsigned int cpu);
#define cpumask_bits(m) ((m)->bits)
static inline void cpumask_set_cpu(unsigned int cpu, struct cpumask *m) { set_bit(cpu, m->bits); }
static inline void cpumask_clear_cpu(unsigned int cpu, struct cpumask *m) { clear_bit(cpu, m->bits); }
static inline int cpumask_test_cpu(unsigned int cpu, const struct cpumask *m) { return test_bit(cpu, m->bits); }
static inline void cpumask_clear(struct cpumask *m) { m->bits[0] = 0; }
static inline void cpumask_copy(struct cpumask *d, const struct cpumask *s) { d->bits[0] = s->bits[0]; }
// Bits from NR_CPUS up are ignored: a mask of 0x13 weighs 2, because bit 4 is cut off.
static inline unsigned int cpumask_weight(const struct cpumask *m) { return hweight_long(m->bits[0] & 0xf); }
// The zero test comes first because __ffs has no defined result for 0. An empty mask yields
// NR_CPUS, while 0xc yields 2.
static inline unsigned int cpumask_first(const struct cpumask *m) { return m->bits[0] ? __ffs(m->bits[0]) : NR_CPUS; }
static inline bool cpumask_empty(const struct cpumask *m) { return !(m->bits[0] & 0xf); }
// The mask is tested again on each pass, so bits changed inside the loop affect later CPUs. After
// a full run cpu equals NR_CPUS.
#define for_each_cpu(cpu, mask) for ((cpu) = 0; (cpu) < NR_CPUS; (cpu)++) if (cpumask_test_cpu(cpu, mask))
#define for_each_possible_cpu(cpu) for_each_cpu(cpu, cpu_possible_mask)
#define for_each_online_cpu(cpu) for_each_cpu(cpu, cpu_online_mask)
#define for_each_present_cpu(cpu) for_each_cpu(cpu, cpu_present_mask)
#define num_online_cpus() cpumask_weight(cpu_online_mask)
#define num_possible_cpus() cpumask_weight(cpu_possible_mask)
#define num_present_cpus() cpumask_weight(cpu_present_mask)
#define cpu_online(cpu) cpumask_test_cpu((cpu), cpu_online_mask)
void set_cpu_online(unsigned int cpu, bool online);
void set_cpu_possible(unsigned int cpu, bool possible);
void set_cpu_present(unsigned int cpu, bool present);
