// /sys/devices/system/cpu: the CPU masks as lists ("0-3") and each hot-pluggable CPU's
// "online" switch.
#include <linux/cpu.h>
#include <linux/kernel.h>
#include <linux/mm.h>
#include <linux/slab.h>
#include <linux/string.h>
#include <linux/sysfs.h>

#include <string>

namespace {

// "0-3", "0,2-3", or an empty line for an empty mask.
ssize_t print_cpulist(char *buf, const struct cpumask *mask)
{
	std::string s;
	for (unsigned int cpu = 0; cpu < NR_CPUS; cpu++) {
		if (!cpumask_test_cpu(cpu, mask))
			continue;
		unsigned int last = cpu;
		// Extends the run to its last consecutive CPU. With CPUs 0, 2 and 3 set, the first run
		// gives "0" and the second, from 2 to 3, gives "2-3", joined as "0,2-3".
		while (last + 1 < NR_CPUS && cpumask_test_cpu(last + 1, mask))
			last++;
		if (!s.empty())
			s += ",";
		s += std::to_string(cpu);
		if (last != cpu)
			s += "-" + std::to_string(last);
		// The loop's own increment then moves past the run, so none of its CPUs is printed twice.
		cpu = last;
	}
	return scnprintf(buf, PAGE_SIZE, "%s\n", s.c_str());
}

ssize_t online_show(struct kobject *, struct kobj_attribute *, char *buf) { return print_cpulist(buf, cpu_online_mask); }
ssize_t possible_show(struct kobject *, struct kobj_attribute *, char *buf) { return print_cpulist(buf, cpu_possible_mask); }
ssize_t present_show(struct kobject *, struct kobj_attribute *, char *buf) { return print_cpulist(buf, cpu_present_mask); }
ssize_t offline_show(struct kobject *, struct kobj_attribute *, char *buf)
{
	struct cpumask m;
	// Possible but not online: 0xF and 0x3 leave 0xC, printed as "2-3". Only the first mask word
	// is filled in, so NR_CPUS must fit in one unsigned long.
	m.bits[0] = cpu_possible_mask->bits[0] & ~cpu_online_mask->bits[0];
	return print_cpulist(buf, &m);
}
ssize_t kernel_max_show(struct kobject *, struct kobj_attribute *, char *buf)
{
	// The highest CPU number the build allows, not the count.
	return scnprintf(buf, PAGE_SIZE, "%d\n", NR_CPUS - 1);
}

struct kobj_attribute mask_attrs[] = {
	__ATTR(online, 0444, online_show, NULL),
	__ATTR(offline, 0444, offline_show, NULL),
	__ATTR(possible, 0444, possible_show, NULL),
	__ATTR(present, 0444, present_show, NULL),
	__ATTR(kernel_max, 0444, kernel_max_show, NULL),
};

struct kobject *cpu_kobj[NR_CPUS];

// Finds the CPU by its kobject's slot in cpu_kobj; NR_CPUS means no match.
unsigned int cpu_of(struct kobject *kobj)
{
	for (unsigned int cpu = 0; cpu < NR_CPUS; cpu++)
		if (cpu_kobj[cpu] == kobj)
			return cpu;
	return NR_CPUS;
}

ssize_t cpu_online_show(struct kobject *kobj, struct kobj_attribute *, char *buf)
{
	return scnprintf(buf, PAGE_SIZE, "%d\n", cpu_online(cpu_of(kobj)) ? 1 : 0);
}

ssize_t cpu_online_store(struct kobject *kobj, struct kobj_attribute *, const char *buf, size_t count)
{
	unsigned int cpu = cpu_of(kobj);
	bool on;
	if (cpu >= NR_CPUS)
		return -ENODEV;
	if (kstrtobool(buf, &on))
		return -EINVAL;
	// Asking for the state the CPU is in already succeeds, as writing the same value does.
	if (on == (bool)cpu_online(cpu))
		return (ssize_t)count;
	// A successful store returns count to show that the whole write was consumed; an error from
	// cpu_up or cpu_down goes back to the writer as it is.
	int ret = on ? cpu_up(cpu) : cpu_down(cpu);
	return ret ? ret : (ssize_t)count;
}

struct kobj_attribute cpu_online_attr = __ATTR(online, 0644, cpu_online_show, cpu_online_store);

} // namespace

void cpu_dev_init(void)
{
	static bool done;
	if (done)
		return;
	// Set before the work starts, so a failed attempt is not repeated by a later call.
	done = true;
	struct kobject *devices = kobject_create_and_add("devices", NULL);
	// Each step passes a null parent on, so the one test below covers all three directories.
	struct kobject *system = devices ? kobject_create_and_add("system", devices) : NULL;
	struct kobject *cpu = system ? kobject_create_and_add("cpu", system) : NULL;
	if (!cpu) {
		pr_err("cpu: cannot create /sys/devices/system/cpu\n");
		return;
	}
	for (auto &a : mask_attrs)
		sysfs_create_file(cpu, &a.attr);
	for (unsigned int n = 0; n < NR_CPUS; n++) {
		if (!cpumask_test_cpu(n, cpu_possible_mask))
			continue;
		char name[8];
		snprintf(name, sizeof(name), "cpu%u", n);
		// The slot is filled before the online file is created, because that file's handlers find
		// their CPU through cpu_of().
		cpu_kobj[n] = kobject_create_and_add(name, cpu);
		// The boot CPU cannot be taken down: it has no switch.
		if (cpu_kobj[n] && n != 0)
			sysfs_create_file(cpu_kobj[n], &cpu_online_attr.attr);
	}
}
