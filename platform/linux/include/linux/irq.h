/*
 * Ties each interrupt line to the chip that operates its hardware and to the flow handler that
 * drives it. struct irq_data is the shared meeting point: chip operations receive it, and the
 * irqd_ helpers decode its state word. The inline set-up helpers are thin fronts that funnel into
 * __irq_set_handler, irq_set_chip_and_handler_name and irq_modify_status. Generic chips build on
 * this by embedding an irq_chip beside its register layout, so an operation given only an irq_data
 * can find its registers through the chip pointer.
 */
#pragma once
// Interrupt chips, per-line data, flow handlers and generic interrupt chips.
#include <linux/compiler.h>
#include <linux/types.h>
#include <linux/errno.h>
#include <linux/list.h>
#include <linux/spinlock.h>
#include <linux/cpumask.h>
#include <linux/irqreturn.h>
#include <linux/irqnr.h>
#include <asm/irq.h>

struct irq_desc;
struct irq_domain;
struct msi_desc;
struct pt_regs;

typedef unsigned long irq_hw_number_t;
typedef void (*irq_flow_handler_t)(unsigned int irq, struct irq_desc *desc);

// Trigger types (the low bits also sit in the line's settings).
enum {
	IRQ_TYPE_NONE = 0x00000000,
	IRQ_TYPE_EDGE_RISING = 0x00000001,
	IRQ_TYPE_EDGE_FALLING = 0x00000002,
	// An edge on either side is 0x1 | 0x2 = 0x3, so a test for one edge bit also matches this
	// type.
	IRQ_TYPE_EDGE_BOTH = (IRQ_TYPE_EDGE_FALLING | IRQ_TYPE_EDGE_RISING),
	IRQ_TYPE_LEVEL_HIGH = 0x00000004,
	IRQ_TYPE_LEVEL_LOW = 0x00000008,
	IRQ_TYPE_LEVEL_MASK = (IRQ_TYPE_LEVEL_LOW | IRQ_TYPE_LEVEL_HIGH),
	IRQ_TYPE_SENSE_MASK = 0x0000000f,
	// Has the same value as the sense mask, 0xf. Compare against it before testing single trigger
	// bits, since each of them would match.
	IRQ_TYPE_DEFAULT = IRQ_TYPE_SENSE_MASK,
	IRQ_TYPE_PROBE = 0x00000010,

	// Settings begin at bit 8, clear of the trigger nibble and the probe bit, so one word can hold
	// a trigger type together with settings.
	IRQ_LEVEL = (1 << 8),
	IRQ_PER_CPU = (1 << 9),
	IRQ_NOPROBE = (1 << 10),
	IRQ_NOREQUEST = (1 << 11),
	IRQ_NOAUTOEN = (1 << 12),
	IRQ_NO_BALANCING = (1 << 13),
	IRQ_MOVE_PCNTXT = (1 << 14),
	IRQ_NESTED_THREAD = (1 << 15),
	IRQ_NOTHREAD = (1 << 16),
	IRQ_PER_CPU_DEVID = (1 << 17),
	IRQ_IS_POLLED = (1 << 18),
};

// Gathers the trigger nibble and the settings from IRQ_LEVEL to IRQ_IS_POLLED, but not
// IRQ_TYPE_PROBE. A setting added to the enum has to be added here too before this mask covers it.
#define IRQF_MODIFY_MASK                                                                  \
	(IRQ_TYPE_SENSE_MASK | IRQ_NOPROBE | IRQ_NOREQUEST | IRQ_NOAUTOEN | IRQ_MOVE_PCNTXT | \
	 IRQ_LEVEL | IRQ_NO_BALANCING | IRQ_PER_CPU | IRQ_NESTED_THREAD | IRQ_NOTHREAD |     \
	 IRQ_PER_CPU_DEVID | IRQ_IS_POLLED)

// The same pair of conditions, in IRQD_ form, is what irqd_can_balance tests.
#define IRQ_NO_BALANCING_MASK (IRQ_PER_CPU | IRQ_NO_BALANCING)

enum {
	// Success codes for a chip's irq_set_affinity. By Linux convention the NOCOPY form says the
	// chip has already updated the line's affinity mask itself, so the core leaves it alone.
	IRQ_SET_MASK_OK = 0,
	IRQ_SET_MASK_OK_NOCOPY,
};

