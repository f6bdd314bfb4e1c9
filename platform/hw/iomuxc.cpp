// Model of the IOMUXC: the general-purpose registers GPR0..GPR13 (0x00..0x34) that several
// drivers share as the "dez,vav6u-iomuxc-gpr" register map, and the mux and pad control
// registers behind them, all as plain read/write words with reset value 0.
// Left out: what the GPR bits and the pads do to the rest of the chip.
#include <hw/soc.h>

#include <vector>

namespace vboard::hw {

namespace {

constexpr uint32_t GPR_COUNT = 14;
constexpr uint32_t PAD_LAST = 0x0BFC;

const std::vector<reg> &iomuxc_regs()
{
	static const char *const gpr_names[GPR_COUNT] = {
		"GPR0", "GPR1", "GPR2", "GPR3", "GPR4", "GPR5", "GPR6",
		"GPR7", "GPR8", "GPR9", "GPR10", "GPR11", "GPR12", "GPR13",
	};
	static const std::vector<reg> table = [] {
		std::vector<reg> t;
		for (uint32_t n = 0; n < GPR_COUNT; n++)
			t.push_back({ n * 4, gpr_names[n] });
		for (uint32_t off = GPR_COUNT * 4; off <= PAD_LAST; off += 4)
			t.push_back({ off, "mux/pad" });
		return t;
	}();
	return table;
}

} // namespace

iomuxc_model::iomuxc_model() : reg_block("iomuxc", iomuxc_regs()) {}

} // namespace vboard::hw
