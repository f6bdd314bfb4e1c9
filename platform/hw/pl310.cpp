// Model of the PL310 L2 cache controller's registers (revision r3p2). The cache itself is
// not modelled: the host keeps memory coherent, so maintenance by way completes at once
// (the way bits self-clear) and sync reads back 0.
// Choice: the auxiliary control register is writable only while the cache is disabled, as
// the hardware requires; a write while enabled is logged and ignored.
#include <hw/soc.h>

#include <linux/printk.h>

namespace vboard::hw {

namespace {

constexpr uint32_t CACHE_ID = 0x000, CACHE_TYPE = 0x004;
constexpr uint32_t CTRL = 0x100, AUX_CTRL = 0x104, TAG_LATENCY = 0x108, DATA_LATENCY = 0x10C;
constexpr uint32_t EV_CNT_CTRL = 0x200, INTR_MASK = 0x214, INTR_RAW = 0x21C, INTR_CLEAR = 0x220;
constexpr uint32_t CACHE_SYNC = 0x730, INV_LINE_PA = 0x770, INV_WAY = 0x77C;
constexpr uint32_t CLEAN_LINE_PA = 0x7B0, CLEAN_WAY = 0x7BC, CLEAN_INV_LINE_PA = 0x7F0;
constexpr uint32_t CLEAN_INV_WAY = 0x7FC, LOCKDOWN_D = 0x900, LOCKDOWN_I = 0x904;
constexpr uint32_t DEBUG_CTRL = 0xF40, PREFETCH_CTRL = 0xF60, POWER_CTRL = 0xF80;
constexpr uint32_t WAYS = 0xFFFF;

const reg pl310_regs[] = {
	{ CACHE_ID, "CACHE_ID", 0x410000C8, 0 },
	{ CACHE_TYPE, "CACHE_TYPE", 0x9E300300, 0 },
	{ CTRL, "CTRL", 0, 1 },
	{ AUX_CTRL, "AUX_CTRL", 0x02050000 },
	{ TAG_LATENCY, "TAG_LATENCY", 0x00000111, 0x777 },
	{ DATA_LATENCY, "DATA_LATENCY", 0x00000222, 0x777 },
	{ EV_CNT_CTRL, "EV_CNT_CTRL", 0, 7 },
	{ INTR_MASK, "INTR_MASK", 0, 0x1FF },
	{ INTR_RAW, "INTR_RAW", 0, 0 },
	{ INTR_CLEAR, "INTR_CLEAR", 0, 0 },
	{ CACHE_SYNC, "CACHE_SYNC", 0, 0, 0, 1 },
	{ INV_LINE_PA, "INV_LINE_PA", 0, 0, 0, 1 },
	{ INV_WAY, "INV_WAY", 0, 0, 0, WAYS },
	{ CLEAN_LINE_PA, "CLEAN_LINE_PA", 0, 0, 0, 1 },
	{ CLEAN_WAY, "CLEAN_WAY", 0, 0, 0, WAYS },
	{ CLEAN_INV_LINE_PA, "CLEAN_INV_LINE_PA", 0, 0, 0, 1 },
	{ CLEAN_INV_WAY, "CLEAN_INV_WAY", 0, 0, 0, WAYS },
	{ LOCKDOWN_D, "LOCKDOWN_D", 0, WAYS },
	{ LOCKDOWN_I, "LOCKDOWN_I", 0, WAYS },
	{ DEBUG_CTRL, "DEBUG_CTRL", 0, 7 },
	{ PREFETCH_CTRL, "PREFETCH_CTRL", 0, 0x7F80001F },
	{ POWER_CTRL, "POWER_CTRL", 0, 3 },
};

} // namespace

pl310_model::pl310_model() : reg_block("pl310", pl310_regs) {}

void pl310_model::write_reg(uint32_t offset, uint32_t old, uint32_t value)
{
	if (offset == AUX_CTRL && (r(CTRL) & 1) && old != value) {
		pr_warn("pl310: AUX_CTRL written while the cache is enabled (ignored)\n");
		r(AUX_CTRL) = old;
	}
}

} // namespace vboard::hw