// What a chip and its flow handler share about one line.
struct irq_data {
	u32 mask;
	unsigned int irq;
	// The number local to the controller, as opposed to irq, which is the system-wide number that
	// drivers request.
	unsigned long hwirq;
	unsigned int node;
	// Holds the IRQD_ bits, with the trigger type in the low four. Go through the irqd_ helpers
	// instead of testing it with IRQ_ constants.
	unsigned int state_use_accessors;
	struct irq_chip *chip;
	struct irq_domain *domain;
	void *handler_data;
	void *chip_data;
	struct msi_desc *msi_desc;
	// An array of one, so the mask is stored inside the structure while its name still decays to
	// the pointer that cpumask functions take.
	struct cpumask affinity[1];
};

// Numbered independently of the IRQ_ settings; only the trigger nibble lines up. For example, bit
// 13 is IRQD_LEVEL here but IRQ_NO_BALANCING there, so mixing the two sets compiles and tests the
// wrong property.
enum {
	IRQD_TRIGGER_MASK = 0xf,
	IRQD_SETAFFINITY_PENDING = (1 << 8),
	IRQD_NO_BALANCING = (1 << 10),
	IRQD_PER_CPU = (1 << 11),
	IRQD_AFFINITY_SET = (1 << 12),
	IRQD_LEVEL = (1 << 13),
	IRQD_WAKEUP_STATE = (1 << 14),
	IRQD_MOVE_PCNTXT = (1 << 15),
	IRQD_IRQ_DISABLED = (1 << 16),
	IRQD_IRQ_MASKED = (1 << 17),
	IRQD_IRQ_INPROGRESS = (1 << 18),
};

// The bool return type matters in these tests: the masked value 0x100 becomes true, whereas
// narrowing it to eight bits would give 0.
static inline bool irqd_is_setaffinity_pending(struct irq_data *d) { return d->state_use_accessors & IRQD_SETAFFINITY_PENDING; }
static inline bool irqd_is_per_cpu(struct irq_data *d) { return d->state_use_accessors & IRQD_PER_CPU; }
static inline bool irqd_can_balance(struct irq_data *d) { return !(d->state_use_accessors & (IRQD_PER_CPU | IRQD_NO_BALANCING)); }
static inline bool irqd_affinity_was_set(struct irq_data *d) { return d->state_use_accessors & IRQD_AFFINITY_SET; }
static inline u32 irqd_get_trigger_type(struct irq_data *d) { return d->state_use_accessors & IRQD_TRIGGER_MASK; }
// Replaces the nibble and keeps the other state. A word of 0x10008 (disabled, level low) given
// IRQ_TYPE_EDGE_RISING becomes 0x10000, then 0x10001. The update takes two separate steps, so
// callers must serialise it, and IRQD_LEVEL is not adjusted.
static inline void irqd_set_trigger_type(struct irq_data *d, u32 type)
{
	d->state_use_accessors &= ~IRQD_TRIGGER_MASK;
	d->state_use_accessors |= type & IRQD_TRIGGER_MASK;
}
static inline bool irqd_is_level_type(struct irq_data *d) { return d->state_use_accessors & IRQD_LEVEL; }
static inline bool irqd_is_wakeup_set(struct irq_data *d) { return d->state_use_accessors & IRQD_WAKEUP_STATE; }
static inline bool irqd_can_move_in_process_context(struct irq_data *d) { return d->state_use_accessors & IRQD_MOVE_PCNTXT; }
static inline bool irqd_irq_disabled(struct irq_data *d) { return d->state_use_accessors & IRQD_IRQ_DISABLED; }
static inline bool irqd_irq_masked(struct irq_data *d) { return d->state_use_accessors & IRQD_IRQ_MASKED; }
static inline bool irqd_irq_inprogress(struct irq_data *d) { return d->state_use_accessors & IRQD_IRQ_INPROGRESS; }
static inline irq_hw_number_t irqd_to_hwirq(struct irq_data *d) { return d->hwirq; }

