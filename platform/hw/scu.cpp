// Model of the Cortex-A9 snoop control unit's registers: control (enable, standby and the
// other feature bits, stored), the read-only configuration word (core count and which cores
// take part in coherency), the power status and the invalidate-all operation, which
// completes at once (the host keeps the caches coherent).
#include <hw/soc.h>

namespace vboard::hw {

namespace {

constexpr uint32_t SCU_CTRL = 0x00, SCU_CONFIG = 0x04, SCU_CPU_STATUS = 0x08, SCU_INVALIDATE = 0x0C;
constexpr uint32_t SCU_FILTER_START = 0x40, SCU_FILTER_END = 0x44, SCU_SAC = 0x50, SCU_SNSAC = 0x54;

const reg scu_regs[] = {
	{ SCU_CTRL, "SCU_CTRL", 0, 0x7F },
	{ SCU_CONFIG, "SCU_CONFIG", 0x000000F3, 0 },
	{ SCU_CPU_STATUS, "SCU_CPU_STATUS", 0, 0x03030303 },
	{ SCU_INVALIDATE, "SCU_INVALIDATE", 0, 0, 0, 0xFFFF },
	{ SCU_FILTER_START, "SCU_FILTER_START", 0 },
	{ SCU_FILTER_END, "SCU_FILTER_END", 0 },
	{ SCU_SAC, "SCU_SAC", 0xF, 0xF },
	{ SCU_SNSAC, "SCU_SNSAC", 0, 0xFFF },
};

} // namespace

scu_model::scu_model() : reg_block("scu", scu_regs) {}

void scu_model::set_cores(unsigned n)
{
	if (n < 1 || n > 4)
		n = 1;
	poke(SCU_CONFIG, (n - 1) | ((1u << n) - 1) << 4);
}

} // namespace vboard::hw
