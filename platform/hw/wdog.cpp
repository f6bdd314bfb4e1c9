// Model of the i.MX watchdog's control register as far as a restart uses it. The 16-bit
// registers WCR/WSR share the word at 0x00 and WRSR/WICR the word at 0x04 (byte lanes).
// A WCR value that asserts the software reset (SRS, bit 4, clear) or WDOG_B (WDA, bit 5,
// clear) resets the chip at once: the board's run ends as a recorded reset.
// Left out: the time-out counter and the service sequence in WSR (stored only), the
// pre-time-out interrupt.
#include <hw/soc.h>

#include <linux/printk.h>
#include <vboard/boot.h>

namespace vboard::hw {

namespace {

constexpr uint32_t WCR_WSR = 0x00, WRSR_WICR = 0x04, WMCR = 0x08;
constexpr uint32_t WCR_WDE = 1u << 2, WCR_SRS = 1u << 4, WCR_WDA = 1u << 5;

const reg wdog_regs[] = {
	{ WCR_WSR, "WCR/WSR", 0x00000030 },
	{ WRSR_WICR, "WRSR/WICR", 0x00040000, 0xFFFF0000 },
	{ WMCR, "WMCR", 0x00000001, 1 },
};

} // namespace

wdog_model::wdog_model(const char *name) : reg_block(name, wdog_regs) {}

void wdog_model::write_reg(uint32_t offset, uint32_t old, uint32_t value)
{
	if (offset != WCR_WSR)
		return;
	uint32_t wcr = value & 0xFFFF;
	if ((old & 0xFFFF) == wcr)
		return;
	bool srs = !(wcr & WCR_SRS), wdog_b = !(wcr & WCR_WDA);
	if (!srs && !wdog_b)
		return;
	resets_++;
	pr_emerg("%s: chip reset by %s (WCR 0x%04x%s)\n", name(), srs ? "the software reset" : "WDOG_B", wcr,
		 wcr & WCR_WDE ? ", watchdog enabled" : "");
	vboard::board_reset();
}

} // namespace vboard::hw