// The operations of an interrupt controller on one of its lines.
struct irq_chip {
	const char *name;
	unsigned int (*irq_startup)(struct irq_data *data);
	void (*irq_shutdown)(struct irq_data *data);
	void (*irq_enable)(struct irq_data *data);
	void (*irq_disable)(struct irq_data *data);
	void (*irq_ack)(struct irq_data *data);
	void (*irq_mask)(struct irq_data *data);
	void (*irq_mask_ack)(struct irq_data *data);
	void (*irq_unmask)(struct irq_data *data);
	void (*irq_eoi)(struct irq_data *data);
	int (*irq_set_affinity)(struct irq_data *data, const struct cpumask *dest, bool force);
	int (*irq_retrigger)(struct irq_data *data);
	int (*irq_set_type)(struct irq_data *data, unsigned int flow_type);
	int (*irq_set_wake)(struct irq_data *data, unsigned int on);
	// Paired with irq_bus_sync_unlock for controllers behind a slow bus such as I2C: changes made
	// between the two can be cached and then written out where sleeping is allowed.
	void (*irq_bus_lock)(struct irq_data *data);
	void (*irq_bus_sync_unlock)(struct irq_data *data);
	void (*irq_cpu_online)(struct irq_data *data);
	void (*irq_cpu_offline)(struct irq_data *data);
	void (*irq_suspend)(struct irq_data *data);
	void (*irq_resume)(struct irq_data *data);
	void (*irq_pm_shutdown)(struct irq_data *data);
	void (*irq_print_chip)(struct irq_data *data, void *p);
	unsigned long flags;
};

enum {
	IRQCHIP_SET_TYPE_MASKED = (1 << 0),
	IRQCHIP_EOI_IF_HANDLED = (1 << 1),
	IRQCHIP_MASK_ON_SUSPEND = (1 << 2),
	IRQCHIP_ONOFFLINE_ENABLED = (1 << 3),
	IRQCHIP_SKIP_SET_WAKE = (1 << 4),
	IRQCHIP_ONESHOT_SAFE = (1 << 5),
};

extern struct irq_chip no_irq_chip;
extern struct irq_chip dummy_irq_chip;

// Flow handlers.
void handle_level_irq(unsigned int irq, struct irq_desc *desc);
void handle_edge_irq(unsigned int irq, struct irq_desc *desc);
void handle_fasteoi_irq(unsigned int irq, struct irq_desc *desc);
void handle_simple_irq(unsigned int irq, struct irq_desc *desc);
void handle_percpu_irq(unsigned int irq, struct irq_desc *desc);
void handle_percpu_devid_irq(unsigned int irq, struct irq_desc *desc);
void handle_nested_irq(unsigned int irq);
void handle_bad_irq(unsigned int irq, struct irq_desc *desc);

// Setting up a line.
int irq_set_chip(unsigned int irq, struct irq_chip *chip);
int irq_set_handler_data(unsigned int irq, void *data);
int irq_set_chip_data(unsigned int irq, void *data);
int irq_set_irq_type(unsigned int irq, unsigned int type);
void __irq_set_handler(unsigned int irq, irq_flow_handler_t handle, int is_chained, const char *name);
static inline void irq_set_handler(unsigned int irq, irq_flow_handler_t handle)
{
	// The zero marks the handler as not chained, which is the only difference from
	// irq_set_chained_handler.
	__irq_set_handler(irq, handle, 0, NULL);
}
// A chained handler demultiplexes a parent line: the line is enabled at once and cannot be
// requested.
static inline void irq_set_chained_handler(unsigned int irq, irq_flow_handler_t handle)
{
	// Because the line goes live within this call, store anything the handler reads, such as its
	// irq_set_handler_data pointer, beforehand.
	__irq_set_handler(irq, handle, 1, NULL);
}
void irq_set_chip_and_handler_name(unsigned int irq, struct irq_chip *chip,
				   irq_flow_handler_t handle, const char *name);
static inline void irq_set_chip_and_handler(unsigned int irq, struct irq_chip *chip,
					    irq_flow_handler_t handle)
{
	irq_set_chip_and_handler_name(irq, chip, handle, NULL);
}
int irq_set_percpu_devid(unsigned int irq);

