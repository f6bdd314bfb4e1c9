// The calling core's coprocessor registers, WFI and the SCU helpers, over the core models.
#include <asm/cp15.h>
#include <asm/io.h>
#include <asm/proc-fns.h>
#include <asm/sections.h>
#include <asm/smp_scu.h>
#include <linux/smp.h>
#include <hw/soc.h>
#include <vboard/boot.h>

namespace {

// Returns a reference into the calling core's register set, so the setters below change the model
// itself. The core is looked up on each call, so the result follows whichever CPU is executing.
vboard::hw::cpu_cores::cp15 &me()
{
	return vboard::hw::board_soc().cpus.regs((unsigned)raw_smp_processor_id());
}

constexpr unsigned SCU_CTRL = 0x00, SCU_CONFIG = 0x04, SCU_CPU_STATUS = 0x08;

} // namespace

unsigned int get_cr(void) { return me().sctlr; }
void set_cr(unsigned int val) { me().sctlr = val; }
unsigned int get_auxcr(void) { return me().actlr; }
void set_auxcr(unsigned int val) { me().actlr = val; }
u32 read_cpu_diag_reg(void) { return me().diag; }
void write_cpu_diag_reg(u32 val) { me().diag = val; }
u32 read_cpu_cbar(void) { return me().cbar; }

void cpu_do_idle(void) { vboard::hw::board_soc().cpus.wfi(); }

phys_addr_t __pa_symbol_addr(const volatile void *x) { return vboard::hw::entry_phys((const void *)x); }

unsigned long scu_a9_get_base(void) { return read_cpu_cbar(); }

unsigned int scu_get_core_count(void __iomem *scu_base)
{
	// The low two bits hold the core count minus one, so 0 means one core and 3 means four.
	return (readl_relaxed(scu_base + SCU_CONFIG) & 0x03) + 1;
}

void scu_enable(void __iomem *scu_base)
{
	u32 scu_ctrl = readl_relaxed(scu_base + SCU_CTRL);
	// Skips the write when bit 0 is already set; otherwise the other control bits are written back
	// unchanged.
	if (scu_ctrl & 1)
		return;
	writel_relaxed(scu_ctrl | 1, scu_base + SCU_CTRL);
}

int scu_power_mode(void __iomem *scu_base, unsigned int mode)
{
	unsigned int cpu = (unsigned int)raw_smp_processor_id() & 3;
	// Modes 0, 2 and 3 are accepted. Each core has its own status byte, so CPU 2 writes offset
	// 0x0A and leaves its neighbours alone.
	if (mode > 3 || mode == 1)
		return -EINVAL;
	writeb_relaxed(mode, scu_base + SCU_CPU_STATUS + cpu);
	return 0;
}

bool cpu_chip_was_reset(void) { return vboard::state() == vboard::board_state::reset; }
