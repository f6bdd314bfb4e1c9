// Interrupt descriptors: one static table of NR_IRQS, numbers handed out from a bitmap.
#include "internals.h"

#include <linux/kernel.h>
#include <linux/slab.h>

#include <atomic>
#include <mutex>

int nr_irqs = NR_IRQS;

namespace {

// Which numbers are allocated: read without a lock (every irq_to_desc), changed under lock.
struct alloc_map {
	std::atomic<u32> w[NR_IRQS / 32];
	bool test(unsigned int i) const { return w[i / 32].load(std::memory_order_acquire) & (1u << (i % 32)); }
	void set(unsigned int i) { w[i / 32].fetch_or(1u << (i % 32)); }
	void reset(unsigned int i) { w[i / 32].fetch_and(~(1u << (i % 32))); }
};

struct desc_table {
	struct irq_desc desc[NR_IRQS];
	alloc_map allocated{};
	std::mutex lock; // allocation; descriptors have their own locks
};

void reset_desc(struct irq_desc *desc, unsigned int irq)
{
	// A line starts unrequestable and disabled until its controller sets it up.
	memset(&desc->irq_data, 0, sizeof(desc->irq_data));
	desc->irq_data.irq = irq;
	desc->irq_data.chip = &no_irq_chip;
	desc->irq_data.state_use_accessors = IRQD_IRQ_DISABLED | IRQD_IRQ_MASKED;
	cpumask_copy(desc->irq_data.affinity, cpu_possible_mask);
	desc->handle_irq = handle_bad_irq;
	desc->action = NULL;
	desc->status_use_accessors = IRQ_NOREQUEST | IRQ_NOPROBE;
	desc->istate = 0;
	desc->depth = 1;
	desc->wake_depth = 0;
	desc->irq_count = 0;
	desc->last_unhandled = 0;
	desc->irqs_unhandled = 0;
	desc->percpu_enabled = NULL;
	desc->affinity_hint = NULL;
	desc->threads_oneshot = 0;
	atomic_set(&desc->threads_active, 0);
	desc->name = NULL;
	memset(desc->kstat_storage, 0, sizeof(desc->kstat_storage));
	desc->kstat_irqs = desc->kstat_storage;
}

desc_table &T()
{
	static desc_table *t = [] {
		auto *n = new desc_table; // contexts may still touch descriptors at exit
		for (unsigned int i = 0; i < NR_IRQS; i++) {
			struct irq_desc *d = &n->desc[i];
			spin_lock_init(&d->lock);
			init_waitqueue_head(&d->wait_for_threads);
			reset_desc(d, i);
		}
		// The first numbers are the architecture's legacy ones, never handed out, so 0
		// stays "no interrupt" and the GIC's block starts at 16 with number == ID.
		for (unsigned int i = 0; i < NR_IRQS_LEGACY; i++)
			n->allocated.set(i);
		return n;
	}();
	return *t;
}

} // namespace

// NULL for a number that is not allocated, as with the kernel's sparse descriptors.
struct irq_desc *irq_to_desc(unsigned int irq)
{
	desc_table &t = T();
	return irq < NR_IRQS && t.allocated.test(irq) ? &t.desc[irq] : NULL;
}

int __irq_alloc_descs(int irq, unsigned int from, unsigned int cnt, int node, void *owner)
{
	desc_table &t = T();
	if (!cnt)
		return -EINVAL;
	if (irq >= 0) {
		if (from > (unsigned int)irq)
			return -EINVAL;
		from = irq;
	}
	std::lock_guard g(t.lock);
	unsigned int start = from;
	for (;;) {
		if (start + cnt > NR_IRQS)
			return -ENOMEM;
		unsigned int i = 0;
		while (i < cnt && !t.allocated.test(start + i))
			i++;
		if (i == cnt)
			break;
		if (irq >= 0)
			return -EEXIST;
		start += i + 1;
	}
	for (unsigned int i = 0; i < cnt; i++) {
		t.allocated.set(start + i);
		reset_desc(&t.desc[start + i], start + i);
	}
	return (int)start;
}

void irq_free_descs(unsigned int from, unsigned int cnt)
{
	desc_table &t = T();
	if (from >= NR_IRQS || from + cnt > NR_IRQS)
		return;
	std::lock_guard g(t.lock);
	for (unsigned int i = from; i < from + cnt; i++) {
		t.allocated.reset(i);
		reset_desc(&t.desc[i], i);
	}
}

int irq_reserve_irqs(unsigned int from, unsigned int cnt)
{
	desc_table &t = T();
	if (!cnt || from + cnt > NR_IRQS)
		return -EINVAL;
	std::lock_guard g(t.lock);
	for (unsigned int i = from; i < from + cnt; i++)
		if (t.allocated.test(i))
			return -EEXIST;
	for (unsigned int i = from; i < from + cnt; i++)
		t.allocated.set(i);
	return 0;
}

int generic_handle_irq(unsigned int irq)
{
	struct irq_desc *desc = irq_to_desc(irq);
	if (!desc)
		return -EINVAL;
	generic_handle_irq_desc(irq, desc);
	return 0;
}

unsigned int kstat_irqs_cpu(unsigned int irq, int cpu)
{
	struct irq_desc *desc = irq_to_desc(irq);
	if (!desc || cpu < 0 || cpu >= NR_CPUS)
		return 0;
	return __atomic_load_n(&desc->kstat_irqs[cpu], __ATOMIC_RELAXED);
}

unsigned int kstat_irqs(unsigned int irq)
{
	unsigned int sum = 0;
	for (int cpu = 0; cpu < NR_CPUS; cpu++)
		sum += kstat_irqs_cpu(irq, cpu);
	return sum;
}

struct irq_data *irq_get_irq_data(unsigned int irq)
{
	struct irq_desc *desc = irq_to_desc(irq);
	return desc ? &desc->irq_data : NULL;
}

struct irq_chip *irq_get_chip(unsigned int irq)
{
	struct irq_data *d = irq_get_irq_data(irq);
	return d ? d->chip : NULL;
}

void *irq_get_chip_data(unsigned int irq)
{
	struct irq_data *d = irq_get_irq_data(irq);
	return d ? d->chip_data : NULL;
}

void *irq_get_handler_data(unsigned int irq)
{
	struct irq_data *d = irq_get_irq_data(irq);
	return d ? d->handler_data : NULL;
}

u32 irq_get_trigger_type(unsigned int irq)
{
	struct irq_data *d = irq_get_irq_data(irq);
	return d ? irqd_get_trigger_type(d) : 0;
}