// Takes IRQ_ settings, not IRQD_ bits. The wrappers below pass 0 for whichever side they leave
// unchanged.
void irq_modify_status(unsigned int irq, unsigned long clr, unsigned long set);
static inline void irq_set_status_flags(unsigned int irq, unsigned long set) { irq_modify_status(irq, 0, set); }
static inline void irq_clear_status_flags(unsigned int irq, unsigned long clr) { irq_modify_status(irq, clr, 0); }
static inline void irq_set_noprobe(unsigned int irq) { irq_modify_status(irq, 0, IRQ_NOPROBE); }
// The setting is a prohibition, so permitting probing means clearing it; irq_set_thread follows
// the same inverted pattern.
static inline void irq_set_probe(unsigned int irq) { irq_modify_status(irq, IRQ_NOPROBE, 0); }
static inline void irq_set_nothread(unsigned int irq) { irq_modify_status(irq, 0, IRQ_NOTHREAD); }
static inline void irq_set_thread(unsigned int irq) { irq_modify_status(irq, IRQ_NOTHREAD, 0); }
static inline void irq_set_nested_thread(unsigned int irq, bool nest)
{
	if (nest)
		irq_set_status_flags(irq, IRQ_NESTED_THREAD);
	else
		irq_clear_status_flags(irq, IRQ_NESTED_THREAD);
}
// Evaluates irq and discards it. The cls argument is dropped by the preprocessor, so it need not
// even name a declared object.
#define irq_set_lockdep_class(irq, cls) do { (void)(irq); } while (0)

// ARM's valid/probe/auto-enable flags of a line (set_irq_flags).
#define IRQF_VALID (1 << 0)
// These values overlap the request flags: this one is 0x2, as is IRQF_TRIGGER_FALLING. Use them
// with set_irq_flags, not request_irq.
#define IRQF_PROBE (1 << 1)
#define IRQF_NOAUTOEN (1 << 2)
void set_irq_flags(unsigned int irq, unsigned int flags);

struct irq_data *irq_get_irq_data(unsigned int irq);
struct irq_chip *irq_get_chip(unsigned int irq);
void *irq_get_chip_data(unsigned int irq);
void *irq_get_handler_data(unsigned int irq);
u32 irq_get_trigger_type(unsigned int irq);
// These read fields of an irq_data already in hand, sparing the lookup by number that the irq_get_
// calls take.
static inline struct irq_chip *irq_data_get_irq_chip(struct irq_data *d) { return d->chip; }
static inline void *irq_data_get_irq_chip_data(struct irq_data *d) { return d->chip_data; }
static inline void *irq_data_get_irq_handler_data(struct irq_data *d) { return d->handler_data; }
static inline struct msi_desc *irq_data_get_msi(struct irq_data *d) { return d->msi_desc; }

// Descriptors: numbers handed out from a bitmap. Numbers 0..15 are reserved at start-up, so
// the first dynamically allocated block lands above the GIC's lines.
int __irq_alloc_descs(int irq, unsigned int from, unsigned int cnt, int node, void *owner);
#define irq_alloc_descs(irq, from, cnt, node) __irq_alloc_descs(irq, from, cnt, node, NULL)
#define irq_alloc_desc(node) irq_alloc_descs(-1, 0, 1, node)
// Giving the same number as irq and from asks for exactly that line, where -1 leaves the choice to
// the allocator. The argument is expanded twice, so it must have no side effects.
#define irq_alloc_desc_at(at, node) irq_alloc_descs(at, at, 1, node)
#define irq_alloc_desc_from(from, node) irq_alloc_descs(-1, from, 1, node)
void irq_free_descs(unsigned int irq, unsigned int cnt);
static inline void irq_free_desc(unsigned int irq) { irq_free_descs(irq, 1); }
int irq_reserve_irqs(unsigned int from, unsigned int cnt);
static inline int irq_reserve_irq(unsigned int irq) { return irq_reserve_irqs(irq, 1); }

// The architecture's interrupt entry: the root controller's handler, called on each CPU's
// interrupt context with the CPU's registers (none here).
void set_handle_irq(void (*handle_irq)(struct pt_regs *));
void handle_IRQ(unsigned int irq, struct pt_regs *regs);
// The root controller's per-CPU set-up, run on every CPU's interrupt context before it serves
// its first interrupt (the GIC's banked CPU-interface registers).
void set_irq_cpu_init(void (*cpu_init)(unsigned int cpu));

