// Model of the WEIM: the chip-select timing words CS0GCR1..CS3WCR2 (0x00..0x5C) and the
// configuration, interrupt-acknowledge and address registers WCR, WIAR, EAR, all as plain
// storage with reset value 0.
// Left out: the external bus itself (no device answers behind the chip selects).
#include <hw/weim.h>

#include <linux/printk.h>

#include <vector>

namespace vboard::hw {

namespace {

const std::vector<reg> &weim_regs()
{
	static const std::vector<reg> t = [] {
		static const char *const words[6] = { "GCR1", "GCR2", "RCR1", "RCR2", "WCR1", "WCR2" };
		std::vector<reg> v;
		for (uint32_t cs = 0; cs < 4; cs++)
			for (uint32_t w = 0; w < 6; w++)
				v.push_back({ cs * 0x18 + w * 4, words[w] });
		v.push_back({ 0x90, "WCR" });
		v.push_back({ 0x94, "WIAR" });
		v.push_back({ 0x98, "EAR" });
		return v;
	}();
	return t;
}

} // namespace

weim_model::weim_model() : reg_block("weim", weim_regs()) {}

weim_model &board_weim()
{
	static weim_model *w = [] {
		auto *m = new weim_model; // lives as long as the process, as the bus does
		if (!attach(weim_model::phys, weim_model::size, *m))
			pr_err("weim: cannot attach at 0x%08x\n", weim_model::phys);
		return m;
	}();
	return *w;
}

} // namespace vboard::hw
