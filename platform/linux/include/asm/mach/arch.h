#pragma once
// Machine descriptions: what the architecture layer needs to start one kind of board. The boot
// picks the description whose device-tree compatible list best matches the tree's root and
// runs its hooks in this order: map_io, init_early, init_irq, init_time, then init_machine
// at arch initcall level and init_late at late initcall level.
//
// DT_MACHINE_START(NAME, "name") ... MACHINE_END defines the named record __mach_desc_NAME;
// the link-order table (kernel/init/linkorder.cpp) lists the image's descriptions.
#include <linux/types.h>

struct pt_regs;
struct smp_operations;

struct machine_desc {
	unsigned int nr; // ~0 for a device-tree machine
	const char *name;
	unsigned long atag_offset;
	const char *const *dt_compat; // NULL-terminated
	unsigned int nr_irqs;
	phys_addr_t dma_zone_size;

	struct smp_operations *smp;
	bool (*smp_init)(void);
	void (*reserve)(void);
	void (*map_io)(void);
	void (*init_early)(void);
	void (*init_irq)(void);
	void (*init_time)(void);
	void (*init_machine)(void);
	void (*init_late)(void);
	void (*handle_irq)(struct pt_regs *);
	void (*restart)(char mode, const char *cmd);
};

// The description the boot chose (NULL before).
extern const struct machine_desc *machine_desc;

// Designated initialisers follow the field order above.
#define DT_MACHINE_START(_name, _namestr)                                  \
	extern const struct machine_desc __mach_desc_##_name;              \
	const struct machine_desc __mach_desc_##_name = {                  \
		.nr = ~0u,                                                 \
		.name = _namestr,

#define MACHINE_START(_type, _name)                                        \
	extern const struct machine_desc __mach_desc_##_type;              \
	const struct machine_desc __mach_desc_##_type = {                  \
		.nr = MACH_TYPE_##_type,                                   \
		.name = _name,

#define MACHINE_END };