// Generic interrupt chips: one register block serving up to 32 lines.
struct irq_chip_regs {
	// Register offsets relative to the generic chip's reg_base, not addresses.
	unsigned long enable;
	unsigned long disable;
	unsigned long mask;
	unsigned long ack;
	unsigned long eoi;
	unsigned long type;
	unsigned long polarity;
};

struct irq_chip_type {
	// Must stay embedded by value, because irq_data_get_chip_type steps from this member back to
	// the enclosing structure.
	struct irq_chip chip;
	struct irq_chip_regs regs;
	irq_flow_handler_t handler;
	u32 type;
	u32 mask_cache_priv;
	// Points to the cache in use: the one shared in irq_chip_generic, or mask_cache_priv when
	// IRQ_GC_MASK_CACHE_PER_TYPE is given.
	u32 *mask_cache;
};

struct irq_chip_generic {
	// Protects the cached register values, which are updated together with the hardware they
	// mirror.
	raw_spinlock_t lock;
	void __iomem *reg_base;
	unsigned int irq_base;
	unsigned int irq_cnt;
	u32 mask_cache;
	u32 type_cache;
	u32 polarity_cache;
	u32 wake_enabled;
	u32 wake_active;
	unsigned int num_ct;
	void *private_data; /* the kernel's "private" (a C++ keyword) */
	unsigned long installed;
	unsigned long unused;
	struct irq_domain *domain;
	struct list_head list;
	// Takes no space in sizeof, so an allocation must add num_ct elements, and the array must
	// remain the last member. With num_ct of 2, only entries 0 and 1 exist.
	struct irq_chip_type chip_types[0];
};
enum irq_gc_flags {
	// Joining flags with the built-in | yields an integer, which C++ will not turn back into
	// irq_gc_flags without a cast.
	IRQ_GC_INIT_MASK_CACHE = 1 << 0,
	IRQ_GC_INIT_NESTED_LOCK = 1 << 1,
	IRQ_GC_MASK_CACHE_PER_TYPE = 1 << 2,
	IRQ_GC_NO_MASK = 1 << 3,
};

void irq_gc_noop(struct irq_data *d);
void irq_gc_mask_disable_reg(struct irq_data *d);
void irq_gc_mask_set_bit(struct irq_data *d);
void irq_gc_mask_clr_bit(struct irq_data *d);
void irq_gc_unmask_enable_reg(struct irq_data *d);
void irq_gc_ack_set_bit(struct irq_data *d);
void irq_gc_ack_clr_bit(struct irq_data *d);
void irq_gc_mask_disable_reg_and_ack(struct irq_data *d);
void irq_gc_eoi(struct irq_data *d);
int irq_gc_set_wake(struct irq_data *d, unsigned int on);

struct irq_chip_generic *irq_alloc_generic_chip(const char *name, int nr_ct, unsigned int irq_base,
						void __iomem *reg_base, irq_flow_handler_t handler);
void irq_setup_generic_chip(struct irq_chip_generic *gc, u32 msk, enum irq_gc_flags flags,
			    unsigned int clr, unsigned int set);
int irq_setup_alt_chip(struct irq_data *d, unsigned int type);
void irq_remove_generic_chip(struct irq_chip_generic *gc, u32 msk, unsigned int clr,
			     unsigned int set);

static inline struct irq_chip_type *irq_data_get_chip_type(struct irq_data *d)
{
	// Valid only if d->chip points to the chip member of an irq_chip_type. Nothing checks this,
	// and for a standalone irq_chip the result would be a meaningless address.
	return container_of(d->chip, struct irq_chip_type, chip);
}

// Does not disable interrupts. A caller outside interrupt context must do so first, or a handler
// on the same CPU wanting this lock would spin forever.
static inline void irq_gc_lock(struct irq_chip_generic *gc) { raw_spin_lock(&gc->lock); }
static inline void irq_gc_unlock(struct irq_chip_generic *gc) { raw_spin_unlock(&gc->lock); }

// The value comes first and the address second, as with writel.
void irq_reg_writel(u32 val, void __iomem *addr);
u32 irq_reg_readl(void __iomem *addr);
